/*
 * Turns the colour and font properties stored on a form object into SVG colours and text
 * attributes, and estimates how wide text will be. Colour text goes through name tables first and
 * is parsed as a number only when no name matches. A font starts as a copy of the parent's, or as
 * the default one, and is overwritten property by property, so a value that can't be read leaves
 * the earlier one standing. The resulting font then feeds both the attribute text and the width
 * estimate. Nothing is shared between calls except constant tables.
 */
#include "picture/control_style.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/hex_digits.h"
#include "picture/form_layout.h"

namespace lintark {
namespace {

struct NamedColour {
  std::string_view name;
  std::uint32_t rgb;
};

// The values are 0xRRGGBB, the reverse of the byte order of a form's numeric colours, so they go
// to Hex without a swap. Matching is exact, including case.
constexpr std::array kNamedColours = {
    NamedColour{"clBlack", 0x000000},     NamedColour{"clMaroon", 0x800000},
    NamedColour{"clGreen", 0x008000},     NamedColour{"clOlive", 0x808000},
    NamedColour{"clNavy", 0x000080},      NamedColour{"clPurple", 0x800080},
    NamedColour{"clTeal", 0x008080},      NamedColour{"clGray", 0x808080},
    NamedColour{"clGrey", 0x808080},      NamedColour{"clSilver", 0xC0C0C0},
    NamedColour{"clRed", 0xFF0000},       NamedColour{"clLime", 0x00FF00},
    NamedColour{"clYellow", 0xFFFF00},    NamedColour{"clBlue", 0x0000FF},
    NamedColour{"clFuchsia", 0xFF00FF},   NamedColour{"clAqua", 0x00FFFF},
    NamedColour{"clWhite", 0xFFFFFF},     NamedColour{"clLtGray", 0xC0C0C0},
    NamedColour{"clDkGray", 0x808080},    NamedColour{"clMoneyGreen", 0xC0DCC0},
    NamedColour{"clSkyBlue", 0xA6CAF0},   NamedColour{"clCream", 0xFFFBF0},
    NamedColour{"clMedGray", 0xA0A0A4},
};

// The system colours by their index, as Windows shows them by default.
constexpr std::array kSystemColours = {
    NamedColour{"clScrollBar", 0xC8C8C8},
    NamedColour{"clBackground", 0x000000},
    NamedColour{"clActiveCaption", 0x99B4D1},
    NamedColour{"clInactiveCaption", 0xBFCDDB},
    NamedColour{"clMenu", 0xF0F0F0},
    NamedColour{"clWindow", 0xFFFFFF},
    NamedColour{"clWindowFrame", 0x646464},
    NamedColour{"clMenuText", 0x000000},
    NamedColour{"clWindowText", 0x000000},
    NamedColour{"clCaptionText", 0x000000},
    NamedColour{"clActiveBorder", 0xB4B4B4},
    NamedColour{"clInactiveBorder", 0xF4F7FC},
    NamedColour{"clAppWorkSpace", 0xABABAB},
    NamedColour{"clHighlight", 0x0078D7},
    NamedColour{"clHighlightText", 0xFFFFFF},
    NamedColour{"clBtnFace", 0xF0F0F0},
    NamedColour{"clBtnShadow", 0xA0A0A0},
    NamedColour{"clGrayText", 0x6D6D6D},
    NamedColour{"clBtnText", 0x000000},
    NamedColour{"clInactiveCaptionText", 0x000000},
    NamedColour{"clBtnHighlight", 0xFFFFFF},
    NamedColour{"cl3DDkShadow", 0x696969},
    NamedColour{"cl3DLight", 0xE3E3E3},
    NamedColour{"clInfoText", 0x000000},
    NamedColour{"clInfoBk", 0xFFFFE1},
    NamedColour{"", 0x000000},
    NamedColour{"clHotLight", 0x0066CC},
    NamedColour{"clGradientActiveCaption", 0xB9D1EA},
    NamedColour{"clGradientInactiveCaption", 0xD7E4F2},
    NamedColour{"clMenuHighlight", 0x3399FF},
    NamedColour{"clMenuBar", 0xF0F0F0},
};

std::string Hex(std::uint32_t rgb) {
  // Holds exactly "#", six digits and the terminating null; the mask below keeps the number from
  // needing more digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The number of a colour's text: decimal, possibly negative, or "$" hexadecimal.
std::optional<std::uint32_t> ColourNumber(std::string_view text) {
  std::uint64_t value = 0;
  if (text.starts_with('$')) {
    text.remove_prefix(1);
    // Eight hexadecimal digits fill 32 bits, so the cast below loses nothing.
    if (text.empty() || text.size() > 8) return std::nullopt;
    for (char c : text) {
      const int digit = HexDigitValue(static_cast<unsigned char>(c));
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint32_t>(value);
  }
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Ten digits can't overflow the 64-bit sum, so the range check after the loop sees the true
  // value.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  // A negative number becomes its 32-bit two's complement: -16777201 gives 0xFF00000F, whose high
  // byte marks a system colour, here index 15.
  return static_cast<std::uint32_t>(negative ? (0x100000000u - value) : value);
}

// A set's text such as "[fsBold, fsItalic]" holds `word`.
bool SetHolds(std::string_view set, std::string_view word) {
  for (std::size_t at = set.find(word); at != std::string_view::npos;
       at = set.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // The word must end here, so that a longer name beginning with it doesn't count; otherwise the
    // search goes on one character further.
    if (end == set.size() || set[end] == ',' || set[end] == ']' || set[end] == ' ') return true;
  }
  return false;
}

// The width of a character in thousandths of the font's height, as a sans-serif font has it.
int CharacterWidth(char32_t c) {
  // The order of these tests matters: "I", "M" and "W" must meet their own sets before the general
  // range of capitals.
  if (c == U' ') return 280;
  if (std::u32string_view(U"il.,:;'|!`").find(c) != std::u32string_view::npos) return 260;
  if (std::u32string_view(U"fjtrI()[]-/\\\"").find(c) != std::u32string_view::npos) return 350;
  if (std::u32string_view(U"mwMW@").find(c) != std::u32string_view::npos) return 860;
  if (c >= U'A' && c <= U'Z') return 700;
  if (c >= U'0' && c <= U'9') return 620;
  if (c >= 0x2E80) return 1000;  // the ideographs and their kin are square
  if (c >= 0x80) return 660;     // Cyrillic, Greek and accented letters, about a capital's
  return 580;
}

}  // namespace

std::optional<std::string> ColourOf(std::string_view text) {
  for (const NamedColour& colour : kNamedColours) {
    if (text == colour.name) return Hex(colour.rgb);
  }
  for (const NamedColour& colour : kSystemColours) {
    // An entry without a name holds its place in the index order and can be reached by number
    // only.
    if (!colour.name.empty() && text == colour.name) return Hex(colour.rgb);
  }
  const std::optional<std::uint32_t> number = ColourNumber(text);
  if (!number) return std::nullopt;
  // The high byte tells the kinds of number apart: 0xFF or 0x80 marks a system colour, 0 a plain
  // one, and anything else gives no colour.
  const std::uint32_t high = *number >> 24;
  if (high == 0xFF || high == 0x80) {  // a system colour by its index
    const std::uint32_t index = *number & 0xFFFFFF;
    if (index < kSystemColours.size()) return Hex(kSystemColours[index].rgb);
    return std::nullopt;
  }
  if (high != 0) return std::nullopt;
  // $00BBGGRR: blue in the high byte, red in the low one.
  const std::uint32_t rgb =
      ((*number & 0xFF) << 16) | (*number & 0xFF00) | ((*number >> 16) & 0xFF);
  // For example, $00FF8000 has blue FF, green 80 and red 00, and becomes "#0080ff".
  return Hex(rgb);
}

// Height, colour and style are each replaced only by a stored value, so the order of calls runs
// from parent to child: the parent's font must be complete first.
ControlFont FontOf(const Object& object, const ControlFont& parent) {
  ControlFont font = WordProperty(object, "ParentFont") == "False" ? ControlFont{} : parent;
  if (const Property* name = FindProperty(object, "Font.Name")) {
    // The text of a string value, as 'Arial'; a name of other characters is left out.
    const std::string full_text = name->value.Text();
    const std::string_view text = full_text;
    std::string shown;
    if (text.size() > 2 && text.front() == '\'' && text.back() == '\'') {
      for (char c : text.substr(1, text.size() - 2)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '-';
        if (!plain) {
          // One unsuitable character discards the whole name, and the inherited name stays.
          // FontAttributes relies on this, as it writes the name into a quoted attribute without
          // escaping.
          shown.clear();
          break;
        }
        shown.push_back(c);
      }
    }
    if (!shown.empty() && shown.size() <= 64) font.name = shown;
  }
  if (const auto colour = WordProperty(object, "Font.Color")) {
    if (auto hex = ColourOf(*colour)) font.colour = *hex;
  }
  if (const auto height = IntegerProperty(object, "Font.Height")) {
    // A negative height is that of the characters; a positive one of the whole cell.
    font.height = *height < 0 ? -*height : *height * 4 / 5;
  } else if (const auto size = IntegerProperty(object, "Font.Size")) {
    // Points become pixels at 96 to the inch, rounded down: size 8 gives 768 / 72 = 10. Font.Size
    // counts only when Font.Height has no readable integer.
    font.height = (*size < 0 ? -*size : *size) * 96 / 72;
  }
  // Keeps a zero or huge height drawable; an inherited height passes through here too.
  font.height = std::clamp<std::int64_t>(font.height, 1, 200);
  if (const Property* style = FindProperty(object, "Font.Style")) {
    const std::string set = style->value.Text();
    // A stored style replaces all four flags, so an empty set clears what the parent had.
    font.bold = SetHolds(set, "fsBold");
    font.italic = SetHolds(set, "fsItalic");
    font.underline = SetHolds(set, "fsUnderline");
    font.strike_out = SetHolds(set, "fsStrikeOut");
  }
  return font;
}

std::string FontAttributes(const ControlFont& font) {
  std::string attributes = " font-size=\"" + std::to_string(font.height) + "\" fill=\"" +
                           font.colour + "\"";
  // The picture's own families follow the name as fallbacks. Without a name no family is written
  // here.
  if (!font.name.empty()) {
    attributes.append(" font-family=\"'").append(font.name).append("', ").append(kPictureFontFamily).append("\"");
  }
  if (font.bold) attributes.append(" font-weight=\"bold\"");
  if (font.italic) attributes.append(" font-style=\"italic\"");
  // Both decorations share one attribute, because an XML element can't carry the same attribute
  // twice.
  if (font.underline || font.strike_out) {
    attributes.append(" text-decoration=\"")
        .append(font.underline && font.strike_out ? "underline line-through"
                : font.underline                  ? "underline"
                                                  : "line-through")
        .append("\"");
  }
  return attributes;
}

std::int64_t TextWidth(std::u32string_view text, const ControlFont& font) {
  std::int64_t thousandths = 0;
  for (char32_t c : text) thousandths += CharacterWidth(c);
  if (font.bold) thousandths += thousandths / 10;
  // Dividing only after summing avoids a rounding loss per character: "OK" at height 11 is 1400 *
  // 11 / 1000 = 15, and in bold 1540 * 11 / 1000 = 16.
  return thousandths * font.height / 1000;
}

std::optional<std::string> StoredColour(const Object& object) {
  const auto colour = WordProperty(object, "Color");
  return colour ? ColourOf(*colour) : std::nullopt;
}

bool TakesParentColour(const Object& object, bool parent_by_default) {
  const auto parent_colour = WordProperty(object, "ParentColor");
  // A stored ParentColor decides alone, even beside a stored Color; the default applies only when
  // neither is stored.
  if (parent_colour) return *parent_colour == "True";
  return parent_by_default && FindProperty(object, "Color") == nullptr;
}

}  // namespace lintark
