#include "formconv/text_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/byte_order.h"
#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "base/hex_digits.h"
#include "base/lead_bytes.h"
#include "formconv/number_text.h"

namespace lintark {

void TWriter::AppendBytesAcrossFlushes(const unsigned char* bytes, std::int32_t count) {
  while (count > 0) {
    if (buffer_pos_ == buffer_size_) FlushOutput();
    const std::int32_t k = std::min(buffer_size_ - buffer_pos_, count);
    std::memcpy(buffer_.get() + buffer_pos_, bytes, static_cast<std::size_t>(k));
    buffer_pos_ += k;
    bytes += k;
    count -= k;
  }
}

void TWriter::FlushOutput() {
  if (buffer_pos_ > 0 && stream_.Write(buffer_.get(), buffer_pos_) != buffer_pos_) {
    Raise<EWriteError>(kStreamWriteError);
  }
  buffer_pos_ = 0;
}

namespace {

// The most string units on one line of the text; a #-code counts as one.
constexpr std::size_t kStringLineUnits = 64;
// The most data bytes on one line of a binary value.
constexpr std::int32_t kBinaryLineBytes = 32;

// The two digits of every byte value, high nibble first, so that a byte costs one lookup.
struct HexPairs {
  char digits[256][2];
};
constexpr HexPairs MakeHexPairs() {
  HexPairs pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    pairs.digits[byte][0] = kHexDigits[byte >> 4];
    pairs.digits[byte][1] = kHexDigits[byte & 0x0F];
  }
  return pairs;
}
constexpr HexPairs kHexPairs = MakeHexPairs();

// The 2 * count hex digits of `data`. Eight bytes at a time go into one 16-byte store, so that
// the copy of the digits that follows can read them back without waiting.
void WriteHexDigits(const unsigned char* data, std::int32_t count, char* digits) {
  std::int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    char octet[16];
    for (int j = 0; j < 8; ++j) std::memcpy(octet + 2 * j, kHexPairs.digits[data[i + j]], 2);
    std::memcpy(digits + 2 * i, octet, 16);
  }
  for (; i < count; ++i) std::memcpy(digits + 2 * i, kHexPairs.digits[data[i]], 2);
}

// The state of one conversion and its steps. Names and string values are read into buffers
// that live as long as the conversion, so no value but a long string allocates.
class ConversionState {
 public:
  ConversionState(TReader& reader, TWriter& writer) : reader_(reader), writer_(writer) {}

  void WriteObjectBlock();

 private:
  // Counts one level of objects, lists or collections, and fails far before the call stack
  // could run out.
  class NestingGuard {
   public:
    explicit NestingGuard(int& depth) : depth_(depth) {
      if (++depth_ > kMaxNestingDepth) Raise<EReadError>(kInvalidPropertyValue);
    }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    int& depth_;
  };

  void WriteObjectHeading();
  void WritePropertyLine();
  void WriteValueText();
  void WriteList();
  void WriteSet();
  void WriteCollection();
  void WriteCollectionItem(std::int32_t level);
  void WriteBinaryBlock();
  template <class Unit>
  void WriteStringUnits(std::basic_string_view<Unit> units);
  template <class Unit>
  void WriteQuotedRun(const Unit* units, std::size_t count);
  void WriteCharacterCode(std::uint32_t code);

  void EmitText(std::string_view text) {
    writer_.AppendBytes(text.data(), static_cast<std::int32_t>(text.size()));
  }
  void EmitIndent();
  void EmitNewLine() {
    EmitText("\r\n");
    EmitIndent();
  }
  // Appends the text that `make_text` puts into a buffer of `Capacity` bytes.
  template <std::size_t Capacity, class MakeText>
  void EmitNumber(MakeText make_text) {
    char text[Capacity];
    writer_.AppendBytes(text, static_cast<std::int32_t>(make_text(text)));
  }
  void EmitFloat(const Extended& value) {
    EmitNumber<kFloatTextCapacity>([&value](char* text) { return FloatText(value, text); });
  }
  void EmitInteger(std::int32_t value) {
    EmitNumber<kIntegerTextCapacity>([value](char* text) { return IntegerText(value, text); });
  }

  TReader& reader_;
  TWriter& writer_;
  std::int32_t nesting_level_ = 0;
  int depth_ = 0;
  std::string class_name_;
  std::string object_name_;
  std::string text_;
  std::u16string wide_text_;
};

