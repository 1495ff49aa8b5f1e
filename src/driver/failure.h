// Failure reporting: the text that names a failure's class, the place it was raised and its
// message, and the error box that ends a failed run. This is the one place where failures are
// caught; a failure is reported once and the program then ends with exit code 1.
#ifndef LINTARK_DRIVER_FAILURE_H_
#define LINTARK_DRIVER_FAILURE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/exceptions.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kFailureBoxTitle = "Anwendungsfehler";
inline constexpr std::string_view kOutOfMemory = "Speicher reicht nicht aus";
inline constexpr std::size_t kFailureTextLimit = 1024;
inline constexpr std::size_t kModuleNameLimit = 260;
/// What a code location outside any module is counted from in the program's own file.
inline constexpr std::uintptr_t kProgramCodeStart = 0x1000;

/// "Exception <class> im Modul <module> bei <offset>.\n<message><period>", cut at 1024
/// characters: the module holding the raise location (else the program file) and the offset
/// in eight upper-case hex digits; the period only when the message does not end with one.
std::string FailureText(const Exception& failure, Platform& platform);

/// Where a failure of an option happened: the input it read and how far.
struct InputPlace {
  std::string name;                      // the input as the report names it; empty for none
  std::optional<std::int64_t> position;  // bytes read up to the failure; none before it opened
};

/// The one-line report of an option's failure on standard error, e.g.
/// "lintark: Main.dfm: Stream-Read-Fehler (EReadError at byte 1234)\n". After the message of
/// an open or create failure, or one that carries its reason, comes the system's reason:
/// "...: No such file or directory".
std::string FailureLine(const Exception& failure, Platform& platform, const InputPlace& place);

/// Runs `write`, which writes to `output`; an EWriteError it raises takes the system's reason
/// from `output` (Exception::Reason), so its report says why the write failed.
void WritingTo(TStream& output, const std::function<void()>& write);

/// The one-line report of a failure in a mode built above the converter (check, merge, changes,
/// picture, the batch conversion, kind), in English, the fixed text after it: "lintark:
/// Main.dfm: the form breaks off (Stream-Read-Fehler, EReadError at byte 1234)\n", "lintark:
/// Main.dfm: hex digit expected in line 68 (Hexadezimalziffer erwartet in Zeile 68,
/// EParserError)\n", "lintark: x.dfm: cannot be opened: No such file or directory (Datei x.dfm
/// kann nicht geöffnet werden, EFOpenError)\n". A failure that could not be opened or written
/// is placed at its file when `place` names none. A message in the program's own English words
/// is reported as FailureLine reports it.
std::string ModeFailureLine(const Exception& failure, Platform& platform, const InputPlace& place);

/// Shows the failure in the modal error box and returns the exit code of a failed run, 1.
int ReportFailure(const Exception& failure, Platform& platform);

/// Runs `body` and returns its exit code. Whatever escapes it goes to `report`, whose result is
/// returned instead: std::bad_alloc as EOutOfMemory "Speicher reicht nicht aus" and any other
/// stray exception as an Exception with an empty message, both with no known raise location.
int RunReportingFailures(const std::function<int()>& body,
                         const std::function<int(const Exception&)>& report);

}  // namespace lintark

#endif  // LINTARK_DRIVER_FAILURE_H_
