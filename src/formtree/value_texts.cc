#include "formtree/value_texts.h"

#include "base/memory_stream.h"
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

bool SameValue(const Value& a, const Value& b) {
  return a.binary == b.binary || a.Text() == b.Text();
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
