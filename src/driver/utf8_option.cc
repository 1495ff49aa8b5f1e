/*
 * Turns the modifier into either a conversion table or a one-line refusal. The value is parsed to
 * a number first, then the platform is asked for that page's characters. A table still missing
 * after both steps yields the refusal, whichever step failed. When the modifier is absent and not
 * forced, both members stay empty.
 */
#include "driver/utf8_option.h"

#include <cstdint>
#include <optional>

#include "base/ascii.h"

namespace lintark {
namespace {

constexpr std::uint32_t kLargestCodePage = 65535;

// The code page number of "--utf8=NUMBER"; the platform's ANSI code page for a bare "--utf8";
// nullopt for a value that is no number of a code page.
std::optional<std::uint32_t> CodePageNumber(const std::optional<std::string>& value,
                                            Platform& platform) {
  if (!value) return platform.AnsiCodePage();
  // No number up to 65535 needs more than five digits, so the sum below stays within 99999 and
  // cannot overflow. Leading zeros count: "01252" gives 1252, "001252" is refused.
  if (value->empty() || value->size() > 5) return std::nullopt;
  std::uint32_t number = 0;
  for (char digit : *value) {
    if (!IsAsciiDigit(digit)) return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(digit - '0');
  }
  if (number == 0 || number > kLargestCodePage) return std::nullopt;
  return number;
}

std::string UnknownCodePageLine(const std::optional<std::string>& value, Platform& platform) {
  if (value && value->empty()) {
    return "lintark: --utf8= names no code page (for example --utf8=1252)\n";
  }
  const std::string code_page = value ? *value : std::to_string(platform.AnsiCodePage());
  return "lintark: code page " + code_page + " cannot be converted to UTF-8 here\n";
}

}  // namespace

Utf8Choice ChooseUtf8Table(Platform& platform, const OptionArguments& arguments, bool always) {
  Utf8Choice choice;
  if (!always && !arguments.Has(kUtf8Modifier)) return choice;
  const std::optional<std::string> value = arguments.Value(kUtf8Modifier);
  const std::optional<std::uint32_t> code_page = CodePageNumber(value, platform);
  if (code_page) choice.table = platform.CodePageCharacters(*code_page);
  if (!choice.table) choice.refusal = UnknownCodePageLine(value, platform);
  return choice;
}

}  // namespace lintark
