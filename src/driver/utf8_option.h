// The "--utf8[=CODEPAGE]" modifier shared by the modes that write a text form: which code
// page's characters 8-bit text is written with in UTF-8.
#ifndef LINTARK_DRIVER_UTF8_OPTION_H_
#define LINTARK_DRIVER_UTF8_OPTION_H_

#include <memory>
#include <string>
#include <string_view>

#include "base/code_page_table.h"
#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kUtf8Modifier = "--utf8";

/// What "--utf8" asks for: no table when it was not given; `refusal` (the line for standard
/// error) when it names no code page or one the platform cannot convert.
struct Utf8Choice {
  std::unique_ptr<CodePageTable> table;
  std::string refusal;
};

/// The table of the code page "--utf8=NUMBER" names, or of the platform's ANSI code page for
/// a bare "--utf8"; with `always`, the ANSI code page's also when "--utf8" was not given.
Utf8Choice ChooseUtf8Table(Platform& platform, const OptionArguments& arguments,
                           bool always = false);

}  // namespace lintark

#endif  // LINTARK_DRIVER_UTF8_OPTION_H_
