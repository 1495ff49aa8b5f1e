// The text mode: the text form of one form file on standard output, for scripts and version
// control. It runs without a user in front of it, so a failure goes to standard error after
// the text produced up to it, never into a box.
#ifndef LINTARK_DRIVER_TEXT_MODE_H_
#define LINTARK_DRIVER_TEXT_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "driver/utf8_option.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kTextOption = "--text";
inline constexpr std::string_view kStreamModifier = "--stream";

/// Writes the text form of the first operand's form file (with "--stream": of a bare binary
/// form stream; "-": read from standard input) to standard output and returns 0; with a second
/// operand other than "-", to that file instead, which the text replaces only when it is
/// complete (the input may be that file). With "--utf8",
/// 8-bit text is written in UTF-8, decoded from the code page given (by default the
/// platform's ANSI code page); a code page the platform cannot convert is a wrong use, exit
/// code 2. A failure ends the text mode with its one-line report on standard error and exit
/// code 1; the text written up to the failure stays on standard output, while an output file
/// is left as it was.
int RunTextMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_TEXT_MODE_H_
