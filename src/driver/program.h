// The program's entry, shared by the Windows and the POSIX main. It prepares the process-wide
// settings and carries out what the first argument asks for: without an option the comparison
// run (two form files compared as text in the comparison tool, a failure shown in the error
// box), else the option the table in program.cc names (--text, --binary, --to-text,
// --to-binary, --kind, --changes, --picture, --textconv, --check, --merge, --resolve, --solve,
// --setup-git, --help, --version), each a mode of its own file.
//
// An option never shows a box: its failure goes to standard error, exit code 1; a wrong use
// of the options says what is wrong and prints the usage on standard error, exit code 2.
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
