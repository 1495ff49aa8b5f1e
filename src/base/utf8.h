// UTF-8 both ways: the encoding of UTF-16 text (what a wide string value is stored as when that
// is shorter, and what the registry's UTF-16 text becomes on a system whose texts are UTF-8), and
// the strict decoding of a stored UTF-8 string value back into UTF-16 code units.
#ifndef LINTARK_BASE_UTF8_H_
#define LINTARK_BASE_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lintark {

/// U+FFFD, the character that stands for bytes that are no character.
inline constexpr char32_t kReplacementCodePoint = U'\uFFFD';
/// U+FFFD in UTF-8.
inline constexpr std::string_view kUtf8ReplacementCharacter = "\xEF\xBF\xBD";

/// The code point of the UTF-8 sequence at `at` in `bytes`, strict (no overlong form, no
/// surrogate), and `at` moved past it; U+FFFD for one byte when it begins none.
char32_t NextUtf8(std::string_view bytes, std::size_t& at);

/// Appends the one to four UTF-8 bytes of `code_point` (at most 0x10FFFF) to `out`.
void AppendUtf8(std::uint32_t code_point, std::string& out);

/// The UTF-8 bytes of the UTF-16 code units; nullopt when a surrogate is unpaired.
std::optional<std::string> Utf8FromUtf16(std::u16string_view units);

/// The UTF-16 code units of strict UTF-8 bytes; nullopt when they are not valid UTF-8 (see
/// Utf8Decoder).
std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes);

/// A strict UTF-8 decoder into UTF-16 code units that takes its input in pieces, so that a
/// sequence may be split anywhere between them. It rejects stray or missing continuation bytes,
/// overlong forms, surrogate code points and values beyond U+10FFFF.
class Utf8Decoder {
 public:
  /// Appends the decoded units to `units` (not owned), which keeps what it holds.
  explicit Utf8Decoder(std::u16string& units) : units_(units) {}

  /// Decodes `count` more bytes; false at the first invalid byte, after which the decoder must
  /// not be fed again.
  bool Decode(const unsigned char* bytes, std::size_t count);
  /// True when no sequence is left unfinished.
  bool Complete() const { return pending_ == 0; }

 private:
  /// Takes the first byte of a sequence; false when no sequence starts with it.
  bool StartSequence(unsigned char byte);
  /// Appends the finished code point, as a surrogate pair beyond U+FFFF.
  void Emit();

  std::u16string& units_;
  std::uint32_t code_point_ = 0;
  int pending_ = 0;  // continuation bytes still to come
  // The range the next continuation byte must lie in.
  unsigned char lower_ = 0x80;
  unsigned char upper_ = 0xBF;
};

}  // namespace lintark

#endif  // LINTARK_BASE_UTF8_H_
