// The text form writer: converts one binary form stream into its exact text form. The walk is
// one descent over the stream that writes each piece as soon as it has been read, so memory does
// not grow with the form; all text passes through TWriter's buffer (filer.h), and the output
// stream receives whole buffers and one last block. TextFormOutput writes the same text for the
// pieces of a form handed over one by one, as a text form's reader finds them.
#ifndef LINTARK_FORMCONV_TEXT_WRITER_H_
#define LINTARK_FORMCONV_TEXT_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/code_page_table.h"
#include "base/short_copy.h"
#include "base/stream.h"
#include "formconv/binary_format.h"
#include "formconv/filer.h"
#include "formconv/text_emitter.h"
#include "number/extended.h"
#include "number/number_text.h"

namespace lintark {

/// The blocks ConvertBinaryForm reads its input in and hands its text to the output in: those
/// of a file stream's own reads and writes, so that a file stream fills the reader's buffer and
/// writes the writer's without copying them through a block of its own.
inline constexpr std::int32_t kConversionBlockSize = 64 * 1024;

/// Converts the binary form stream at the input's position (its signature "TPF0" first) into
/// the text form, written from the output's position on. Both streams stay the caller's. On a
/// failure the text produced so far reaches the output and the decimal separator is restored.
/// With a `utf8` table, the bytes of 8-bit strings are written as the table's UTF-8 and a byte
/// it does not map as a #-code; without one, as their own bytes.
void ConvertBinaryForm(TStream& input, TStream& output, const CodePageTable* utf8 = nullptr);

/// Converts the one tagged value at the input's position into the text ConvertBinaryForm writes
/// for it as a property of the root object: what follows "Name = ", lines joined by CR LF,
/// without a last line end. Raises the reader's and the writer's failures as ConvertBinaryForm
/// does.
void ConvertBinaryValue(TStream& input, TStream& output);

/// The text of a form whose pieces are handed over one by one, in the order of the form: each
/// call writes exactly the text ConvertBinaryForm writes for that piece of a binary form stream
/// (a value as the kind the binary form writer stores it as), so that a text form is written
/// again without being encoded and decoded on the way. Names hold at most 255 bytes. Writes
/// through `writer` (not owned); the owner flushes it, and holds the decimal separator at ".".
class TextFormOutput : public TextEmitter {
 public:
  /// Numbers may be handed over as their own text (OwnNumberText) where it is the writer's.
  static constexpr bool kTakesOwnNumberText = true;
  /// Whole lines may be handed over as they stand (OwnLines) where they are the writer's.
  static constexpr bool kTakesOwnLines = true;

  TextFormOutput(TWriter& writer, const CodePageTable* utf8) : TextEmitter(writer, utf8) {}

  /// Lines that are exactly what the writer writes for their pieces; the indentation of the
  /// lines after them is `level` steps.
  void OwnLines(std::string_view text, std::int32_t level) {
    EmitText(text);
    indent_level_ = level;
  }
  /// Whether the text of an 8-bit string is its own bytes, quoted and #-coded.
  bool StringsAreOwn() const { return utf8_ == nullptr; }

  /// An object's heading line (flags InheritedFlag or InlineFlag); its properties and children
  /// follow one level deeper, up to ObjectEnd.
  void ObjectStart(std::uint8_t flags, std::optional<std::int32_t> child_position,
                   std::string_view class_name, std::string_view object_name);
  void PropertiesEnd() {}
  void ObjectEnd() {
    --indent_level_;
    EmitIndent();
    EmitText("end\r\n");
  }

  /// A property's line up to its value, which follows, and its line end.
  void PropertyStart(std::string_view name) {
    char* out = PutIndent(writer_.Room());
    out = CopyShort(out, name.data(), name.size());
    std::memcpy(out, " = ", 3);
    writer_.Commit(out + 3);
  }
  void PropertyEnd() { EmitText("\r\n"); }

  /// The values. EmptyValue is a property without one, Null the value Null; Word is tagFalse,
  /// tagTrue or tagNil.
  void EmptyValue() {}
  void Null() { EmitText("Null"); }
  void Word(ValueTag tag) {
    EmitText(tag == tagFalse ? std::string_view("False")
                             : tag == tagTrue ? std::string_view("True") : std::string_view("nil"));
  }
  void Ident(std::string_view name) { EmitText(name); }
  void Integer(std::int64_t value) {
    char* out = writer_.Room();
    writer_.Commit(out + Int64Text(value, out));
  }
  /// A number's text that FloatTextIsOwn or Int64TextIsOwn vouches for.
  void OwnNumberText(std::string_view text) {
    char* out = writer_.Room();
    writer_.Commit(CopyShort(out, text.data(), text.size()));
  }
  void Extended(const lintark::Extended& value);
  void Single(std::uint32_t ieee_bits);
  void Date(std::uint64_t ieee_bits);
  void Currency(std::int64_t units);
  /// A string of code units; without `wide` each is a byte of an 8-bit string.
  void String(std::u16string_view units, bool wide, bool list_item);
  /// A string of 8-bit units.
  void ByteString(std::string_view bytes, bool list_item);
  void Binary(std::string_view bytes);

  void SetStart() {
    EmitText("[");
    first_member_ = true;
  }
  void SetMember(std::string_view name) {
    if (!first_member_) EmitText(", ");
    first_member_ = false;
    EmitText(name);
  }
  void SetEnd() { EmitText("]"); }

  /// A list: each item follows its ListItem.
  void ListStart() {
    EmitText("(");
    ++indent_level_;
  }
  void ListItem() { EmitNewLine(); }
  void ListEnd() {
    --indent_level_;
    EmitText(")");
  }

  /// A collection: each item is ItemStart, an optional ItemIndex, ItemProperties, the item's
  /// properties and ItemEnd.
  void CollectionStart() {
    EmitText("<");
    ++indent_level_;
  }
  void ItemStart() {
    EmitNewLine();
    EmitText("item");
  }
  void ItemIndex(std::int64_t index);
  void ItemProperties() {
    EmitText("\r\n");
    ++indent_level_;
  }
  void ItemEnd() {
    --indent_level_;
    EmitIndent();
    EmitText("end");
  }
  void CollectionEnd() {
    --indent_level_;
    EmitText(">");
  }

 private:
  bool first_member_ = true;
  std::string bytes_;  // an 8-bit string's bytes
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_WRITER_H_
