/*
 * Converts between UTF-16 units and UTF-8 bytes. The whole-string conversions refuse malformed
 * input with nullopt, while NextUtf8 walks bytes one character at a time and puts U+FFFD where a
 * sequence is broken. Utf16FromUtf8 runs a Utf8Decoder, whose pending count, partial code point
 * and byte bounds live on between Decode calls: StartSequence sets them from a lead byte, Decode
 * folds in the continuation bytes, and Emit writes the finished character. Whoever feeds the
 * decoder has to ask Complete after the last piece.
 */
#include "base/utf8.h"

#include <cstdint>

namespace lintark {
namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void AppendUtf8(std::uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::optional<std::string> Utf8FromUtf16(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t code = units[i];
    if (IsHighSurrogate(code) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // The increment steps over the low surrogate, so the pair is consumed as one. D83D DE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      return std::nullopt;
    }
    AppendUtf8(code, bytes);
  }
  return bytes;
}

std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  Utf8Decoder decoder(units);
  // Decode accepts input that stops inside a sequence, since more could follow; Complete is what
  // turns a cut-off end into nullopt.
  if (!decoder.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ||
      !decoder.Complete()) {
    return std::nullopt;
  }
  return units;
}

bool Utf8Decoder::Decode(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i];
    if (pending_ == 0) {
      if (!StartSequence(byte)) return false;
      continue;
    }
    if (byte < lower_ || byte > upper_) return false;
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    // Only the first continuation byte has narrowed bounds; later ones may be anything from 0x80
    // to 0xBF.
    lower_ = 0x80;
    upper_ = 0xBF;
    if (--pending_ == 0) Emit();
  }
  return true;
}

// The bounds of the first continuation byte exclude overlong forms, surrogates and values beyond
// U+10FFFF.
bool Utf8Decoder::StartSequence(unsigned char byte) {
  lower_ = 0x80;
  upper_ = 0xBF;
  if (byte < 0x80) {
    units_.push_back(byte);
    return true;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    code_point_ = byte & 0x1F;
    pending_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    code_point_ = byte & 0x0F;
    pending_ = 2;
    if (byte == 0xE0) lower_ = 0xA0;
    if (byte == 0xED) upper_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    code_point_ = byte & 0x07;
    pending_ = 3;
    if (byte == 0xF0) lower_ = 0x90;
    if (byte == 0xF4) upper_ = 0x8F;
  } else {
    return false;
  }
  return true;
}

void Utf8Decoder::Emit() {
  if (code_point_ < 0x10000) {
    units_.push_back(static_cast<char16_t>(code_point_));
    return;
  }
  // U+1F600 leaves 0xF600: the top ten bits, 0x3D, make D83D and the low ten, 0x200, make DE00.
  const std::uint32_t offset = code_point_ - 0x10000;
  units_.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
  units_.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// `at` must be less than the size, as the lead byte is read unchecked. Failure moves `at` by one
// byte only, so a valid character after a broken lead is kept: C3 41 gives U+FFFD, then 'A'.
char32_t NextUtf8(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  }
  if (length == 0 || at + length > bytes.size()) {
    ++at;
    return kReplacementCodePoint;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacementCodePoint;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Lead and continuation bytes can look right and still spell a bad value: E0 80 80 comes to 0,
  // below the 0x800 a three-byte form must reach.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return kReplacementCodePoint;
  }
  at += length;
  return code;
}


}  // namespace lintark
