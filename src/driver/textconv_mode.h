// The text converter for version control: what a diff, a log or a blame shows for one form
// file. Version control stops at the first file its converter fails on, so this mode gives
// every file some text and always ends with exit code 0: the text form of a form that reads,
// the lines of any other text as they are (conflict markers included), the text so far and
// one line saying where and why for a binary form that breaks off, and one line describing
// any other file.
#ifndef LINTARK_DRIVER_TEXTCONV_MODE_H_
#define LINTARK_DRIVER_TEXTCONV_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kTextconvOption = "--textconv";

/// Writes the text for version control of the operand's file ("-": standard input) to
/// standard output, 8-bit text in UTF-8 from the code page "--utf8=CODEPAGE" names (by
/// default the platform's ANSI code page), and returns 0. Only a "--utf8" that names no code
/// the platform can convert is refused, as a wrong use with exit code 2.
int RunTextconvMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_TEXTCONV_MODE_H_
