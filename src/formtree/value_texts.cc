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

// The kind of an atom as the text writer tells it: its tag without the top bit, or kNull for
// the tag 0 alone, a property's empty value; -1 for a list or a collection.
constexpr int kNull = 0x100;
int AtomKind(const Value& value) {
  if (value.kind != Value::Kind::kAtom || value.binary.empty()) return -1;
  const auto tag = static_cast<std::uint8_t>(value.binary[0]);
  return tag == tagEndOfList ? kNull : tag & 0x7F;
}

}  // namespace

bool IsStringValue(const Value& value) {
  const int tag = AtomKind(value);
  return tag == tagShortString || tag == tagLongString || tag == tagWString ||
         tag == tagUTF8String;
}

bool IsBinaryValue(const Value& value) { return AtomKind(value) == tagBinary; }

bool MayBeName(const Value& value) {
  if (value.binary.empty()) return true;
  switch (AtomKind(value)) {
    case kNull:
    case tagIdent:
    case tagFalse:
    case tagTrue:
    case tagNil:
      return true;
    default:
      return false;
  }
}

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
