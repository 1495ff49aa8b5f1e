/*
 * Makes values without a form of their own to read. A value's text is wrapped in a small form and
 * goes through the form reader, so it meets the same notation and the same failures as one in a
 * file; lists and collections are instead joined from the `binary` bytes that their parts already
 * hold. Values taken out of a temporary tree lose their sources and get their own bytes before
 * that tree ends.
 */
#include "formtree/tree_values.h"

#include <charconv>
#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_reader.h"
#include "formconv/binary_writer.h"
#include "formconv/text_scanner.h"
#include "formconv/text_writer.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {
namespace {

// The value of the only property of a one-line form whose property value is `value_text`.
Value OnlyValue(std::string_view value_text) {
  std::string form = "object A\r\n  X = ";
  form += value_text;
  form += "\r\nend\r\n";
  FormTree tree = ReadFormTree(form);
  // The text can read well and still not be one value: "1", a line break and "Y = 2" make two
  // properties, and a nested object makes a child.
  if (tree.root.properties.size() != 1 || !tree.root.children.empty()) {
    Raise<EParserError>(kExpectedValue, "1");
  }
  Value value = std::move(tree.root.properties.front().value);
  ForgetSources(value);
  // The tree and the buffers its nodes view end here.
  OwnBytes(value);
  return value;
}

}  // namespace

void OwnBytes(Value& value) {
  value.binary = NodeBytes(value.binary.view());
  value.source = NodeBytes(value.source.view());
  if (!value.elements().empty()) {
    for (Value& element : value.mutable_elements()) OwnBytes(element);
  }
  if (value.items().empty()) return;
  for (CollectionItem& item : value.mutable_items()) {
    item.source = NodeBytes(item.source.view());
    for (Property& property : item.properties) {
      property.source = NodeBytes(property.source.view());
      OwnBytes(property.value);
    }
  }
}

// Calls the overload for values, which comes back here for the items of a collection, so every
// depth is reached. The `binary` bytes stay, and the text is made from them again.
void ForgetSources(std::vector<Property>& properties) {
  for (Property& property : properties) {
    property.source.clear();
    property.line = 0;
    ForgetSources(property.value);
  }
}

void ForgetSources(Value& value) {
  value.source.clear();
  if (!value.elements().empty()) {
    for (Value& element : value.mutable_elements()) ForgetSources(element);
  }
  if (value.items().empty()) return;
  for (CollectionItem& item : value.mutable_items()) {
    item.source.clear();
    ForgetSources(item.properties);
  }
}

void ForgetSources(Object& object) {
  object.source_heading.clear();
  object.source_end.clear();
  object.line = 0;
  ForgetSources(object.properties);
  for (Object& child : object.children) ForgetSources(child);
}

Value ReadValue(std::string_view text) { return OnlyValue(text); }

Value ReadListElement(std::string_view text) {
  std::string list = "(";
  list += text;
  list += ")";
  Value value = OnlyValue(list);
  // "1 2" reads as a list of two elements and an empty text as a list of none; both raise here.
  if (value.elements().size() != 1) Raise<EParserError>(kExpectedValue, "1");
  return std::move(value.mutable_elements().front());
}

Value ListValue(std::vector<Value> elements) {
  Value list;
  list.kind = Value::Kind::kList;
  std::string binary(1, static_cast<char>(tagList));
  // The elements' bytes are joined before the elements are moved into the list below.
  for (const Value& element : elements) binary += element.binary;
  binary.push_back(static_cast<char>(tagEndOfList));
  list.binary = binary;
  list.mutable_elements() = std::move(elements);
  return list;
}

// Each item is written as its order, if it has one, then a list tag, its properties as name and
// value bytes, and an end tag; one more end tag closes the collection.
Value CollectionValue(std::vector<CollectionItem> items) {
  Value collection;
  collection.kind = Value::Kind::kCollection;
  TMemoryStream stream;
  TWriter writer(stream, kFilerBufferSize);
  BinaryFormWriter binary(writer);
  binary.WriteTag(tagCollection);
  for (const CollectionItem& item : items) {
    if (item.order) {
      std::int64_t order = 0;
      const std::string& digits = *item.order;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), order);
      // The whole text must be a number that fits 64 bits: "12x" stops before the x, and an empty
      // text or "+5" does not parse.
      if (error != std::errc() || end != digits.data() + digits.size()) {
        Raise<EParserError>(kExpectedInteger, "1");
      }
      binary.WriteInteger(order);
    }
    binary.WriteTag(tagList);
    for (const Property& property : item.properties) {
      binary.WriteShortText(property.name);
      writer.AppendBytes(property.value.binary.data(),
                         static_cast<std::int32_t>(property.value.binary.size()));
    }
    binary.WriteTag(tagEndOfList);
  }
  binary.WriteTag(tagEndOfList);
  // The writer buffers, so the stream holds all the bytes only after this.
  writer.FlushOutput();
  collection.binary = stream.Data();
  collection.mutable_items() = std::move(items);
  return collection;
}

}  // namespace lintark
