// The changes mode: what changed between two form files, one line per change (or JSON), for
// reviews, commit messages and scripts. Like diff and cmp it answers with its exit code too:
// 0 when the forms are equal, 1 when they differ, 2 on trouble.
#ifndef LINTARK_DRIVER_CHANGES_MODE_H_
#define LINTARK_DRIVER_CHANGES_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kChangesOption = "--changes";
inline constexpr std::string_view kJsonModifier = "--json";
inline constexpr std::string_view kChangesLabelModifier = "--label";

/// Writes the change list from the first operand's form file to the second's on standard
/// output (with "--json": as a JSON array) and returns 0 when there is no change, else 1.
/// With "--utf8", 8-bit text is written in UTF-8 as in the text mode; JSON is always UTF-8,
/// in the ANSI code page unless "--utf8" names another, and a code page that does not convert
/// is a wrong use, exit code 2.
/// Either operand may be the null device, a form that does not exist, or "-" for standard
/// input. A form file that cannot be read is named with the reason on standard error, and
/// the exit code is 2, as for any other failure.
int RunChangesMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_CHANGES_MODE_H_
