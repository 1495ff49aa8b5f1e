#include "formtree/value_texts.h"

#include <cassert>

#include "base/memory_stream.h"
#include "formconv/text_writer.h"
#include "formtree/view_stream.h"

namespace lintark {

std::string ValueTextOfBinary(std::string_view binary) {
  // A root object of class "A" without a name, whose only property "X" has the value.
  constexpr std::string_view kStart("TPF0\x01" "A\x00\x01X", 9);
  constexpr std::string_view kTextStart = "object A\r\n  X = ";
  constexpr std::string_view kTextEnd = "\r\nend\r\n";
  std::string form(kStart);
  form += binary;
  form.append(2, '\0');
  ViewStream input(form);
  TMemoryStream output;
  ConvertBinaryForm(input, output);
  const std::string& text = output.Data();
  assert(text.starts_with(kTextStart) && text.ends_with(kTextEnd));
  return text.substr(kTextStart.size(), text.size() - kTextStart.size() - kTextEnd.size());
}

}  // namespace lintark
