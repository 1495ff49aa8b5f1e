// The binary form stream's format: the one-byte tags of its values, its signature, the object
// prefix byte and its flags, and the nesting that a reader or writer of it accepts. Shared by
// the binary form reader and writer and by the text form writer.
#ifndef LINTARK_FORMCONV_BINARY_FORMAT_H_
#define LINTARK_FORMCONV_BINARY_FORMAT_H_

#include <cstdint>
#include <string_view>

namespace lintark {

/// The one-byte tags that open each value of a binary form stream.
enum ValueTag : std::uint8_t {
  tagEndOfList = 0,
  tagList = 1,
  tagInt8 = 2,
  tagInt16 = 3,
  tagInt32 = 4,
  tagFloat80 = 5,
  tagShortString = 6,
  tagIdent = 7,
  tagFalse = 8,
  tagTrue = 9,
  tagBinary = 10,
  tagSet = 11,
  tagLongString = 12,
  tagNil = 13,
  tagCollection = 14,
  // Kinds stored by later versions of the form designer.
  tagSingle = 15,
  tagCurrency = 16,
  tagDate = 17,
  tagWString = 18,
  tagInt64 = 19,
  tagUTF8String = 20,
};

/// The four bytes that open every binary form stream.
inline constexpr std::string_view kFormSignature = "TPF0";

/// An object prefix byte (0xF0 to 0xFF) has this high nibble; its low nibble holds the flags.
inline constexpr std::uint8_t kObjectPrefixMark = 0xF0;

/// The flags of an object prefix byte.
enum ObjectPrefixFlag : std::uint8_t {
  InheritedFlag = 1,
  ChildPositionFlag = 2,
  InlineFlag = 4,
};

/// How deeply objects, lists and collections may nest; deeper nesting fails with EReadError
/// kNestingTooDeepInStream instead of exhausting the stack. Real forms stay far below it.
inline constexpr int kMaxNestingDepth = 1024;
/// The text reader's words for nesting too deep, without the line a binary form has none of.
inline constexpr std::string_view kNestingTooDeepInStream = "Verschachtelung zu tief";

}  // namespace lintark

#endif  // LINTARK_FORMCONV_BINARY_FORMAT_H_
