#include "formconv/text_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <string>
#include <string_view>

#include "base/block_stream.h"
#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "base/lead_bytes.h"
#include "base/short_copy.h"
#include "formconv/binary_reader.h"
#include "formconv/filer.h"
#include "formconv/text_emitter.h"
#include "formconv/text_writer_kernels.h"
#include "number/extended_arithmetic.h"
#include "number/number_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintark {

namespace {

char* CopyText(char* out, std::string_view text) {
  return CopyShort(out, text.data(), text.size());
}

// Copies a text of `count` bytes from the reader's buffer, whose slack may be read: a text of
// up to 32 bytes as one block of 32, whatever its length; the bytes beyond it land in the room
// beyond the text, which the next piece overwrites.
inline char* CopyFromBuffer(char* out, const unsigned char* from, std::size_t count) {
  static_assert(TReader::kBufferSlack >= 32);
  if (count <= 32) {
    std::memcpy(out, from, 32);
    return out + count;
  }
  return CopyShort(out, reinterpret_cast<const char*>(from), count);
}

// An object's heading line at `out`, its line end included: the keyword its flags give, the
// object name and ": " when it has one, the class name, and the child position when there is
// one. Returns its end.
char* PutHeading(char* out, std::uint8_t flags, const std::int32_t* child_position,
                 std::string_view class_name, std::string_view object_name) {
  // Keyword, names and position fit the room together: two names of at most 255 bytes.
  static_assert(sizeof "inherited " - 1 + 255 + sizeof ": " - 1 + 255 + sizeof " [" - 1 +
                    kIntegerTextCapacity + 1 + 2 <= TWriter::kRoomSize);
  if ((flags & InheritedFlag) != 0) {
    out = CopyText(out, "inherited ");
  } else if ((flags & InlineFlag) != 0) {
    out = CopyText(out, "inline ");
  } else {
    out = CopyText(out, "object ");
  }
  if (!object_name.empty()) {
    out = CopyText(out, object_name);
    out = CopyText(out, ": ");
  }
  out = CopyText(out, class_name);
  if (child_position != nullptr) {
    out = CopyText(out, " [");
    out += IntegerText(*child_position, out);
    *out++ = ']';
  }
  return CopyText(out, "\r\n");
}

// The most bytes a heading without a prefix takes in the buffer: the class name of at most 239
// bytes and the object name of at most 255, each behind its length.
constexpr std::ptrdiff_t kLongestPlainHeading = 1 + 239 + 1 + 255;

// The heading line of the object at `in` in the reader's buffer, which holds kLongestPlainHeading
// bytes from there on and no prefix byte (in[0] below 0xF0), at `out` indented by `width`
// (at most kShortIndent) blanks; `next` is set to the byte behind the names.
inline char* ComposePlainHeading(const unsigned char* in, std::int32_t width, char* out,
                                 const unsigned char*& next) {
  static_assert(kShortIndent + sizeof "object " - 1 + 255 + 2 + 239 + 2 <= TWriter::kRoomSize);
  assert(in[0] < 0xF0 && width <= kShortIndent);
  const std::uint8_t class_length = in[0];
  const unsigned char* object_name = in + 1 + class_length;
  const std::uint8_t object_length = object_name[0];
  std::memcpy(out, kBlanks, kShortIndent);
  out += width;
  std::memcpy(out, "object ", 7);
  out += 7;
  if (object_length != 0) {
    out = CopyFromBuffer(out, object_name + 1, object_length);
    std::memcpy(out, ": ", 2);
    out += 2;
  }
  out = CopyFromBuffer(out, in + 1, class_length);
  std::memcpy(out, "\r\n", 2);
  next = object_name + 1 + object_length;
  return out + 2;
}

// The bytes behind the tag of a number value of kind `tag`; 0 for a tag of no number kind (one
// with bit 7 set included).
constexpr std::int32_t NumberPayloadSize(std::uint8_t tag) {
  switch (tag) {
    case tagInt8:
      return 1;
    case tagInt16:
      return 2;
    case tagInt32:
    case tagSingle:
      return 4;
    case tagInt64:
    case tagDate:
    case tagCurrency:
      return 8;
    case tagFloat80:
      return 10;
    default:
      return 0;
  }
}

// The text of a number of kind kTag whose payload (NumberPayloadSize(kTag) bytes) is at
// `data`, with the letter of its kind behind it: "s" for a single, "d" for a date, "c" for a
// currency. Returns the text's end. A template, so that the buffered path, which knows the kind
// from its own dispatch, pays for no second one.
template <std::uint8_t kTag>
inline char* PutNumberOf(const unsigned char* data, char* out) {
  if constexpr (kTag == tagInt8) {
    return out + IntegerText(static_cast<std::int8_t>(data[0]), out);
  } else if constexpr (kTag == tagInt16) {
    return out + IntegerText(static_cast<std::int16_t>(DecodeFixed16(data)), out);
  } else if constexpr (kTag == tagInt32) {
    return out + IntegerText(static_cast<std::int32_t>(DecodeFixed32(data)), out);
  } else if constexpr (kTag == tagInt64) {
    return out + Int64Text(static_cast<std::int64_t>(DecodeFixed64(data)), out);
  } else if constexpr (kTag == tagFloat80) {
    return out + FloatText(Extended::FromBytes(data), out);
  } else {
    if constexpr (kTag == tagSingle) {
      out += FloatText(ExtendedFromSingle(DecodeFixed32(data)), out);
      *out = 's';
    } else if constexpr (kTag == tagDate) {
      out += FloatText(ExtendedFromDouble(DecodeFixed64(data)), out);
      *out = 'd';
    } else {
      static_assert(kTag == tagCurrency);
      out += CurrencyText(static_cast<std::int64_t>(DecodeFixed64(data)), out);
      *out = 'c';
    }
    return out + 1;
  }
}

// PutNumberOf for a kind known only at run time (a tag with NumberPayloadSize above 0).
char* PutNumber(std::uint8_t tag, const unsigned char* data, char* out) {
  switch (tag) {
    case tagInt8:
      return PutNumberOf<tagInt8>(data, out);
    case tagInt16:
      return PutNumberOf<tagInt16>(data, out);
    case tagInt32:
      return PutNumberOf<tagInt32>(data, out);
    case tagInt64:
      return PutNumberOf<tagInt64>(data, out);
    case tagFloat80:
      return PutNumberOf<tagFloat80>(data, out);
    case tagSingle:
      return PutNumberOf<tagSingle>(data, out);
    case tagDate:
      return PutNumberOf<tagDate>(data, out);
    default:
      assert(tag == tagCurrency);
      return PutNumberOf<tagCurrency>(data, out);
  }
}

// The text form writer: the state of one conversion and its steps. Long and wide string values
// and the class name of an object heading are read into buffers that live as long as the
// conversion (the reader's or this state's); everything else is read in place, or into the
// reader's own storage when it reaches past the buffer. A buffer grows only for a text longer
// than any before it.
class ConversionState : public TextEmitter {
 public:
  ConversionState(TReader& reader, TWriter& writer, const CodePageTable* utf8)
      : TextEmitter(writer, utf8), reader_(reader) {}