void ConversionState::EmitIndent() {
  static constexpr char kBlanks[] = "                                                                ";
  constexpr std::int32_t kBlankCount = sizeof kBlanks - 1;
  for (std::int32_t blanks = 2 * std::max(nesting_level_, 0); blanks > 0; blanks -= kBlankCount) {
    writer_.AppendBytes(kBlanks, std::min(blanks, kBlankCount));
  }
}

void ConversionState::WriteObjectBlock() {
  NestingGuard guard(depth_);
  WriteObjectHeading();
  ++nesting_level_;
  while (!reader_.AtEndOfList()) WritePropertyLine();
  reader_.ReadEndOfList();
  while (!reader_.AtEndOfList()) WriteObjectBlock();
  reader_.ReadEndOfList();
  --nesting_level_;
  EmitIndent();
  EmitText("end\r\n");
}

void ConversionState::WriteObjectHeading() {
  std::uint8_t flags = 0;
  std::int32_t child_position = 0;
  reader_.ReadObjectPrefix(flags, child_position);
  reader_.ReadShortText(class_name_);
  reader_.ReadShortText(object_name_);
  EmitIndent();
  if ((flags & InheritedFlag) != 0) {
    EmitText("inherited ");
  } else if ((flags & InlineFlag) != 0) {
    EmitText("inline ");
  } else {
    EmitText("object ");
  }
  if (!object_name_.empty()) {
    EmitText(object_name_);
    EmitText(": ");
  }
  EmitText(class_name_);
  if ((flags & ChildPositionFlag) != 0) {
    EmitText(" [");
    EmitInteger(child_position);
    EmitText("]");
  }
  EmitText("\r\n");
}

void ConversionState::WritePropertyLine() {
  EmitIndent();
  reader_.ReadShortText(text_);
  EmitText(text_);
  EmitText(" = ");
  WriteValueText();
  EmitText("\r\n");
}

