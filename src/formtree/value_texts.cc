#include "formtree/value_texts.h"

#include <algorithm>
#include <cassert>

#include "base/memory_stream.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AssignPropertyTexts(std::vector<Property>& target, const std::vector<Property>& canonical);

void AssignTexts(Value& target, const Value& canonical) {
  assert(target.elements.size() == canonical.elements.size());
  assert(target.items.size() == canonical.items.size());
  for (std::size_t i = 0; i < target.elements.size(); ++i) {
    target.elements[i].text = ValueTextOfPiece(canonical.elements[i].source, false);
    AssignTexts(target.elements[i], canonical.elements[i]);
  }
  for (std::size_t i = 0; i < target.items.size(); ++i) {
    // "item [3]": the order stands in brackets behind the word on the item's first line.
    const std::string_view piece = canonical.items[i].source;
    const std::size_t word = piece.find_first_not_of(' ');
    const std::size_t line_end = piece.find(kLineEnd);
    const std::string_view first_line = piece.substr(word, line_end - word);
    if (first_line.size() > 6 && first_line.substr(4, 2) == " [") {
      target.items[i].order = std::string(first_line.substr(6, first_line.size() - 7));
    } else {
      target.items[i].order.reset();
    }
    AssignPropertyTexts(target.items[i].properties, canonical.items[i].properties);
  }
}

void AssignPropertyTexts(std::vector<Property>& target, const std::vector<Property>& canonical) {
  assert(target.size() == canonical.size());
  for (std::size_t i = 0; i < target.size(); ++i) {
    target[i].value.text = ValueTextOfPiece(canonical[i].source, true);
    AssignTexts(target[i].value, canonical[i].value);
  }
}

}  // namespace

std::string ValueTextOfPiece(std::string_view piece, bool property) {
  const std::size_t indent = piece.find_first_not_of(' ');
  std::size_t start = indent;
  if (property) start = piece.find(" = ", indent) + 3;
  if (piece.ends_with(kLineEnd)) piece.remove_suffix(kLineEnd.size());
  // The piece stands one level deeper for each level of indentation beyond a root property's.
  const std::size_t deeper = indent >= 2 ? indent - 2 : 0;
  std::string text;
  text.reserve(piece.size() - start);
  std::size_t line_end = piece.find(kLineEnd, start);
  text.append(piece.substr(start, line_end - start));
  while (line_end != std::string_view::npos) {
    const std::size_t line = line_end + kLineEnd.size();
    line_end = piece.find(kLineEnd, line);
    const std::string_view rest = piece.substr(line, line_end - line);
    text.append(kLineEnd);
    text.append(rest.substr(std::min({deeper, rest.find_first_not_of(' '), rest.size()})));
  }
  return text;
}

std::string ValueTextOfBinary(std::string_view binary) {
  // A root object of class "A" without a name, whose only property "X" has the value.
  constexpr std::string_view kStart("TPF0\x01" "A\x00\x01X", 9);
  constexpr std::string_view kTextStart = "object A\r\n  X = ";
  constexpr std::string_view kTextEnd = "\r\nend\r\n";
  std::string form(kStart);
  form += binary;
  form.append(2, '\0');
  TMemoryStream input(form);
  TMemoryStream output;
  ConvertBinaryForm(input, output);
  const std::string& text = output.Data();
  assert(text.starts_with(kTextStart) && text.ends_with(kTextEnd));
  return text.substr(kTextStart.size(), text.size() - kTextStart.size() - kTextEnd.size());
}

void AssignValueTexts(Object& target, const Object& canonical) {
  assert(target.children.size() == canonical.children.size());
  AssignPropertyTexts(target.properties, canonical.properties);
  for (std::size_t i = 0; i < target.children.size(); ++i) {
    AssignValueTexts(target.children[i], canonical.children[i]);
  }
}

}  // namespace lintark
