/*
 * Turns stored bytes into code points and writes code points out as escaped UTF-8.
 * StringCharacters picks a decoder by the value's tag byte; 8-bit text goes through the code page
 * to UTF-8 first, so every kind ends up as the same UTF-32 form. The caption, bidi and shortening
 * functions work on that form, where one element is one code point and a cut cannot split a
 * character. AppendXmlText belongs last, since a cut made after escaping could fall inside an
 * entity.
 */
#include "picture/picture_text.h"

#include <cstdint>

#include "base/byte_order.h"
#include "base/utf8.h"
#include "formconv/binary_format.h"

namespace lintark {
namespace {

std::u32string Utf8Characters(std::string_view bytes) {
  std::u32string text;
  // The loop has no step of its own: NextUtf8 moves `at`, and has to move it on malformed bytes
  // too or the loop would not end.
  for (std::size_t at = 0; at < bytes.size();) text.push_back(NextUtf8(bytes, at));
  return text;
}

std::u32string Utf16Characters(std::string_view bytes) {
  std::u32string text;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // An odd last byte is dropped by the division.
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = DecodeFixed16(p + 2 * i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const char32_t low = DecodeFixed16(p + 2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // A lone surrogate uses up one unit only, so an ordinary character after an unpaired high half
    // is kept.
    text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? kReplacementCodePoint : unit);
  }
  return text;
}

bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The payload of a string value's tagged bytes, or nullopt when the length runs past them.
std::optional<std::string_view> Payload(std::string_view binary, std::size_t length_size,
                                        std::size_t unit) {
  if (binary.size() < 1 + length_size) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(binary.data() + 1);
  const std::uint64_t count = length_size == 1 ? p[0] : DecodeFixed32(p);
  const std::string_view rest = binary.substr(1 + length_size);
  // The count is in units, not bytes: with 7 bytes left and a unit of 2, 3 passes and 4 fails.
  // Past this check count * unit fits in `rest`, so the cast below loses nothing.
  if (count > rest.size() / unit) return std::nullopt;
  return rest.substr(0, static_cast<std::size_t>(count * unit));
}

}  // namespace

std::u32string ByteCharacters(std::string_view bytes, const CodePageTable* code_page) {
  return Utf8Characters(Utf8OfCodePageText(bytes, code_page, kUtf8ReplacementCharacter));
}

std::optional<std::u32string> StringCharacters(const Value& value,
                                               const CodePageTable* code_page) {
  if (value.kind != Value::Kind::kAtom || value.binary.empty()) return std::nullopt;
  std::optional<std::string_view> payload;
  // An empty string yields empty text, while nullopt means another tag or a length that overruns
  // the bytes.
  switch (static_cast<unsigned char>(value.binary[0])) {
    case tagShortString:
      payload = Payload(value.binary, 1, 1);
      return payload ? std::optional(ByteCharacters(*payload, code_page)) : std::nullopt;
    case tagLongString:
      payload = Payload(value.binary, 4, 1);
      return payload ? std::optional(ByteCharacters(*payload, code_page)) : std::nullopt;
    case tagWString:
      payload = Payload(value.binary, 4, 2);
      return payload ? std::optional(Utf16Characters(*payload)) : std::nullopt;
    case tagUTF8String:
      payload = Payload(value.binary, 4, 1);
      return payload ? std::optional(Utf8Characters(*payload)) : std::nullopt;
    default:
      return std::nullopt;
  }
}

std::u32string WithoutAccelerator(std::u32string_view caption) {
  return CaptionWithAccelerator(caption).text;
}

ShownCaption CaptionWithAccelerator(std::u32string_view caption) {
  ShownCaption shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // "A&&B&C&D" becomes "A&BCD" with accelerator 3, the C: later single ampersands are dropped
    // without moving the mark. An ampersand at the very end has nothing to mark and is shown.
    if (caption[i] == U'&' && i + 1 < caption.size()) {
      if (caption[i + 1] == U'&') {
        shown.text.push_back(caption[++i]);
      } else if (!shown.accelerator) {
        // The index counts in the shown text, not in `caption`, where dropped ampersands would
        // shift it.
        shown.accelerator = shown.text.size();
      }
      continue;
    }
    shown.text.push_back(caption[i]);
  }
  return shown;
}

std::u32string WithBidiControlsShown(std::u32string_view text) {
  std::u32string shown;
  for (char32_t c : text) {
    const bool control = c == 0x200E || c == 0x200F || c == 0x061C ||
                         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (!control) {
      shown.push_back(c);
      continue;
    }
    constexpr std::u32string_view kDigits = U"0123456789ABCDEF";
    shown.append(U"[U+");
    // Four digits are enough because each control tested above lies below 0x10000.
    for (int shift = 12; shift >= 0; shift -= 4) shown.push_back(kDigits[(c >> shift) & 0xF]);
    shown.push_back(U']');
  }
  return shown;
}

std::u32string Shortened(std::u32string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::u32string(text);
  // Without this, limit - 1 would wrap around and the whole text would be kept.
  if (limit == 0) return {};
  std::u32string shortened(text.substr(0, limit - 1));
  shortened.push_back(kEllipsis);
  return shortened;
}

void AppendXmlText(std::string& out, std::u32string_view text) {
  for (char32_t c : text) {
    switch (c) {
      case U'&': out.append("&amp;"); break;
      case U'<': out.append("&lt;"); break;
      case U'>': out.append("&gt;"); break;
      case U'"': out.append("&quot;"); break;
      case U'\'': out.append("&apos;"); break;
      default:
        // Tested before IsXmlCharacter, so a NUL becomes a space rather than U+FFFD.
        if (c < 0x20 && c != U'\n') {
          out.push_back(' ');
        } else {
          AppendUtf8(IsXmlCharacter(c) ? c : kReplacementCodePoint, out);
        }
    }
  }
}

}  // namespace lintark