  void WriteObjectBlock();
  // A value by itself, at the level of a property of the root object.
  void WriteRootPropertyValue() {
    indent_level_ = 1;
    WriteValueText();
  }

 private:
  // Counts one level of objects, lists or collections, and fails far before the call stack
  // could run out.
  class NestingGuard {
   public:
    explicit NestingGuard(int& depth) : depth_(depth) {
      if (++depth_ > kMaxNestingDepth) Raise<EReadError>(kNestingTooDeepInStream);
    }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    int& depth_;
  };

  // An object's heading, its properties one level deeper; the end of those properties, and
  // its end line.
  void EnterObject();
  void LeaveObject();
  void WriteObjectHeading();
  // The properties of an object or a collection item, up to the end of their list; with
  // `objects`, those of an object, whose end and the headings of the objects after it may be
  // composed too, so that the list ended is that of another object.
  void WritePropertyLines(bool objects);
  void WriteBufferedPropertyLines(bool objects);
  void WritePropertyLine();
  void WriteValueText();
  bool WriteBufferedValue();
  void WriteValueTextPieceByPiece();
  void WriteList();
  void WriteSet();
  void WriteCollection();
  void WriteCollectionItem(std::int32_t level);
  void WriteBinaryBlock();
  // Writes as many whole lines of a binary value as the reader's buffer holds, each in one
  // piece, and returns the data bytes left; the indentation must be short.
  std::int32_t WriteBufferedLines(std::int32_t remaining);
  // A number value of kind `tag` (any tag): its payload read and written as text; a tag of no
  // number kind fails as a bad value.
  void WriteNumber(std::uint8_t tag);

