// The program's entry, shared by the Windows and the POSIX main. It prepares the process-wide
// settings and carries out what the first argument asks for:
//
//   lintark FORMFILE1 FORMFILE2
//       the comparison run; a failure is shown in the error box
//   lintark --text [--stream] [--utf8[=CODEPAGE]] FILE
//       the text form of a form file on standard output
//   lintark --binary FORMFILE OUTFILE
//       the form file, text or binary, written as a binary form file ("-": standard output)
//   lintark --help | --version
//       the help text or the version on standard output
//
// An option never shows a box: its failure goes to standard error, exit code 1; a wrong use
// of the options prints the one-line usage on standard error, exit code 2.
#ifndef LINTARK_DRIVER_PROGRAM_H_
#define LINTARK_DRIVER_PROGRAM_H_

#include <span>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

/// The program's options, in the order the help text lists them.
std::span<const Option> ProgramOptions();

/// Runs the program and returns its exit code: 0 after a complete run, 1 after a failure,
/// 2 after a wrong use of the options.
int RunProgram(Platform& platform);

}  // namespace lintark

#endif  // LINTARK_DRIVER_PROGRAM_H_
