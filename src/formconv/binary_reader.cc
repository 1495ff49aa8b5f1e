#include "formconv/binary_reader.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/utf8.h"
#include "number/extended_arithmetic.h"

namespace lintark {
namespace {

constexpr std::int32_t kSkipBlockSize = 256;
// A text is grown by at most this much ahead of the bytes that have arrived, so that a huge
// stored length in a short file costs no more memory than the data actually present.
constexpr std::uint32_t kTextGrowthChunk = 64 * 1024;

}  // namespace

void TReader::RaiseBadValue() { Raise<EReadError>(kInvalidPropertyValue); }

// The offset is zero or negative: with 100 bytes buffered and 40 consumed, the stream moves back
// by 60, and whoever reads it next starts at the first unconsumed byte.
TReader::~TReader() { stream_.SeekRelative(buffer_pos_ - buffer_end_); }

// Overwrites the buffer from its start, so both callers invoke it only once everything buffered
// has been consumed. The stream may deliver fewer bytes than asked for; buffer_end_ records how
// many are valid.
void TReader::RefillBuffer() {
  buffer_end_ = stream_.Read(buffer_.get(), buffer_size_);
  if (buffer_end_ <= 0) {
    // Nothing is left buffered, so the stream stays where the data ended.
    buffer_end_ = 0;
    buffer_pos_ = 0;
    Raise<EReadError>(kStreamReadError);
  }
  buffer_pos_ = 0;
}

// Drains what is buffered before each refill. With 10 bytes left and 30 wanted, the 10 are copied
// first and the other 20 come from one or more refills. When the data ends midway, the bytes
// already copied stay in the destination.
void TReader::ReadBytesAcrossRefills(unsigned char* destination, std::int32_t count) {
  while (count > 0) {
    std::int32_t available = buffer_end_ - buffer_pos_;
    if (available == 0) {
      RefillBuffer();
      available = buffer_end_;
    }
    const std::int32_t n = std::min(available, count);
    std::memcpy(destination, buffer_.get() + buffer_pos_, static_cast<std::size_t>(n));
    buffer_pos_ += n;
    destination += n;
    count -= n;
  }
}

void TReader::ExpectTag(std::uint8_t tag) {
  if (ReadTag() == tag) return;
  // Stepping back is valid even if ReadTag has just refilled the buffer, since the position is
  // then 1. The skip needs the tag again to know the length of the value.
  --buffer_pos_;
  SkipTaggedValue();
  RaiseBadValue();
}

std::int64_t TReader::ReadInt64Value() {
  if (ReadTag() == tagInt64) {
    unsigned char bytes[8];
    ReadBytes(bytes, 8);
    return static_cast<std::int64_t>(DecodeFixed64(bytes));
  }
  // The tag is given back so that ReadIntValue can judge it anew, either decoding a smaller
  // integer or failing.
  --buffer_pos_;
  return ReadIntValue();
}

Extended TReader::ReadFloatValue() {
  unsigned char bytes[10];
  switch (ReadTag()) {
    case tagFloat80:
      ReadBytes(bytes, 10);
      return Extended::FromBytes(bytes);
    case tagSingle:
      ReadBytes(bytes, 4);
      return ExtendedFromSingle(DecodeFixed32(bytes));
    case tagDate:
      ReadBytes(bytes, 8);
      return ExtendedFromDouble(DecodeFixed64(bytes));
    default:
      --buffer_pos_;
      return ExtendedFromInt32(ReadIntValue());
  }
}

std::int64_t TReader::ReadCurrencyValue() {
  if (ReadTag() != tagCurrency) RaiseBadValue();
  unsigned char bytes[8];
  ReadBytes(bytes, 8);
  return static_cast<std::int64_t>(DecodeFixed64(bytes));
}

// The result is signed, so stored bytes 00 00 00 80 come back negative. The string readers test
// for that before they convert the count to unsigned.
std::int32_t TReader::ReadCount() {
  unsigned char bytes[4];
  ReadBytes(bytes, 4);
  return static_cast<std::int32_t>(DecodeFixed32(bytes));
}

void TReader::ReadTextOfLength(std::string& text, std::uint32_t length) {
  text.clear();
  if (length <= kTextGrowthChunk) {
    text.resize(length);
    ReadBytes(text.data(), static_cast<std::int32_t>(length));
    return;
  }
  // A length of 150000 arrives as pieces of 65536, 65536 and 18928 bytes. If the data ends in the
  // second piece, the text has grown to 131072 bytes at most.
  while (length > 0) {
    const std::uint32_t chunk = std::min(length, kTextGrowthChunk);
    const std::size_t filled = text.size();
    text.resize(filled + chunk);
    ReadBytes(text.data() + filled, static_cast<std::int32_t>(chunk));
    length -= chunk;
  }
}

void TReader::ReadStringValue(std::string& text) { text.assign(ReadStringValueView()); }

std::string_view TReader::ReadStringValueView() {
  switch (ReadTag()) {
    case tagShortString:
      return ReadShortTextView();
    case tagLongString: {
      const std::int32_t length = ReadCount();
      if (length < 0) RaiseBadValue();
      ReadTextOfLength(scratch_, static_cast<std::uint32_t>(length));
      return scratch_;
    }
    default:
      RaiseBadValue();
  }
}

void TReader::ReadWideStringValue(std::u16string& units) {
  const std::uint8_t tag = ReadTag();
  if (tag != tagWString && tag != tagUTF8String) RaiseBadValue();
  const std::int32_t count = ReadCount();
  if (count < 0) RaiseBadValue();
  if (tag == tagWString) {
    ReadWideUnits(units, static_cast<std::uint32_t>(count));
  } else {
    ReadUtf8Units(units, static_cast<std::uint32_t>(count));
  }
}

void TReader::ReadWideUnits(std::u16string& units, std::uint32_t count) {
  units.clear();
  // Half the byte limit, because each unit takes two bytes: 32768 units per round.
  constexpr std::uint32_t kChunkUnits = kTextGrowthChunk / 2;
  while (count > 0) {
    const std::uint32_t chunk = std::min(count, kChunkUnits);
    const std::size_t filled = units.size();
    units.resize(filled + chunk);
    // The stored bytes land in the units' own storage and are then put in host order in place.
    auto* bytes = reinterpret_cast<unsigned char*>(units.data() + filled);
    ReadBytes(bytes, static_cast<std::int32_t>(2 * chunk));
    for (std::uint32_t i = 0; i < chunk; ++i) {
      units[filled + i] = static_cast<char16_t>(DecodeFixed16(bytes + 2 * i));
    }
    count -= chunk;
  }
}

void TReader::ReadUtf8Units(std::u16string& units, std::uint32_t byte_count) {
  units.clear();
  Utf8Decoder decoder(units);
  unsigned char chunk[1024];
  // The payload is read to its end before the verdict, so that one cut short always fails as
  // missing data, wherever its first invalid byte lies. Nothing is decoded after that byte.
  bool valid = true;
  while (byte_count > 0) {
    const std::uint32_t n = std::min<std::uint32_t>(byte_count, sizeof chunk);
    ReadBytes(chunk, static_cast<std::int32_t>(n));
    valid = valid && decoder.Decode(chunk, n);
    byte_count -= n;
  }
  if (!valid || !decoder.Complete()) RaiseBadValue();
}

std::string TReader::ReadStringValue() {
  std::string text;
  ReadStringValue(text);
  return text;
}

void TReader::ReadIdentValue(std::string& text) { text.assign(ReadIdentValueView()); }

std::string TReader::ReadIdentValue() {
  std::string text;
  ReadIdentValue(text);
  return text;
}

void TReader::ReadShortText(std::string& text) {
  const std::uint8_t length = ReadTag();
  text.resize(length);
  ReadBytes(text.data(), length);
}

std::string TReader::ReadShortText() {
  std::string text;
  ReadShortText(text);
  return text;
}

// Class names follow directly when there is no prefix, so the byte peeked at may be a name's
// length. Lengths below 0xF0 leave it unconsumed for the name read that comes next.
void TReader::ReadObjectPrefix(std::uint8_t& flags, std::int32_t& child_position) {
  flags = 0;
  if ((PeekTag() & kObjectPrefixMark) != kObjectPrefixMark) return;
  // Keeps the low nibble: 0xF2 gives flags 2, which is ChildPositionFlag, so an integer value is
  // read as the position.
  flags = ReadTag() & static_cast<std::uint8_t>(~kObjectPrefixMark);
  if ((flags & ChildPositionFlag) != 0) child_position = ReadIntValue();
}

void TReader::CheckSignature() {
  char bytes[kFormSignature.size()];
  ReadBytes(bytes, sizeof bytes);
  if (std::string_view(bytes, sizeof bytes) != kFormSignature) {
    Raise<EReadError>(kInvalidStreamFormat);
  }
}

// Reads and discards in blocks instead of seeking, so running out of data raises the stream error
// here too.
void TReader::SkipBytes(std::int64_t count) {
  unsigned char scratch[kSkipBlockSize];
  while (count > 0) {
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, kSkipBlockSize));
    ReadBytes(scratch, n);
    count -= n;
  }
}