  TReader& reader_;
  // How many objects, lists and collections enclose the current value (the recursion guard's).
  int nesting_depth_ = 0;
  std::string class_name_;
  std::u16string wide_text_;
};

void ConversionState::WriteNumber(std::uint8_t tag) {
  reader_.ReadTag();
  const std::int32_t size = NumberPayloadSize(tag);
  if (size == 0) Raise<EReadError>(kInvalidPropertyValue);
  unsigned char payload[10];
  reader_.ReadBytes(payload, size);
  char* out = writer_.Room();
  writer_.Commit(PutNumber(tag, payload, out));
}

void ConversionState::WriteObjectBlock() {
  // The objects are walked in a loop rather than by recursion, so that the lines composed from
  // the buffer can go on from an object's last property into the next object's heading.
  // The root is the only object at depth 1 (WriteBufferedPropertyLines leaves its end alone).
  assert(nesting_depth_ == 0);
  const int outside = nesting_depth_;
  EnterObject();
  for (;;) {
    WritePropertyLines(true);
    reader_.ReadEndOfList();
    while (reader_.AtEndOfList()) {
      reader_.ReadEndOfList();
      LeaveObject();
      if (nesting_depth_ == outside) return;
    }
    EnterObject();
  }
}

void ConversionState::EnterObject() {
  if (++nesting_depth_ > kMaxNestingDepth) Raise<EReadError>(kNestingTooDeepInStream);
  WriteObjectHeading();
  ++indent_level_;
}

void ConversionState::LeaveObject() {
  --indent_level_;
  char* out = PutIndent(writer_.Room());
  std::memcpy(out, "end\r\n", 5);
  writer_.Commit(out + 5);
  --nesting_depth_;
}

void ConversionState::WriteObjectHeading() {
  // The heading of an object without a prefix byte, the most common, composed straight from
  // the buffer when it holds both names.
  const unsigned char* in = reader_.BufferedData();
  if (reader_.BufferedBytes() >= kLongestPlainHeading && in[0] < 0xF0 &&
      2 * indent_level_ <= kShortIndent) {
    const unsigned char* next = nullptr;
    writer_.Commit(ComposePlainHeading(in, 2 * indent_level_, writer_.Room(), next));
    reader_.SkipBuffered(static_cast<std::int32_t>(next - in));
    return;
  }
  std::uint8_t flags = 0;
  std::int32_t child_position = 0;
  reader_.ReadObjectPrefix(flags, child_position);
  class_name_.assign(reader_.ReadShortTextView());
  const std::string_view object_name = reader_.ReadShortTextView();
  EmitIndent();
  writer_.Commit(PutHeading(writer_.Room(), flags,
                            (flags & ChildPositionFlag) != 0 ? &child_position : nullptr,
                            class_name_, object_name));
}

void ConversionState::WritePropertyLine() {
  char* out = PutIndent(writer_.Room());
  // The indentation is taken before the name is read, so that it reaches the output even when
  // the name cannot be read; the name and " = " still fit the room taken for it.
  static_assert(kShortIndent + 255 + 3 <= TWriter::kRoomSize);
  writer_.Commit(out);
  const std::string_view name = reader_.ReadShortTextView();
  out = CopyText(out, name);
  writer_.Commit(CopyText(out, " = "));
  WriteValueText();
  EmitText("\r\n");
}

void ConversionState::WriteValueText() {
  if (!WriteBufferedValue()) WriteValueTextPieceByPiece();
}

void ConversionState::WriteValueTextPieceByPiece() {
  const std::uint8_t tag = reader_.PeekTag();
  if (tag == tagEndOfList) {
    // Only a property value gets here: its name was read, so the 0 byte is the value.
    reader_.ReadTag();
    EmitText("Null");
    return;
  }
  const auto kind = static_cast<std::uint8_t>(tag & 0x7F);
  switch (kind) {
    case tagList:
      WriteList();
      return;
    case tagInt8:
    case tagInt16:
    case tagInt32:
    case tagInt64:
    case tagFloat80:
    case tagSingle:
    case tagDate:
    case tagCurrency:
      WriteNumber(tag);
      return;
    case tagWString:
    case tagUTF8String:
      reader_.ReadWideStringValue(wide_text_);
      WriteStringUnits(std::u16string_view(wide_text_));
      return;
    case tagShortString:
    case tagLongString:
      WriteStringUnits(reader_.ReadStringValueView());
      return;
    case tagIdent:
    case tagFalse:
    case tagTrue:
    case tagNil:
      EmitText(reader_.ReadIdentValueView());
      return;
    case tagBinary:
      WriteBinaryBlock();
      return;
    case tagSet:
      WriteSet();
      return;
    case tagCollection:
      WriteCollection();
      return;
    default:
      // A tag that selects no kind (or 128): nothing could consume it, so the form cannot be
      // read on.
      Raise<EReadError>(kInvalidPropertyValue);
  }
}

void ConversionState::WriteList() {
  NestingGuard guard(nesting_depth_);
  reader_.ReadTag();
  EmitText("(");
  ++indent_level_;
  while (!reader_.AtEndOfList()) {
    EmitNewLine();
    WriteValueText();
  }
  reader_.ReadEndOfList();
  --indent_level_;
  EmitText(")");
}

void ConversionState::WriteSet() {
  reader_.ReadTag();
  EmitText("[");
  for (bool first = true;; first = false) {
    const std::string_view name = reader_.ReadShortTextView();
    if (name.empty()) break;
    if (!first) EmitText(", ");
    EmitText(name);
  }
  EmitText("]");
}

void ConversionState::WriteCollection() {
  NestingGuard guard(nesting_depth_);
  const std::int32_t level = indent_level_;
  reader_.ReadTag();
  EmitText("<");
  indent_level_ = level + 1;
  while (!reader_.AtEndOfList()) WriteCollectionItem(level);
  reader_.ReadEndOfList();
  indent_level_ = level;
  EmitText(">");
}

void ConversionState::WriteCollectionItem(std::int32_t level) {
  EmitNewLine();
  EmitText("item");
  const std::uint8_t next = reader_.PeekTag();
  if (next == tagInt8 || next == tagInt16 || next == tagInt32) {
    EmitText(" [");
    WriteValueText();
    EmitText("]");
  }
  EmitText("\r\n");
  reader_.ExpectTag(tagList);
  indent_level_ = level + 2;
  WritePropertyLines(false);
  reader_.ReadEndOfList();
  indent_level_ = level + 1;
  EmitIndent();
  EmitText("end");
}

void ConversionState::WriteBinaryBlock() {
  reader_.ReadTag();
  EmitText("{");
  ++indent_level_;
  std::int32_t remaining = reader_.ReadCount();
  const bool in_lines = remaining >= kBinaryLineBytes;
  if (in_lines && 2 * indent_level_ <= kShortIndent) remaining = WriteBufferedLines(remaining);
  unsigned char line[kBinaryLineBytes];
  while (remaining > 0) {
    if (in_lines) EmitNewLine();
    const std::int32_t k = std::min(remaining, kBinaryLineBytes);
    const unsigned char* data = reader_.ReadInPlace(k);
    if (data == nullptr) {
      reader_.ReadBytes(line, k);
      data = line;
    }
    writer_.Commit(WriteHexDigits(data, k, writer_.Room()));
    remaining -= k;
    if (remaining >= kBinaryLineBytes && 2 * indent_level_ <= kShortIndent) {
      remaining = WriteBufferedLines(remaining);
    }
  }
  --indent_level_;
  EmitText("}");
}

std::int32_t ConversionState::WriteBufferedLines(std::int32_t remaining) {
  // A line: its break, indentation and digits, which the room holds this many times.
  constexpr std::int32_t kLinesPerRoom = TWriter::kRoomSize / (2 + kShortIndent + 2 * kBinaryLineBytes);
  const std::int32_t width = 2 * indent_level_;
  assert(width <= kShortIndent);
  const std::int32_t line_length = 2 + width + 2 * kBinaryLineBytes;
  for (;;) {
    char* out = writer_.Room();
    // Filling the block but little beyond it leaves little to move when it is handed over.
    const std::int32_t block_lines = writer_.SpaceInBlock() / line_length + 1;
    const std::int32_t lines =
        std::min({remaining / kBinaryLineBytes, reader_.BufferedBytes() / kBinaryLineBytes,
                  kLinesPerRoom, block_lines});
    if (lines == 0) return remaining;
    const unsigned char* data = reader_.ReadInPlace(lines * kBinaryLineBytes);
    for (std::int32_t i = 0; i < lines; ++i, data += kBinaryLineBytes) {
      std::memcpy(out, "\r\n", 2);
      std::memcpy(out + 2, kBlanks, kShortIndent);
      out = WriteHexDigits(data, kBinaryLineBytes, out + 2 + width);
    }
    writer_.Commit(out);
    remaining -= lines * kBinaryLineBytes;
  }
}

// A value of the common kinds composed straight from the reader's buffer when it lies wholly in
// it: a number of any kind, an identifier, a boolean, nil, a set, and an 8-bit string shorter
// than a line (#-codes and all). One bounds check a piece of the value replaces a tag peek,
// a buffer check and a room check each (a 4 MiB property-dense form: 74.0 -> 62.3 million
// instructions); every other value, and one that reaches past the buffer, takes the general
// path.
struct BufferedValue {
  const unsigned char* next;  // the byte behind the value; nullptr: not composed here
  char* out;                  // the end of its text
};
constexpr BufferedValue kNotComposed{nullptr, nullptr};

// Whether cutting a line before position `e` (0-based) would split a double-byte character.
// The lead bytes are those of the code page the text is decoded in, when one is named, so a
// character of that page is never split; else the system's.
inline bool CutsCharacter(std::string_view units, std::size_t e, const CodePageTable* utf8) {
  return utf8 != nullptr ? IsTrailByte(units, e, utf8->LeadBytes()) : IsTrailByte(units, e);
}
// Wide strings are cut between code units; each half of a surrogate pair is a #-code of its own.
inline bool CutsCharacter(std::u16string_view, std::size_t, const CodePageTable*) { return false; }

// Copies a run of at most one line of units: two overlapping moves of 32 bytes where one
// does not hold it.
inline char* CopyRun(char* out, const char* from, std::size_t count) {
  if (count <= 32) return CopyShort(out, from, count);
  std::memcpy(out, from, 32);
  std::memcpy(out + count - 32, from + count - 32, 32);
  return out + count;
}

// The #-code of an 8-bit unit, which is a control character or the apostrophe (below 40).
inline char* PutByteCharacterCode(unsigned char code, char* out) {
  *out++ = '#';
  if (code >= 10) *out++ = static_cast<char>('0' + code / 10);
  *out++ = static_cast<char>('0' + code % 10);
  return out;
}

// The text of one line of an 8-bit string, from unit `p` on, at `out`: quoted runs and #-codes
// until the line that began at `line_start` holds kStringLineUnits units or the string ends. `p`
// moves past the units written, and `line_full` tells whether the line was filled. A line is
// cut before the second byte of a double-byte character of the system's code page (the string
// is written as its own bytes), which then begins the next line. Returns the end of the text: at most four bytes a unit and two quotes a run, far less than
// the room.
char* PutStringLine(std::string_view units, std::size_t& p, std::size_t line_start,
                    bool& line_full, char* out) {
  const std::size_t n = units.size();
  const std::size_t line_end = std::min(n, line_start + kStringLineUnits);
  line_full = false;
  while (p < n && !line_full) {
    if (NeedsCharacterCode(units[p])) {
      out = PutByteCharacterCode(static_cast<unsigned char>(units[p]), out);
      ++p;
      line_full = p - line_start >= kStringLineUnits;
      continue;
    }
    std::size_t e = FindCharacterCode(units.data(), p + 1, line_end);
    if (e - line_start >= kStringLineUnits) {
      line_full = true;
      if (CutsCharacter(units, e, nullptr)) --e;
    }
    *out = '\'';
    out = CopyRun(out + 1, units.data() + p, e - p);
    *out++ = '\'';
    p = e;
  }
  return out;
}

// An 8-bit string of `length` bytes at `text` in the reader's buffer, shorter than a line, quoted
// and #-coded. Always inline (the property-dense shape: 3 % of its time); a string with #-codes
// takes PutStringLine's call.
[[gnu::always_inline]] inline BufferedValue PutShortString(const unsigned char* text,
                                                           std::uint8_t length, char* out) {
  const char* units = reinterpret_cast<const char*>(text);
  if (length == 0) return {text, CopyText(out, "''")};
  // Most strings need no #-code: one scan and one copy.
  if (FindCharacterCode(units, 0, length) == length) {
    *out = '\'';
    out = CopyFromBuffer(out + 1, text, length);
    *out = '\'';
    return {text + length, out + 1};
  }
  std::size_t p = 0;
  bool line_full = false;
  out = PutStringLine(std::string_view(units, length), p, 0, line_full, out);
  return {text + length, out};
}

// An 8-bit string of `length` bytes (below a line) at `text` in the reader's buffer with a
// #-code at `first_code`, quoted and #-coded as PutShortString writes it. The buffer may be read
// 64 bytes past the string (its slack), so one mask of the units that take a #-code tells
// where each goes, and each run between two is one block copy. Out of line: the loop over the
// property lines keeps the common kinds inline.
[[gnu::noinline]] char* ComposeCodedString(const unsigned char* text, std::uint8_t length,
                                           std::size_t first_code, char* out) {
  static_assert(kStringLineUnits <= 64 && TReader::kBufferSlack >= 64);
  assert(length < kStringLineUnits && first_code < length);
  const char* units = reinterpret_cast<const char*>(text);
  std::uint64_t codes = CharacterCodeMask(units) & ((std::uint64_t{1} << length) - 1);
  std::size_t p = 0;
  auto quoted_run = [&](std::size_t run_end) {
    *out = '\'';
    out = CopyFromBuffer(out + 1, text + p, run_end - p);
    *out++ = '\'';
  };
  if (first_code > 0) quoted_run(first_code);
  p = first_code;
  codes &= ~std::uint64_t{0} << first_code;
  while (codes != 0) {
    const auto code = static_cast<std::size_t>(std::countr_zero(codes));
    codes &= codes - 1;
    if (code > p) quoted_run(code);
    out = PutByteCharacterCode(text[code], out);
    p = code + 1;
  }
  if (p < length) quoted_run(length);
  return out;
}

// A short string from the reader's buffer as PutShortString writes it, the #-codes, where
// there are any, by ComposeCodedString.
[[gnu::always_inline]] inline BufferedValue ComposeShortString(const unsigned char* text,
                                                               std::uint8_t length, char* out) {
  if (length == 0) return {text, CopyText(out, "''")};
  const std::size_t first_code = FindCharacterCode(reinterpret_cast<const char*>(text), 0, length);
  if (first_code == length) {
    *out = '\'';
    out = CopyFromBuffer(out + 1, text, length);
    *out = '\'';
    return {text + length, out + 1};
  }
  return {text + length, ComposeCodedString(text, length, first_code, out)};
}

// The names of a set from `name` on, up to its empty name; not composed when they reach `end`
// or the text would fill the room up to `out_end`.
BufferedValue PutSet(const unsigned char* name, const unsigned char* end, char* out,
                     const char* out_end) {
  *out++ = '[';
  for (bool first = true;; first = false) {
    if (name >= end || end - name < 1 + name[0]) return kNotComposed;
    const std::uint8_t length = name[0];
    if (length == 0) break;
    // ", ", a name, "]" and the line's end.
    if (out_end - out < 2 + 255 + 1 + 2) return kNotComposed;
    if (!first) out = CopyText(out, ", ");
    out = CopyShort(out, reinterpret_cast<const char*>(name) + 1, length);
    name += 1 + length;
  }
  *out++ = ']';
  return {name + 1, out};
}

// The text of the value at `value`, which the buffer holds up to `end`, at `out` in a room that
// ends at `out_end`; `next` is set to the byte behind the value. Returns nullptr, with `next`
// unset, where the value is left to the general path: a kind composed only there, a value
// reaching `end`, a string of a whole line or more or one to be decoded (`byte_strings` false),
// a set too long for the room, and an unnormal 80-bit number, whose failure that path raises.
// Nothing composed here can fail. Always inline: called, it cost the property-dense shape 6 %
// of its time, the lines' positions going through memory.
[[gnu::always_inline]] inline char* ComposeValue(const unsigned char* value, const unsigned char* end, char* out,
                          const char* out_end, bool byte_strings, const unsigned char*& next) {
  const std::ptrdiff_t available = end - value;
  // The longest fixed-size value: a tag and ten bytes.
  if (available < 11) return nullptr;
  const unsigned char* data = value + 1;
  switch (value[0]) {
    case tagInt8:
      next = data + NumberPayloadSize(tagInt8);
      return PutNumberOf<tagInt8>(data, out);
    case tagInt16:
      next = data + NumberPayloadSize(tagInt16);
      return PutNumberOf<tagInt16>(data, out);
    case tagInt32:
      next = data + NumberPayloadSize(tagInt32);
      return PutNumberOf<tagInt32>(data, out);
    case tagInt64:
      next = data + NumberPayloadSize(tagInt64);
      return PutNumberOf<tagInt64>(data, out);
    case tagFloat80:
      if (Extended::FromBytes(data).IsUnnormal()) return nullptr;
      next = data + NumberPayloadSize(tagFloat80);
      return PutNumberOf<tagFloat80>(data, out);
    case tagSingle:
      next = data + NumberPayloadSize(tagSingle);
      return PutNumberOf<tagSingle>(data, out);
    case tagDate:
      next = data + NumberPayloadSize(tagDate);
      return PutNumberOf<tagDate>(data, out);
    case tagCurrency:
      next = data + NumberPayloadSize(tagCurrency);
      return PutNumberOf<tagCurrency>(data, out);
    case tagFalse:
      next = data;
      return CopyText(out, "False");
    case tagTrue:
      next = data;
      return CopyText(out, "True");
    case tagNil:
      next = data;
      return CopyText(out, "nil");
    case tagIdent:
      if (available < 2 + data[0]) return nullptr;
      next = data + 1 + data[0];
      return CopyFromBuffer(out, data + 1, data[0]);
    case tagShortString: {
      if (available < 2 + data[0] || data[0] >= kStringLineUnits || !byte_strings) return nullptr;
      const BufferedValue text = ComposeShortString(data + 1, data[0], out);
      next = text.next;
      return text.out;
    }
    case tagSet: {
      const BufferedValue text = PutSet(data, end, out, out_end);
      if (text.next != nullptr) next = text.next;
      return text.out;
    }
    default:
      return nullptr;
  }
}

// The most text a list item composed by ComposeList takes: its line break, an indentation, an
// identifier (the longest item but a set, which checks the room itself), and the list's end
// and line end behind it.
constexpr std::ptrdiff_t kLongestComposedItem = 2 + kShortIndent + 255 + 1 + 2;

// A list at `list` (its tag first) whose items ComposeValue composes, as ComposeValue gives a
// value: each item on a line of its own indented by `item_width` blanks; nullptr, with `next`
// unset, for a list with an item of another kind or one reaching `end` or the room.
inline char* ComposeList(const unsigned char* list, const unsigned char* end, char* out,
                         const char* out_end, std::int32_t item_width, bool byte_strings,
                         const unsigned char*& next) {
  assert(item_width <= kShortIndent);
  const unsigned char* item = list + 1;
  *out++ = '(';
  for (;;) {
    if (item >= end) return nullptr;
    if (*item == tagEndOfList) break;
    if (out_end - out < kLongestComposedItem) return nullptr;
    std::memcpy(out, "\r\n", 2);
    std::memcpy(out + 2, kBlanks, kShortIndent);
    out = ComposeValue(item, end, out + 2 + item_width, out_end, byte_strings, item);
    if (out == nullptr) return nullptr;
  }
  *out++ = ')';
  next = item + 1;
  return out;
}

// Property lines composed straight from the reader's buffer while it holds each line's name and
// value whole and the value is of a kind ComposeValue composes, or a list of such values. One
// bounds check a piece replaces a tag peek, a buffer check and a room check each, and the
// positions of the reader and the writer stay in registers across the lines (a 4 MiB
// property-dense form: 65.0 -> 46.9 million instructions). Stops before the end of the list and
// before a line of another kind, which is left whole to the general path.
void ConversionState::WriteBufferedPropertyLines(bool objects) {
  std::int32_t width = 2 * indent_level_;
  if (width > kShortIndent) return;
  // A list's items one level deeper, each with its own short indentation, within the depth.
  bool lists = width + 2 <= kShortIndent && nesting_depth_ < kMaxNestingDepth;
  const bool byte_strings = utf8_ == nullptr;
  const unsigned char* start = reader_.BufferedData();
  const unsigned char* in = start;
  const unsigned char* const end = start + reader_.BufferedBytes();
  char* out = writer_.Room();
  char* block_end = out + writer_.SpaceInBlock();
  for (;;) {
    // The name's length byte, the name and the value's tag.
    if (end - in < 2 || end - in < 2 + in[0]) break;
    const std::uint8_t name_length = in[0];
    if (out >= block_end) {
      // The block is full: handed over, and the lines go on in a new room.
      reader_.SkipBuffered(static_cast<std::int32_t>(in - start));
      start = in;
      writer_.Commit(out);
      out = writer_.Room();
      block_end = out + writer_.SpaceInBlock();
    }
    if (name_length == 0) {
      // The end of an object's properties: the end lines of the objects that end here and the
      // heading of the next object are composed when all of them are in the buffer, and the
      // lines go on with that object's properties. The root's end, an object with a prefix, and
      // any other end of a list are left to the general path.
      if (!objects) break;
      const unsigned char* p = in + 1;
      char* o = out;
      std::int32_t w = width;
      int depth = nesting_depth_;
      // An end line takes at most the indentation and five bytes.
      // Room for an end line and a heading behind it.
      constexpr std::ptrdiff_t kEndAndHeading = kShortIndent + 5 + kShortIndent + 7 + 255 + 2 + 239 + 2;
      while (end - p >= kLongestPlainHeading && *p == tagEndOfList && depth > 1 &&
             block_end + TWriter::kRoomSize - o >= kEndAndHeading) {
        w -= 2;
        --depth;
        std::memcpy(o, kBlanks, kShortIndent);
        std::memcpy(o + w, "end\r\n", 5);
        o += w + 5;
        ++p;
      }
      // A 0 here ends a list whose end is left to the general path: the root's children, or
      // the children of an object whose end line found no room.
      if (end - p < kLongestPlainHeading || *p == tagEndOfList || *p >= 0xF0 ||
          depth >= kMaxNestingDepth || w + 2 > kShortIndent) {
        break;
      }
      o = ComposePlainHeading(p, w, o, p);
      out = o;
      in = p;
      width = w + 2;
      nesting_depth_ = depth + 1;
      indent_level_ = width / 2;
      lists = width + 2 <= kShortIndent && nesting_depth_ < kMaxNestingDepth;
      continue;
    }
    // A line but a list's or a set's, which check the room themselves, fits the room.
    static_assert(kShortIndent + 255 + 3 + 255 + 2 <= TWriter::kRoomSize);
    const char* const out_end = block_end + TWriter::kRoomSize;
    std::memcpy(out, kBlanks, kShortIndent);
    char* line = CopyFromBuffer(out + width, in + 1, name_length);
    std::memcpy(line, " = ", 3);
    const unsigned char* value = in + 1 + name_length;
    const unsigned char* next = nullptr;
    char* value_end = *value == tagList
                          ? (lists ? ComposeList(value, end, line + 3, out_end, width + 2,
                                                 byte_strings, next)
                                   : nullptr)
                          : ComposeValue(value, end, line + 3, out_end, byte_strings, next);
    if (value_end == nullptr) break;
    assert(value_end + 2 <= out_end);
    std::memcpy(value_end, "\r\n", 2);
    out = value_end + 2;
    in = next;
  }
  reader_.SkipBuffered(static_cast<std::int32_t>(in - start));
  writer_.Commit(out);
}

void ConversionState::WritePropertyLines(bool objects) {
  for (;;) {
    WriteBufferedPropertyLines(objects);
    if (reader_.AtEndOfList()) return;
    WritePropertyLine();
  }
}

bool ConversionState::WriteBufferedValue() {
  const unsigned char* data = reader_.BufferedData();
  char* const room = writer_.Room();
  const unsigned char* next = nullptr;
  char* value_end = ComposeValue(data, data + reader_.BufferedBytes(), room,
                                 room + TWriter::kRoomSize, utf8_ == nullptr, next);
  if (value_end == nullptr) return false;
  reader_.SkipBuffered(static_cast<std::int32_t>(next - data));
  writer_.Commit(value_end);
  return true;
}

// The 8-bit text of a quoted run in UTF-8, quoted; a byte the code page does not map stands
// outside the quotes as a #-code. The run is at most one line of units, so even a #-code for
// each byte fits the room.
char* PutDecodedRun(char* out, std::string_view bytes, const CodePageTable& table) {
  bool quoted = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const CodePageTable::Character character = table.Decode(bytes.substr(i));
    if (quoted != (character.length != 0)) {
      *out++ = '\'';
      quoted = !quoted;
    }
    if (character.length == 0) {
      *out++ = '#';
      out += IntegerText(static_cast<std::uint8_t>(bytes[i]), out);
      ++i;
    } else {
      out = CopyText(out, character.utf8);
      i += character.length;
    }
  }
  if (quoted) *out++ = '\'';
  return out;
}

}  // namespace

