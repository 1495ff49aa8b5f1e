// TextEmitter: what both text writers write with: the lines, their indentation and the string
// values of the text form, through a TWriter. ConvertBinaryForm's walk over a binary form stream
// and TextFormOutput, which a text form's reader feeds piece by piece, both derive from it, so
// that a value gives the same text whichever way it arrives.
#ifndef LINTARK_FORMCONV_TEXT_EMITTER_H_
#define LINTARK_FORMCONV_TEXT_EMITTER_H_

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/code_page_table.h"
#include "formconv/filer.h"

namespace lintark {

/// The most string units on one line of the text; a #-code counts as one.
inline constexpr std::size_t kStringLineUnits = 64;
/// The most data bytes on one line of a binary value.
inline constexpr std::int32_t kBinaryLineBytes = 32;
/// Indentations up to this width are copied as one fixed-size block of blanks.
inline constexpr std::int32_t kShortIndent = 32;
inline constexpr char kBlanks[] =
    "                                                                "
    "                                                                ";
inline constexpr std::int32_t kBlankCount = sizeof kBlanks - 1;
static_assert(kBlankCount >= kShortIndent);

class TextEmitter {
 protected:

  /// Writes through `writer` (not owned). With a `utf8` table, 8-bit strings are written in
  /// UTF-8 (see ConvertBinaryForm).
  TextEmitter(TWriter& writer, const CodePageTable* utf8) : writer_(writer), utf8_(utf8) {}

  void EmitText(std::string_view text) {
    writer_.AppendBytes(text.data(), static_cast<std::int32_t>(text.size()));
  }
  void EmitIndent() { writer_.Commit(PutIndent(writer_.Room())); }
  void EmitNewLine() {
    char* out = writer_.Room();
    std::memcpy(out, "\r\n", 2);
    writer_.Commit(PutIndent(out + 2));
  }
  /// Writes the indentation at `out`, within the room it was taken from, and returns its end;
  /// an indentation too wide for the room is appended in pieces.
  char* PutIndent(char* out) {
    const std::int32_t width = 2 * indent_level_;
    if (width <= kShortIndent) {
      std::memcpy(out, kBlanks, kShortIndent);
      return out + width;
    }
    return PutWideIndent(out, width);
  }
  char* PutWideIndent(char* out, std::int32_t width);

  /// A string value of 8-bit or 16-bit units, quoted and #-coded, in lines of at most
  /// kStringLineUnits units one level deeper when it is longer.
  template <class Unit>
  void WriteStringUnits(std::basic_string_view<Unit> units);
  /// The lines of a binary value's `count` data bytes at `data`, after its "{" and before its
  /// "}", at the current level (one deeper than the value's).
  void WriteHexLines(const unsigned char* data, std::int32_t count);

  TWriter& writer_;
  const CodePageTable* utf8_;  // null: 8-bit text is written as its own bytes
  /// The indentation of the next line, in steps of two blanks.
  std::int32_t indent_level_ = 0;

 private:
  // An 8-bit string written as its own bytes, each line composed in one room.
  void WriteByteStringLines(std::string_view units);
  template <class Unit>
  void WriteQuotedRun(const Unit* units, std::size_t count);
  void WriteCharacterCode(std::uint32_t code);
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_EMITTER_H_
