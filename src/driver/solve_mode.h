// The solve mode: finishing a text form that a line merge left with conflict markers (git
// merging without Lintark's driver, or a merge made elsewhere). The three versions are taken
// apart from the markers and merged as forms; the form is written in place, and the original
// is kept beside it as FILE.orig.
#ifndef LINTARK_DRIVER_SOLVE_MODE_H_
#define LINTARK_DRIVER_SOLVE_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kSolveOption = "--solve";

/// The name the original is kept under beside FILE.
inline constexpr std::string_view kOriginalSuffix = ".orig";

/// Solves the form file operand. A conflict with a base section ("|||||||", as git's diff3
/// style writes) has its base; one without has no base lines, so that what both sides hold
/// alike merges as it is, what only one side holds is kept, and what they hold differently
/// is a conflict. Returns 0 when no conflict is left (a file without markers is left as it
/// is), 1 when conflicts are left, marked as the merge marks them, or the markers do not make
/// whole conflicts, and for a binary form, which a line merge leaves as ours' version and can
/// hold no markers; a failure to open, create or rename a file is told in the words of the
/// form-tree modes and ends with 1. FILE is to be replaced, so a pipe or device is refused
/// before it is read; "-" solves standard input onto standard output.
int RunSolveMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_SOLVE_MODE_H_