void TReader::SkipTaggedValue(int depth) {
  if (depth > kMaxNestingDepth) Raise<EReadError>(kNestingTooDeepInStream);
  const std::uint8_t tag = ReadTag();
  switch (tag & 0x7F) {
    case tagList:
      while (!AtEndOfList()) SkipTaggedValue(depth + 1);
      ReadEndOfList();
      return;
    case tagInt8:
      SkipBytes(1);
      return;
    case tagInt16:
      SkipBytes(2);
      return;
    case tagInt32:
      SkipBytes(4);
      return;
    case tagFloat80:
      SkipBytes(10);
      return;
    case tagShortString:
    case tagIdent:
      SkipBytes(ReadTag());
      return;
    case tagBinary:
    case tagLongString:
      SkipBytes(ReadCount());
      return;
    case tagSingle:
      SkipBytes(4);
      return;
    case tagCurrency:
    case tagDate:
    case tagInt64:
      SkipBytes(8);
      return;
    case tagWString:
    case tagUTF8String: {
      const std::int32_t count = ReadCount();
      if (count < 0) RaiseBadValue();
      SkipBytes((tag & 0x7F) == tagWString ? 2 * static_cast<std::int64_t>(count) : count);
      return;
    }
    case tagSet:
      for (std::uint8_t length = ReadTag(); length != 0; length = ReadTag()) SkipBytes(length);
      return;
    case tagCollection:
      SkipCollectionItems(depth + 1);
      return;
    default:
      return;
  }
}

// An item is an optional integer value, a list tag, pairs of property name and value, and an end
// tag. One more end tag closes the collection. Values inside items are skipped at the depth passed
// in, which the caller has already raised by one, so nested collections reach the limit too.
void TReader::SkipCollectionItems(int depth) {
  while (!AtEndOfList()) {
    const std::uint8_t next = PeekTag();
    if (next == tagInt8 || next == tagInt16 || next == tagInt32) SkipTaggedValue(depth);
    ReadTag();  // the item's tagList, not examined
    while (!AtEndOfList()) {
      // The property name has no tag, just a length byte and its text.
      SkipBytes(ReadTag());
      SkipTaggedValue(depth);
    }
    ReadEndOfList();
  }
  ReadEndOfList();
}

}  // namespace lintark
