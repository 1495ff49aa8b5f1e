// The run's files: a form file opened for reading and a text file created for writing, each
// through the platform, with the failure the run reports when the platform cannot do it.
#ifndef LINTARK_DRIVER_FILES_H_
#define LINTARK_DRIVER_FILES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kCannotOpenFile = "Datei %s kann nicht geöffnet werden";
inline constexpr std::string_view kCannotCreateFile = "Datei %s kann nicht erstellt werden";

/// Raises Exception kNameOutsideCodePage when `path` is one of the program's arguments that
/// the system handed over changed, because the code page cannot hold a character of it: it
/// would name another file. Every open and create below checks its path so.
void RaiseIfNameOutsideCodePage(Platform& platform, const std::string& path);

/// Opens the form file at `path` for reading; raises EFOpenError with the path when the
/// platform cannot open it.
std::unique_ptr<TStream> OpenFormFileOrRaise(Platform& platform, const std::string& path);

/// The name that stands for standard input where a file name is expected.
inline constexpr std::string_view kStandardInputName = "-";

/// What a pipe or device may give at most, in bytes: far more than any form file holds.
inline constexpr std::int64_t kLongestUnseekableInput = std::int64_t{256} << 20;
inline constexpr std::string_view kInputTooLong =
    "Lintark: The input gives more than %s bytes, more than any form file holds";

/// What the input is read for: any content (a text may be merged or shown line for line), or
/// a form alone, so that an input whose first bytes cannot begin a form is not read on.
enum class InputUse { kAnyContent, kFormOnly };

/// Opens an input: standard input for "-", else the file, pipe or device at `path`; raises
/// EFOpenError with the path when the platform cannot open it. An input that cannot seek is
/// read into memory first, so it can be read like a file: the whole, up to `limit` bytes
/// (EReadError kInputTooLong beyond), or for kFormOnly only its first 4096 bytes when they
/// cannot begin a form, from which the converter refuses it as it would from the whole.
std::unique_ptr<TStream> OpenInputOrRaise(Platform& platform, const std::string& path,
                                          InputUse use = InputUse::kAnyContent,
                                          std::int64_t limit = kLongestUnseekableInput);

/// The whole content of the input OpenInputOrRaise opens for any content, for a mode that
/// reads a file more than once.
std::string ReadInputOrRaise(Platform& platform, const std::string& path);

/// The whole content of the file at `path` that the mode is to replace with what it makes of
/// it: a pipe, socket or device is refused as OpenFormFileOrRaise refuses it, before anything
/// is read from it. "-" reads standard input, for a mode that then writes standard output.
std::string ReadFileToReplaceOrRaise(Platform& platform, const std::string& path);

/// Creates or empties the text file at `path`; raises EFCreateError with the path when the
/// platform cannot create it.
std::unique_ptr<TStream> CreateTextFileOrRaise(Platform& platform, const std::string& path);

/// Creates the file that is to take the place of the output file at `path` (see
/// Platform::CreateFileBeside); raises EFCreateError with `path` when the platform cannot.
std::unique_ptr<TStream> CreateFileBesideOrRaise(Platform& platform, const std::string& path,
                                                 std::string& created_path);

}  // namespace lintark

#endif  // LINTARK_DRIVER_FILES_H_
