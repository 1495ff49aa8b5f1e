#include "formconv/binary_writer.h"

#include <algorithm>
#include <limits>

#include "base/byte_order.h"
#include "base/utf8.h"

namespace lintark {
namespace {

template <class T>
bool Fits(std::int64_t value) {
  return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

}  // namespace

void BinaryFormWriter::WriteSignature() {
  writer_.AppendBytes(kFormSignature.data(), static_cast<std::int32_t>(kFormSignature.size()));
}

void BinaryFormWriter::WriteObjectStart(std::uint8_t flags,
                                        std::optional<std::int32_t> child_position,
                                        std::string_view class_name, std::string_view object_name) {
  if (child_position) flags |= ChildPositionFlag;
  // A reader takes a first byte of 0xF0 or more as a prefix. A class name of 240 bytes has length
  // byte 0xF0, so a bare 0xF0 goes before it, and the reader then sees flags 0 followed by the
  // real length.
  if (flags != 0 || class_name.size() >= kObjectPrefixMark) WriteByte(kObjectPrefixMark | flags);
  if (child_position) WriteInteger(*child_position);
  WriteShortText(class_name);
  WriteShortText(object_name);
}

void BinaryFormWriter::WriteShortText(std::string_view text) {
  // The cast keeps the low eight bits: a text of 256 bytes would store length 0, and its bytes
  // would then be read as whatever should follow. Callers must keep to the limit.
  WriteByte(static_cast<std::uint8_t>(text.size()));
  // An empty view may have no data at all, which even a copy of nothing must not be given.
  if (!text.empty()) writer_.AppendBytes(text.data(), static_cast<std::int32_t>(text.size()));
}

void BinaryFormWriter::WriteTag(ValueTag tag) { WriteByte(tag); }

void BinaryFormWriter::WriteInteger(std::int64_t value) {
  char bytes[9];
  std::int32_t size;
  // Tested from the narrowest kind up, so the first fit is the smallest. 127 becomes 02 7F, 128 no
  // longer fits a signed byte and becomes 03 80 00, and -1 becomes 02 FF.
  if (Fits<std::int8_t>(value)) {
    bytes[0] = static_cast<char>(tagInt8);
    bytes[1] = static_cast<char>(value);
    size = 2;
  } else if (Fits<std::int16_t>(value)) {
    bytes[0] = static_cast<char>(tagInt16);
    EncodeFixed16(bytes + 1, static_cast<std::uint16_t>(value));
    size = 3;
  } else if (Fits<std::int32_t>(value)) {
    bytes[0] = static_cast<char>(tagInt32);
    EncodeFixed32(bytes + 1, static_cast<std::uint32_t>(value));
    size = 5;
  } else {
    bytes[0] = static_cast<char>(tagInt64);
    EncodeFixed64(bytes + 1, static_cast<std::uint64_t>(value));
    size = 9;
  }
  writer_.AppendBytes(bytes, size);
}

void BinaryFormWriter::WriteExtended(const Extended& value) {
  char bytes[11];
  bytes[0] = static_cast<char>(tagFloat80);
  value.ToBytes(bytes + 1);
  writer_.AppendBytes(bytes, sizeof bytes);
}

// Takes the bit pattern rather than a float, so no conversion can alter the value on its way to
// the stream.
void BinaryFormWriter::WriteSingle(std::uint32_t ieee_bits) {
  char bytes[5];
  bytes[0] = static_cast<char>(tagSingle);
  EncodeFixed32(bytes + 1, ieee_bits);
  writer_.AppendBytes(bytes, sizeof bytes);
}

void BinaryFormWriter::WriteEightBytes(ValueTag tag, std::uint64_t bits) {
  char bytes[9];
  bytes[0] = static_cast<char>(tag);
  EncodeFixed64(bytes + 1, bits);
  writer_.AppendBytes(bytes, sizeof bytes);
}

void BinaryFormWriter::WriteDate(std::uint64_t ieee_bits) { WriteEightBytes(tagDate, ieee_bits); }

void BinaryFormWriter::WriteCurrency(std::int64_t units) {
  // The cast keeps the two's complement bits, which TReader turns back into the same signed count.
  WriteEightBytes(tagCurrency, static_cast<std::uint64_t>(units));
}

void BinaryFormWriter::WriteIdent(std::string_view name) {
  WriteTag(tagIdent);
  WriteShortText(name);
}

void BinaryFormWriter::WriteCount(std::size_t count) {
  char bytes[4];
  EncodeFixed32(bytes, static_cast<std::uint32_t>(count));
  writer_.AppendBytes(bytes, 4);
}

void BinaryFormWriter::WriteString(std::u16string_view units, bool wide) {
  WriteStringOfKind(units, wide, /*utf8_whatever_its_length=*/false);
}

void BinaryFormWriter::WriteListString(std::u16string_view units, bool wide) {
  WriteStringOfKind(units, wide, /*utf8_whatever_its_length=*/true);
}

void BinaryFormWriter::WriteStringOfKind(std::u16string_view units, bool wide,
                                         bool utf8_whatever_its_length) {
  if (!wide) {
    WriteByteString(units);
    return;
  }
  const std::optional<std::string> utf8 = Utf8FromUtf16(units);
  // Compares byte sizes, and a tie goes to the wide form. "é" takes 2 bytes either way and is
  // stored wide; "aé" takes 3 against 4 and is stored as UTF-8. An empty wide string is also a
  // tie, except as a list item.
  if (utf8 && (utf8_whatever_its_length || utf8->size() < 2 * units.size())) {
    WriteUtf8String(*utf8);
  } else {
    WriteWideString(units);
  }
}

void BinaryFormWriter::WriteByteString(std::u16string_view units) {
  if (units.size() <= kLongestShortText) {
    WriteTag(tagShortString);
    WriteByte(static_cast<std::uint8_t>(units.size()));
  } else {
    WriteTag(tagLongString);
    WriteCount(units.size());
  }
  // Narrowed a block at a time on the stack rather than into a string made for each value.
  constexpr std::size_t kBlockSize = 256;
  char block[kBlockSize];
  for (std::size_t done = 0; done < units.size();) {
    const std::size_t count = std::min(kBlockSize, units.size() - done);
    // Keeps the low byte of each unit, so units above 0xFF would lose their upper half. They have
    // to come in with `wide` set.
    for (std::size_t i = 0; i < count; ++i) block[i] = static_cast<char>(units[done + i]);
    writer_.AppendBytes(block, static_cast<std::int32_t>(count));
    done += count;
  }
}

void BinaryFormWriter::WriteString(std::string_view bytes) {
  if (bytes.size() <= kLongestShortText) {
    WriteTag(tagShortString);
    WriteByte(static_cast<std::uint8_t>(bytes.size()));
  } else {
    WriteTag(tagLongString);
    WriteCount(bytes.size());
  }
  if (!bytes.empty()) writer_.AppendBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void BinaryFormWriter::WriteUtf8String(std::string_view bytes) {
  WriteTag(tagUTF8String);
  WriteCount(bytes.size());
  // Needs no test for emptiness, as the bytes come from a std::string, whose data pointer is not
  // null even when it is empty.
  writer_.AppendBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void BinaryFormWriter::WriteWideString(std::u16string_view units) {
  WriteTag(tagWString);
  // Counts units, not bytes: "abc" stores 3 and is followed by 6 bytes. TReader doubles the count
  // when it reads or skips the value.
  WriteCount(units.size());
  for (char16_t unit : units) {
    char bytes[2];
    EncodeFixed16(bytes, unit);
    writer_.AppendBytes(bytes, 2);
  }
}

void BinaryFormWriter::WriteBinary(std::string_view bytes) {
  WriteTag(tagBinary);
  WriteCount(bytes.size());
  if (!bytes.empty()) writer_.AppendBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

}  // namespace lintark
