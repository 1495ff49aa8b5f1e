/*
 * Decodes the tagged values of a binary form stream, where a one-byte tag tells what bytes follow.
 * Bytes come from a buffer window between buffer_pos_ and buffer_end_, which RefillBuffer loads
 * anew once it is used up. The value readers take the tag, then the payload it calls for, and
 * raise EReadError when the tag does not suit them. The skipping methods walk the same layout
 * without keeping the data.
 */
#include "formconv/reader.h"

#include <algorithm>

#include "formconv/byte_order.h"
#include "formconv/exceptions.h"
#include "formconv/extended_arithmetic.h"

namespace lintark {
namespace {

constexpr std::uint32_t kSignature = 0x30465054;  // "TPF0"
constexpr std::int32_t kSkipBlockSize = 256;
// A text is grown by at most this much ahead of the bytes that have arrived, so that a huge
// stored length in a short file costs no more memory than the data actually present.
constexpr std::uint32_t kTextGrowthChunk = 64 * 1024;

[[noreturn]] void RaiseBadValue() { Raise<EReadError>(kInvalidPropertyValue); }

}  // namespace

TFiler::TFiler(TStream& stream, std::int32_t buffer_size)
    : stream_(stream),
      buffer_(new unsigned char[static_cast<std::size_t>(buffer_size)]),
      buffer_size_(buffer_size) {}

// Hands back what was buffered but not consumed: with 4096 bytes read and 100 consumed it seeks by
// -3996, so the stream stands right after the last byte used.
TReader::~TReader() { stream_.SeekRelative(buffer_pos_ - buffer_end_); }

void TReader::RefillBuffer() {
  buffer_end_ = stream_.Read(buffer_.get(), buffer_size_);
  if (buffer_end_ <= 0) {
    buffer_end_ = 0;
    Raise<EReadError>(kStreamReadError);
  }
  buffer_pos_ = 0;
}

// Copies what the window still holds and refills as often as needed, so count may exceed the
// buffer size. With 10 bytes left, 5000 wanted and refills of 4096, the pieces are 10, 4096 and
// 894.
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
  // The tag byte just taken is still in the buffer; stepping back lets SkipTaggedValue read it
  // again and pass the whole value before the error is raised.
  --buffer_pos_;
  SkipTaggedValue();
  RaiseBadValue();
}

std::int32_t TReader::ReadIntValue() {
  unsigned char bytes[4];
  switch (ReadTag()) {
    case tagInt8:
      ReadBytes(bytes, 1);
      return static_cast<std::int8_t>(bytes[0]);
    case tagInt16:
      ReadBytes(bytes, 2);
      return static_cast<std::int16_t>(DecodeFixed16(bytes));
    case tagInt32:
      ReadBytes(bytes, 4);
      return static_cast<std::int32_t>(DecodeFixed32(bytes));
    default:
      RaiseBadValue();
  }
}

Extended TReader::ReadFloatValue() {
  if (ReadTag() == tagFloat80) {
    unsigned char bytes[10];
    ReadBytes(bytes, 10);
    return Extended::FromBytes(bytes);
  }
  // An integer is accepted where a float is expected: the tag is given back for ReadIntValue,
  // which refuses any other kind.
  --buffer_pos_;
  return ExtendedFromInt32(ReadIntValue());
}

void TReader::ReadTextOfLength(std::string& text, std::uint32_t length) {
  text.clear();
  if (length <= kTextGrowthChunk) {
    text.resize(length);
    ReadBytes(text.data(), static_cast<std::int32_t>(length));
    return;
  }
  while (length > 0) {
    const std::uint32_t chunk = std::min(length, kTextGrowthChunk);
    const std::size_t filled = text.size();
    text.resize(filled + chunk);
    ReadBytes(text.data() + filled, static_cast<std::int32_t>(chunk));
    length -= chunk;
  }
}

void TReader::ReadStringValue(std::string& text) {
  switch (ReadTag()) {
    case tagShortString:
      ReadShortText(text);
      return;
    case tagLongString: {
      unsigned char bytes[4];
      ReadBytes(bytes, 4);
      const auto length = static_cast<std::int32_t>(DecodeFixed32(bytes));
      // The stored length is signed here, so 0xFFFFFFFF reads as -1 and is refused before any text
      // is sized.
      if (length < 0) RaiseBadValue();
      ReadTextOfLength(text, static_cast<std::uint32_t>(length));
      return;
    }
    default:
      RaiseBadValue();
  }
}

std::string TReader::ReadStringValue() {
  std::string text;
  ReadStringValue(text);
  return text;
}

void TReader::ReadIdentValue(std::string& text) {
  switch (ReadTag()) {
    case tagIdent:
      ReadShortText(text);
      return;
    case tagFalse:
      text = "False";
      return;
    case tagTrue:
      text = "True";
      return;
    case tagNil:
      text = "nil";
      return;
    default:
      RaiseBadValue();
  }
}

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

// The prefix is optional and known by its four high bits all being set: 0xF2 gives flags 2, while
// 0x05 is left unread for the caller. child_position is written only when its flag is set and
// otherwise keeps the caller's value.
void TReader::ReadObjectPrefix(std::uint8_t& flags, std::int32_t& child_position) {
  flags = 0;
  if ((PeekTag() & 0xF0) != 0xF0) return;
  flags = ReadTag() & 0x0F;
  if ((flags & ChildPositionFlag) != 0) child_position = ReadIntValue();
}

void TReader::CheckSignature() {
  unsigned char bytes[4];
  ReadBytes(bytes, 4);
  if (DecodeFixed32(bytes) != kSignature) Raise<EReadError>(kInvalidStreamFormat);
}

// Reads and drops the bytes in blocks, 600 as 256, 256 and 88, so a stream that ends early raises.
// A negative count skips nothing.
void TReader::SkipBytes(std::int64_t count) {
  unsigned char scratch[kSkipBlockSize];
  while (count > 0) {
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, kSkipBlockSize));
    ReadBytes(scratch, n);
    count -= n;
  }
}

void TReader::SkipTaggedValue(int depth) {
  // The nesting comes from the data, so the recursion is bounded to keep it from exhausting the
  // stack.
  if (depth > kMaxNestingDepth) RaiseBadValue();
  unsigned char bytes[4];
  switch (ReadTag() & 0x7F) {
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
      ReadBytes(bytes, 4);
      SkipBytes(static_cast<std::int32_t>(DecodeFixed32(bytes)));
      return;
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

// An item is an optional integer, a tagList byte, then pairs of a short-text name and a tagged
// value up to an end-of-list; one more end-of-list closes the collection.
void TReader::SkipCollectionItems(int depth) {
  while (!AtEndOfList()) {
    const std::uint8_t next = PeekTag();
    if (next == tagInt8 || next == tagInt16 || next == tagInt32) SkipTaggedValue(depth);
    ReadTag();  // the item's tagList, not examined
    while (!AtEndOfList()) {
      SkipBytes(ReadTag());
      SkipTaggedValue(depth);
    }
    ReadEndOfList();
  }
  ReadEndOfList();
}

}  // namespace lintark