char* TextEmitter::PutWideIndent(char* out, std::int32_t width) {
  writer_.Commit(out);
  for (; width > 0; width -= kBlankCount) writer_.AppendBytes(kBlanks, std::min(width, kBlankCount));
  return writer_.Room();
}

void TextEmitter::WriteByteStringLines(std::string_view units) {
  const std::int32_t level = indent_level_;
  indent_level_ = level + 1;
  if (units.size() > kStringLineUnits) EmitNewLine();
  std::size_t p = 0;
  while (p < units.size()) {
    char* const room = writer_.Room();
    bool line_full = false;
    char* out = PutStringLine(units, p, p, line_full, room);
    assert(out + 4 + kShortIndent <= room + TWriter::kRoomSize);
    if (line_full && p < units.size()) {
      std::memcpy(out, " +\r\n", 4);
      out = PutIndent(out + 4);
    }
    writer_.Commit(out);
  }
  indent_level_ = level;
}

template <class Unit>
void TextEmitter::WriteStringUnits(std::basic_string_view<Unit> units) {
  const std::size_t n = units.size();
  if (n == 0) {
    EmitText("''");
    return;
  }
  if constexpr (sizeof(Unit) == 1) {
    if (utf8_ == nullptr) {
      WriteByteStringLines(units);
      return;
    }
  }
  const std::int32_t level = indent_level_;
  indent_level_ = level + 1;
  if (n > kStringLineUnits) EmitNewLine();
  std::size_t p = 0;           // next unit to write
  std::size_t line_start = 0;  // first unit on the current line
  while (p < n) {
    bool line_full = false;
    if (NeedsCharacterCode(units[p])) {
      WriteCharacterCode(static_cast<std::make_unsigned_t<Unit>>(units[p]));
      ++p;
      line_full = p - line_start >= kStringLineUnits;
    } else {
      std::size_t e = FindCharacterCode(units.data(), p + 1, std::min(n, line_start + kStringLineUnits));
      if (e - line_start >= kStringLineUnits) {
        line_full = true;
        if (CutsCharacter(units, e, utf8_)) --e;
      }
      WriteQuotedRun(units.data() + p, e - p);
      p = e;
    }
    if (line_full && p < n) {
      EmitText(" +");
      EmitNewLine();
      line_start = p;
    }
  }
  indent_level_ = level;
}

