#include "formtree/value_texts.h"

#include "base/byte_order.h"
#include "base/memory_stream.h"
#include "formconv/binary_format.h"
#include "formconv/text_writer.h"
#include "formtree/form_tree.h"
#include "formtree/view_stream.h"

namespace lintark {

std::string ValueTextOfBinary(std::string_view binary) {
  ViewStream input(binary);
  TMemoryStream output;
  ConvertBinaryValue(input, output);
  return output.Data();
}

std::string Value::Text() const { return ValueTextOfBinary(binary); }

namespace {

// The kind of an atom as the text writer tells it: by its tag without the top bit. The tag of
// a property's empty value, Null, has no kind.
std::uint8_t AtomTag(const Value& value) {
  if (value.kind != Value::Kind::kAtom || value.binary.empty()) return tagEndOfList;
  return static_cast<std::uint8_t>(value.binary[0]) == tagEndOfList
             ? tagEndOfList
             : static_cast<std::uint8_t>(value.binary[0] & 0x7F);
}

}  // namespace

bool IsStringValue(const Value& value) {
  const std::uint8_t tag = AtomTag(value);
  return tag == tagShortString || tag == tagLongString || tag == tagWString ||
         tag == tagUTF8String;
}

bool IsBinaryValue(const Value& value) { return AtomTag(value) == tagBinary; }

std::size_t BinaryByteCount(const Value& value) {
  // The tag, the 32-bit count, the bytes.
  constexpr std::size_t kCountEnd = 5;
  if (!IsBinaryValue(value) || value.binary.size() < kCountEnd) return 0;
  return DecodeFixed32(reinterpret_cast<const unsigned char*>(value.binary.data()) + 1);
}

bool SameValue(const Value& a, const Value& b) {
  if (a.binary == b.binary) return true;
  // Binary data is written byte by byte: other bytes are another text. Its text may be many
  // megabytes (a picture), so it is not made for this.
  if (IsBinaryValue(a) && IsBinaryValue(b)) return false;
  return a.Text() == b.Text();
}

bool SameProperties(const std::vector<Property>& first, const std::vector<Property>& second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].name != second[i].name || !SameValue(first[i].value, second[i].value)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> TextsOf(const std::vector<Value>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Value& value : values) texts.push_back(value.Text());
  return texts;
}

}  // namespace lintark
