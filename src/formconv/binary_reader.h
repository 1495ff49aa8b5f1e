// The binary form reader: TReader, the buffered reader on TFiler (filer.h) that decodes the
// tagged byte format of a binary form stream (binary_format.h). The reader never interprets
// names or values; it decodes the encoding, fails with a fixed message when the bytes do not fit
// it, and skips a value it was not expected to meet.
//
// Every byte comes from the stream in requests of the whole buffer; look-ahead only moves the
// buffer position back by one. The hot operations are inline and touch the stream only when the
// buffer runs empty.
#ifndef LINTARK_FORMCONV_BINARY_READER_H_
#define LINTARK_FORMCONV_BINARY_READER_H_

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_order.h"
#include "base/stream.h"
#include "formconv/binary_format.h"
#include "formconv/filer.h"
#include "number/extended.h"

namespace lintark {

/// The buffered reader of a binary form stream.
class TReader : public TFiler {
 public:
  /// Reads from `stream` (not owned) in requests of `buffer_size` bytes.
  TReader(TStream& stream, std::int32_t buffer_size) : TFiler(stream, buffer_size, kBufferSlack) {
    // Only the slack is cleared: the buffer itself is filled before any of it is read.
    std::memset(buffer_.get() + buffer_size, 0, static_cast<std::size_t>(kBufferSlack));
  }
  /// Moves the stream back over the buffered bytes that were not consumed.
  ~TReader() override;

  /// Copies `count` (0 or more) raw bytes into `destination`, refilling as often as needed.
  /// Raises EReadError "Stream-Read-Fehler" when the data ends first.
  void ReadBytes(void* destination, std::int32_t count) {
    assert(count >= 0);
    if (count <= buffer_end_ - buffer_pos_) {
      std::memcpy(destination, buffer_.get() + buffer_pos_, static_cast<std::size_t>(count));
      buffer_pos_ += count;
      return;
    }
    ReadBytesAcrossRefills(static_cast<unsigned char*>(destination), count);
  }

  /// Consumes and returns the next byte.
  std::uint8_t ReadTag() {
    if (buffer_pos_ == buffer_end_) RefillBuffer();
    return buffer_[buffer_pos_++];
  }

  /// Returns the next byte without consuming it.
  std::uint8_t PeekTag() {
    const std::uint8_t tag = ReadTag();
    --buffer_pos_;
    return tag;
  }

  /// True when the next byte is tagEndOfList; consumes nothing.
  bool AtEndOfList() { return PeekTag() == tagEndOfList; }

  /// Consumes `tag`. Any other value is skipped whole, then EReadError "Ungültiger Wert der
  /// Eigenschaft" is raised ("Stream-Read-Fehler" if the skip runs out of data).
  void ExpectTag(std::uint8_t tag);
  /// ExpectTag with tagEndOfList.
  void ReadEndOfList() {
    if (buffer_pos_ < buffer_end_ && buffer_[buffer_pos_] == tagEndOfList) {
      ++buffer_pos_;
      return;
    }
    ExpectTag(tagEndOfList);
  }

