// The program's entry, shared by the Windows and the POSIX main. It prepares the process-wide
// settings and chooses between the comparison run and the text mode:
//
//   lintark FORM1 FORM2             the comparison run; a failure is shown in the error box
//   lintark --text FORMFILE         the text form of a form file on standard output
//   lintark --text --stream FILE    the same for a bare binary form stream
//
// The text mode runs without a user in front of it (version control calls it), so it never
// shows a box: a failure goes to standard error, after the text produced up to it.
#ifndef LINTARK_DRIVER_PROGRAM_H_
#define LINTARK_DRIVER_PROGRAM_H_

#include <string_view>

#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kTextOption = "--text";
inline constexpr std::string_view kStreamOption = "--stream";
inline constexpr std::string_view kTextModeUsage = "usage: lintark --text [--stream] FILE\n";

/// Runs the program and returns its exit code: 0 after a complete run, 1 after a failure or a
/// wrong use of the options.
int RunProgram(Platform& platform);

}  // namespace lintark

#endif  // LINTARK_DRIVER_PROGRAM_H_