template <class Unit>
void TextEmitter::WriteQuotedRun(const Unit* units, std::size_t count) {
  // A #-code ("#255") or a character's UTF-8 for each unit, and the quotes.
  static_assert(4 * kStringLineUnits + 2 <= TWriter::kRoomSize);
  assert(count <= kStringLineUnits);
  if constexpr (sizeof(Unit) == 1) {
    if (utf8_ != nullptr) {
      writer_.Commit(PutDecodedRun(writer_.Room(), std::string_view(units, count), *utf8_));
      return;
    }
  }
  // A run is at most one line of units, so it fits the room with its quotes.
  char* out = writer_.Room();
  *out++ = '\'';
  if constexpr (sizeof(Unit) == 1) {
    out = CopyText(out, std::string_view(units, count));
  } else {
    // Only units below 128 are quoted, so each is one ASCII byte.
    for (std::size_t i = 0; i < count; ++i) *out++ = static_cast<char>(units[i]);
  }
  *out++ = '\'';
  writer_.Commit(out);
}

void TextEmitter::WriteCharacterCode(std::uint32_t code) {
  char* out = writer_.Room();
  *out++ = '#';
  writer_.Commit(out + IntegerText(static_cast<std::int32_t>(code), out));
}

template void TextEmitter::WriteStringUnits<char>(std::string_view units);
template void TextEmitter::WriteStringUnits<char16_t>(std::u16string_view units);