void ConversionState::WriteValueText() {
  const std::uint8_t tag = reader_.PeekTag();
  if (tag == tagEndOfList) {
    // Only a property value gets here: its name was read, so the 0 byte is the value.
    reader_.ReadTag();
    EmitText("Null");
    return;
  }
  switch (tag & 0x7F) {
    case tagList:
      WriteList();
      return;
    case tagInt8:
    case tagInt16:
    case tagInt32:
      EmitInteger(reader_.ReadIntValue());
      return;
    case tagFloat80:
      EmitFloat(reader_.ReadFloatValue());
      return;
    case tagSingle:
      EmitFloat(reader_.ReadFloatValue());
      EmitText("s");
      return;
    case tagDate:
      EmitFloat(reader_.ReadFloatValue());
      EmitText("d");
      return;
    case tagCurrency: {
      const std::int64_t count = reader_.ReadCurrencyValue();
      EmitNumber<kCurrencyTextCapacity>([count](char* text) { return CurrencyText(count, text); });
      EmitText("c");
      return;
    }
    case tagInt64: {
      const std::int64_t value = reader_.ReadInt64Value();
      EmitNumber<kIntegerTextCapacity>([value](char* text) { return Int64Text(value, text); });
      return;
    }
    case tagWString:
    case tagUTF8String:
      reader_.ReadWideStringValue(wide_text_);
      WriteStringUnits(std::u16string_view(wide_text_));
      return;
    case tagShortString:
    case tagLongString:
      reader_.ReadStringValue(text_);
      WriteStringUnits(std::string_view(text_));
      return;
    case tagIdent:
    case tagFalse:
    case tagTrue:
    case tagNil:
      reader_.ReadIdentValue(text_);
      EmitText(text_);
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
  NestingGuard guard(depth_);
  reader_.ReadTag();
  EmitText("(");
  ++nesting_level_;
  while (!reader_.AtEndOfList()) {
    EmitNewLine();
    WriteValueText();
  }
  reader_.ReadEndOfList();
  --nesting_level_;
  EmitText(")");
}

void ConversionState::WriteSet() {
  reader_.ReadTag();
  EmitText("[");
  for (bool first = true;; first = false) {
    reader_.ReadShortText(text_);
    if (text_.empty()) break;
    if (!first) EmitText(", ");
    EmitText(text_);
  }
  EmitText("]");
}

void ConversionState::WriteCollection() {
  NestingGuard guard(depth_);
  const std::int32_t level = nesting_level_;
  reader_.ReadTag();
  EmitText("<");
  nesting_level_ = level + 1;
  while (!reader_.AtEndOfList()) WriteCollectionItem(level);
  reader_.ReadEndOfList();
  nesting_level_ = level;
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
  nesting_level_ = level + 2;
  while (!reader_.AtEndOfList()) WritePropertyLine();
  reader_.ReadEndOfList();
  nesting_level_ = level + 1;
  EmitIndent();
  EmitText("end");
}

void ConversionState::WriteBinaryBlock() {
  reader_.ReadTag();
  EmitText("{");
  ++nesting_level_;
  unsigned char count_bytes[4];
  reader_.ReadBytes(count_bytes, 4);
  auto remaining = static_cast<std::int32_t>(DecodeFixed32(count_bytes));
  const bool in_lines = remaining >= kBinaryLineBytes;
  unsigned char data[kBinaryLineBytes];
  char digits[2 * kBinaryLineBytes];
  while (remaining > 0) {
    if (in_lines) EmitNewLine();
    const std::int32_t k = std::min(remaining, kBinaryLineBytes);
    // Whole lines take fixed-size copies, which compile to plain moves instead of a loop.
    if (k == kBinaryLineBytes) {
      reader_.ReadBytes(data, kBinaryLineBytes);
    } else {
      reader_.ReadBytes(data, k);
    }
    WriteHexDigits(data, k, digits);
    if (k == kBinaryLineBytes) {
      writer_.AppendBytes(digits, 2 * kBinaryLineBytes);
    } else {
      writer_.AppendBytes(digits, 2 * k);
    }
    remaining -= k;
  }
  --nesting_level_;
  EmitText("}");
}

// A unit written as a #-code rather than inside quotes.
template <class Unit>
bool NeedsCharacterCode(Unit unit) {
  const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
  if (code < 32 || code == '\'') return true;
  // Wide units beyond ASCII have no byte of the code page to stand for them.
  return sizeof(Unit) > 1 && code >= 128;
}

// Whether cutting a line before position `e` (0-based) would split a double-byte character.
inline bool CutsCharacter(std::string_view units, std::size_t e) { return IsTrailByte(units, e + 1); }
// Wide strings are cut between code units; each half of a surrogate pair is a #-code of its own.
inline bool CutsCharacter(std::u16string_view, std::size_t) { return false; }

template <class Unit>
void ConversionState::WriteStringUnits(std::basic_string_view<Unit> units) {
  const std::size_t n = units.size();
  if (n == 0) {
    EmitText("''");
    return;
  }
  const std::int32_t level = nesting_level_;
  nesting_level_ = level + 1;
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
      std::size_t e = p + 1;
      while (e < n && !NeedsCharacterCode(units[e]) && e - line_start < kStringLineUnits) ++e;
      if (e - line_start >= kStringLineUnits) {
        line_full = true;
        if (CutsCharacter(units, e)) --e;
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
  nesting_level_ = level;
}

template <class Unit>
void ConversionState::WriteQuotedRun(const Unit* units, std::size_t count) {
  if constexpr (sizeof(Unit) == 1) {
    EmitText("'");
    writer_.AppendBytes(units, static_cast<std::int32_t>(count));
    EmitText("'");
  } else {
    // Only units below 128 are quoted, so each is one ASCII byte.
    char bytes[kStringLineUnits + 2];
    bytes[0] = '\'';
    for (std::size_t i = 0; i < count; ++i) bytes[i + 1] = static_cast<char>(units[i]);
    bytes[count + 1] = '\'';
    writer_.AppendBytes(bytes, static_cast<std::int32_t>(count + 2));
  }
}

void ConversionState::WriteCharacterCode(std::uint32_t code) {
  EmitText("#");
  EmitInteger(static_cast<std::int32_t>(code));
}

}  // namespace

void ConvertBinaryForm(TStream& input, TStream& output) {
  TReader reader(input, kFilerBufferSize);
  ScopedDecimalSeparator separator('.');
  TWriter writer(output, kFilerBufferSize);
  try {
    reader.CheckSignature();
    ConversionState(reader, writer).WriteObjectBlock();
  } catch (...) {
    // The text produced so far still reaches the output; a failing hand-over raises its own
    // EWriteError in place of the first failure.
    writer.FlushOutput();
    throw;
  }
  writer.FlushOutput();
}

}  // namespace lintark
