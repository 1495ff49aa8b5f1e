// The kind mode: for scripts, which of the given files are binary form files, which are text
// forms and which are no form at all.
#ifndef LINTARK_DRIVER_KIND_MODE_H_
#define LINTARK_DRIVER_KIND_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kKindOption = "--kind";

/// Writes "FILE: binary", "FILE: text" or "FILE: not a form" on standard output for each
/// operand, in order, as its first bytes tell (a bare binary form stream is binary too). A file
/// that cannot be read gets its failure line on standard error instead, and then the result is
/// 1; else 0.
int RunKindMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_KIND_MODE_H_
