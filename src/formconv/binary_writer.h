// BinaryFormWriter: encodes the pieces of a binary form stream (signature, object prefix, names,
// tagged values) into a TWriter, in the encoding that TReader decodes. Each number and string
// takes the smallest kind that holds it, as the form designer stores it.
#ifndef LINTARK_FORMCONV_BINARY_WRITER_H_
#define LINTARK_FORMCONV_BINARY_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formconv/binary_format.h"
#include "formconv/filer.h"
#include "number/extended.h"

namespace lintark {

/// The most bytes a one-byte length counts: the longest name or short string.
inline constexpr std::size_t kLongestShortText = 255;

class BinaryFormWriter {
 public:
  /// Writes through `writer` (not owned); the owner flushes it.
  explicit BinaryFormWriter(TWriter& writer) : writer_(writer) {}

  /// "TPF0".
  void WriteSignature();
  /// A prefix byte when `flags` or `child_position` call for one (ChildPositionFlag is set
  /// here), then the position, the class name and the object name. A class name whose length
  /// byte would read as a prefix gets a prefix byte without flags.
  void WriteObjectStart(std::uint8_t flags, std::optional<std::int32_t> child_position,
                        std::string_view class_name, std::string_view object_name);
  /// A one-byte length and the bytes; `text` holds at most 255 bytes.
  void WriteShortText(std::string_view text);
  /// A tag without payload: tagEndOfList, tagList, tagCollection, tagFalse, tagTrue, tagNil.
  void WriteTag(ValueTag tag);
  /// tagInt8, tagInt16 or tagInt32, whichever is the smallest to hold `value`, else tagInt64.
  void WriteInteger(std::int64_t value);
  /// A tagFloat80 value: the 10 stored bytes of `value`.
  void WriteExtended(const Extended& value);
  /// A tagSingle value: the bits of an IEEE single.
  void WriteSingle(std::uint32_t ieee_bits);
  /// A tagDate value: the bits of an IEEE double.
  void WriteDate(std::uint64_t ieee_bits);
  /// A tagCurrency value: a signed count of 1/10000.
  void WriteCurrency(std::int64_t units);
  /// A tagIdent value.
  void WriteIdent(std::string_view name);
  /// A string of code units. Without `wide`, every unit is a byte: tagShortString up to 255
  /// bytes, else tagLongString. With `wide`, tagUTF8String when its UTF-8 form is shorter than
  /// its UTF-16 form, else tagWString.
  void WriteString(std::u16string_view units, bool wide);
  /// An 8-bit string: tagShortString up to 255 bytes, else tagLongString.
  void WriteString(std::string_view bytes);
  /// A string that is an item of a list, such as a line of a string list: as WriteString, but
  /// a wide one is tagUTF8String whatever its length (tagWString only for an unpaired
  /// surrogate, which UTF-8 cannot hold). The designer stores list lines so.
  void WriteListString(std::u16string_view units, bool wide);
  /// A set of member names (each at most 255 bytes), ended by the empty name.
  void WriteSetStart() { WriteTag(tagSet); }
  void WriteSetEnd() { WriteShortText({}); }
  /// A tagBinary value.
  void WriteBinary(std::string_view bytes);

 private:
  /// One raw byte.
  void WriteByte(std::uint8_t byte) { writer_.AppendBytes(&byte, 1); }
  /// The 4-byte length behind the tag of a binary, long string or wide string value.
  void WriteCount(std::size_t count);
  /// `tag` and the 8 little-endian bytes of `bits`.
  void WriteEightBytes(ValueTag tag, std::uint64_t bits);
  /// WriteString, or with `utf8_whatever_its_length` WriteListString.
  void WriteStringOfKind(std::u16string_view units, bool wide, bool utf8_whatever_its_length);
  /// A tagShortString or tagLongString value of the units, each taken as one byte.
  void WriteByteString(std::u16string_view units);
  /// A tagUTF8String value of `bytes`.
  void WriteUtf8String(std::string_view bytes);
  /// A tagWString value: the units as 2 little-endian bytes each.
  void WriteWideString(std::u16string_view units);

  TWriter& writer_;
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_BINARY_WRITER_H_