void TextEmitter::WriteHexLines(const unsigned char* data, std::int32_t count) {
  const bool in_lines = count >= kBinaryLineBytes;
  while (count > 0) {
    if (in_lines) EmitNewLine();
    const std::int32_t k = std::min(count, kBinaryLineBytes);
    writer_.Commit(WriteHexDigits(data, k, writer_.Room()));
    data += k;
    count -= k;
  }
}

// The conversion asks its input for as much as a file stream reads from the system at once, so
// that the stream reads straight into the reader's buffer rather than copying its own block out
// 4096 bytes at a time (the image shape takes 4 % less processor time); and it hands over its
// text in blocks as large, which the stream writes straight from the writer's buffer rather
// than gathering them in its own (the image shape 20 %, the property-dense one 3.5 %).
static_assert(kConversionBlockSize == BlockStream::kSystemBlockSize);

void ConvertBinaryForm(TStream& input, TStream& output, const CodePageTable* utf8) {
  TReader reader(input, kConversionBlockSize);
  ScopedDecimalSeparator separator('.');
  TWriter writer(output, kConversionBlockSize);
  try {
    reader.CheckSignature();
    ConversionState(reader, writer, utf8).WriteObjectBlock();
  } catch (...) {
    // The text produced so far still reaches the output; a failing hand-over raises its own
    // EWriteError in place of the first failure.
    writer.FlushOutput();
    throw;
  }
  writer.FlushOutput();
}