  /// Reads a tagInt8, tagInt16 or tagInt32 value; any other tag fails (bad value), consumed.
  std::int32_t ReadIntValue() {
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
  /// Reads a tagInt8, tagInt16, tagInt32 or tagInt64 value; other tags fail (bad value).
  std::int64_t ReadInt64Value();
  /// Reads a tagFloat80 value, a tagSingle or tagDate value widened exactly, or an integer
  /// value converted exactly; other tags fail.
  Extended ReadFloatValue();
  /// Reads a tagCurrency value: its signed count of 1/10000; other tags fail (bad value).
  std::int64_t ReadCurrencyValue();
  /// Reads a tagShortString or tagLongString value into `text`, reusing its storage; other
  /// tags fail (bad value), consumed. A negative long length fails the same way.
  void ReadStringValue(std::string& text);
  /// The same, as a new string.
  std::string ReadStringValue();
  /// Reads a tagWString value, or a tagUTF8String value decoded, as UTF-16 code units into
  /// `units`. Other tags, negative counts and invalid UTF-8 fail (bad value).
  void ReadWideStringValue(std::u16string& units);
  /// Reads tagIdent (its short text), tagFalse, tagTrue or tagNil ("False", "True", "nil").
  void ReadIdentValue(std::string& text);
  /// The same, as a new string.
  std::string ReadIdentValue();
  /// Reads a one-byte length and that many bytes into `text`; no tag.
  void ReadShortText(std::string& text);
  /// The same, as a new string.
  std::string ReadShortText();
  /// ReadShortText without a copy where it can: the view is into the buffer, or into storage
  /// of the reader's own, and stays valid until the next read.
  std::string_view ReadShortTextView() {
    // 256 bytes hold any length byte and text, so the whole text is in the buffer.
    if (buffer_end_ - buffer_pos_ > 256) {
      const std::uint8_t length = buffer_[buffer_pos_];
      const char* text = reinterpret_cast<const char*>(buffer_.get()) + buffer_pos_ + 1;
      buffer_pos_ += 1 + length;
      return std::string_view(text, length);
    }
    ReadShortText(scratch_);
    return scratch_;
  }
  /// ReadStringValue with a view as ReadShortTextView gives one, valid until the next read.
  std::string_view ReadStringValueView();
  /// ReadIdentValue with a view as ReadShortTextView gives one, valid until the next read.
  std::string_view ReadIdentValueView() {
    switch (ReadTag()) {
      case tagIdent:
        return ReadShortTextView();
      case tagFalse:
        return "False";
      case tagTrue:
        return "True";
      case tagNil:
        return "nil";
      default:
        RaiseBadValue();
    }
  }

  /// Reads the 4-byte length stored after the tag of a binary, long string or wide string
  /// value, as a signed number; no tag.
  std::int32_t ReadCount();

  /// How many bytes the buffer holds that have not been consumed.
  std::int32_t BufferedBytes() const { return buffer_end_ - buffer_pos_; }
  /// The bytes behind the buffered ones that may be read too, though they hold nothing of the
  /// stream: a caller may copy a short text from the buffer in one block of this size.
  static constexpr std::int32_t kBufferSlack = 64;
  /// The buffered bytes from the next one on (BufferedBytes() of them, and kBufferSlack more that
  /// may be read), nothing consumed; they stay valid until the next read.
  const unsigned char* BufferedData() const { return buffer_.get() + buffer_pos_; }
  /// Consumes `count` of the buffered bytes (at most BufferedBytes()).
  void SkipBuffered(std::int32_t count) {
    assert(count >= 0 && count <= BufferedBytes());
    buffer_pos_ += count;
  }
  /// The next `count` bytes in place when the buffer holds them all, consumed; nullptr, with
  /// nothing consumed, when it does not. They stay valid until the next read.
  const unsigned char* ReadInPlace(std::int32_t count) {
    if (buffer_end_ - buffer_pos_ < count) return nullptr;
    const unsigned char* bytes = buffer_.get() + buffer_pos_;
    buffer_pos_ += count;
    return bytes;
  }

  /// Consumes an optional object prefix byte (0xF0 to 0xFF): `flags` gets its low four bits
  /// (0 without a prefix); with ChildPositionFlag `child_position` gets ReadIntValue, else it
  /// stays as passed.
  void ReadObjectPrefix(std::uint8_t& flags, std::int32_t& child_position);

  /// Consumes 4 bytes; raises EReadError "Ungültiges Stream-Format" unless they are "TPF0".
  void CheckSignature();

  /// Consumes one whole value of any tag; a tag outside the format is consumed alone. Fails
  /// when the data ends, and with the bad value on nesting deeper than kMaxNestingDepth or a
  /// negative wide or UTF-8 string count.
  void SkipTaggedValue() { SkipTaggedValue(0); }

 private:
  /// Raises EReadError "Ungültiger Wert der Eigenschaft".
  [[noreturn]] static void RaiseBadValue();
  /// Fills the buffer with one request; raises EReadError "Stream-Read-Fehler" at the end.
  void RefillBuffer();
  /// ReadBytes for more bytes than the buffer holds.
  void ReadBytesAcrossRefills(unsigned char* destination, std::int32_t count);
  /// Reads `length` bytes into `text`, growing it only as the bytes arrive.
  void ReadTextOfLength(std::string& text, std::uint32_t length);
  /// Reads `count` little-endian code units into `units`, growing it as they arrive.
  void ReadWideUnits(std::u16string& units, std::uint32_t count);
  /// Reads `byte_count` bytes of UTF-8 and decodes them into `units`; invalid UTF-8 fails.
  void ReadUtf8Units(std::u16string& units, std::uint32_t byte_count);
  /// Consumes `count` bytes (none for 0 or less).
  void SkipBytes(std::int64_t count);
  /// SkipTaggedValue within `depth` enclosing lists and collections.
  void SkipTaggedValue(int depth);
  /// Consumes the items of a collection and its end, after its tag.
  void SkipCollectionItems(int depth);

  std::string scratch_;
  std::int32_t buffer_pos_ = 0;
  std::int32_t buffer_end_ = 0;
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_BINARY_READER_H_
