// The check mode, for pre-commit hooks and continuous integration: reads each form file given
// and reports what is wrong with it, one line a finding, as compilers do: "FILE:LINE: message"
// for a text form, "FILE:MainForm.Panel1: message" for a binary form.
#ifndef LINTARK_DRIVER_CHECK_MODE_H_
#define LINTARK_DRIVER_CHECK_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kCheckOption = "--check";

/// Checks every operand's form file ("-": standard input) and writes each finding to
/// standard output; when more than one file was given and any has findings, a last line
/// counts them. Returns 0 when every file is sound, with nothing written, and 1 otherwise; a
/// file that cannot be opened counts as one with a finding.
int RunCheckMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_CHECK_MODE_H_