void ConvertBinaryValue(TStream& input, TStream& output) {
  TReader reader(input, kFilerBufferSize);
  ScopedDecimalSeparator separator('.');
  TWriter writer(output, kFilerBufferSize);
  ConversionState(reader, writer, nullptr).WriteRootPropertyValue();
  writer.FlushOutput();
}

}  // namespace lintark

namespace lintark {

void TextFormOutput::ObjectStart(std::uint8_t flags, std::optional<std::int32_t> child_position,
                                 std::string_view class_name, std::string_view object_name) {
  EmitIndent();
  writer_.Commit(PutHeading(writer_.Room(), flags, child_position ? &*child_position : nullptr,
                            class_name, object_name));
  ++indent_level_;
}

void TextFormOutput::Extended(const lintark::Extended& value) {
  char* out = writer_.Room();
  writer_.Commit(out + FloatText(value, out));
}

void TextFormOutput::Single(std::uint32_t ieee_bits) {
  unsigned char payload[4];
  EncodeFixed32(reinterpret_cast<char*>(payload), ieee_bits);
  writer_.Commit(PutNumberOf<tagSingle>(payload, writer_.Room()));
}

void TextFormOutput::Date(std::uint64_t ieee_bits) {
  unsigned char payload[8];
  EncodeFixed64(reinterpret_cast<char*>(payload), ieee_bits);
  writer_.Commit(PutNumberOf<tagDate>(payload, writer_.Room()));
}

void TextFormOutput::Currency(std::int64_t units) {
  unsigned char payload[8];
  EncodeFixed64(reinterpret_cast<char*>(payload), static_cast<std::uint64_t>(units));
  writer_.Commit(PutNumberOf<tagCurrency>(payload, writer_.Room()));
}

void TextFormOutput::String(std::u16string_view units, bool wide, bool) {
  if (wide) {
    WriteStringUnits(units);
    return;
  }
  // Every unit of a string that is not wide is below 256: narrowed sixteen at a time where the
  // build has SSE2 (a byte a step was a sixth of a text-heavy form's instructions).
  bytes_.resize(units.size());
  char* const out = bytes_.data();
  const char16_t* const in = units.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; units.size() - i >= 16; i += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < units.size(); ++i) out[i] = static_cast<char>(in[i]);
  WriteStringUnits(std::string_view(bytes_));
}

void TextFormOutput::ByteString(std::string_view bytes, bool) {
  // A string shorter than a line and written as its bytes: composed at once, as from a binary
  // form's buffer.
  if (bytes.size() < kStringLineUnits && utf8_ == nullptr) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    writer_.Commit(PutShortString(data, static_cast<std::uint8_t>(bytes.size()), writer_.Room()).out);
    return;
  }
  WriteStringUnits(bytes);
}

void TextFormOutput::Binary(std::string_view bytes) {
  EmitText("{");
  ++indent_level_;
  WriteHexLines(reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<std::int32_t>(bytes.size()));
  --indent_level_;
  EmitText("}");
}

void TextFormOutput::ItemIndex(std::int64_t index) {
  EmitText(" [");
  Integer(index);
  EmitText("]");
}

}  // namespace lintark
