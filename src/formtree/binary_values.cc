#include "formtree/binary_values.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "base/exceptions.h"
#include "formconv/binary_reader.h"
#include "formtree/heading_flags.h"
#include "formtree/value_texts.h"
#include "formtree/view_stream.h"

namespace lintark {
namespace {

class ValueWalk {
 public:
  // With `build`, the walk makes the nodes it meets.
  ValueWalk(std::string_view form_stream, bool build)
      : bytes_(form_stream), stream_(form_stream), reader_(stream_, kFilerBufferSize), build_(build) {}

  void Signature() { reader_.CheckSignature(); }
  void WalkObject(Object& object);
  std::size_t Offset() const {
    // The reader fetches ahead in blocks, so its unread bytes are subtracted: a stream position of
    // 4096 with 4000 bytes still buffered is offset 96.
    return static_cast<std::size_t>(stream_.Position() - reader_.BufferedBytes());
  }

 private:
  template <class Node>
  Node& Next(std::vector<Node>& nodes, std::size_t index) {
    if (build_) {
      // Forms repeat their shapes: a container first takes the room the last of its kind
      // filled, up to a few dozen nodes.
      if (nodes.empty()) nodes.reserve(std::min<std::size_t>(LastCount<Node>(), 64));
      return nodes.emplace_back();
    }
    if (index >= nodes.size()) Raise<EReadError>(kInvalidStreamFormat);
    return nodes[index];
  }
  // After the last of `count` nodes: the walk's own nodes take no more room than they fill;
  // a tree of the stream's shape has no more than these.
  template <class Node>
  void ExpectAll(std::vector<Node>& nodes, std::size_t count) {
    if (build_) {
      LastCount<Node>() = nodes.size();
      nodes.shrink_to_fit();
    } else if (count != nodes.size()) {
      Raise<EReadError>(kInvalidStreamFormat);
    }
  }
  template <class Node>
  std::size_t& LastCount() {
    if constexpr (std::is_same_v<Node, Object>) return last_counts_[0];
    if constexpr (std::is_same_v<Node, Property>) return last_counts_[1];
    if constexpr (std::is_same_v<Node, Value>) return last_counts_[2];
    return last_counts_[3];
  }
  // Reads a short text: a view of its bytes in the stream.
  NodeBytes ShortTextView() {
    const std::size_t start = Offset() + 1;  // after the length byte
    return NodeBytes::ViewOf(bytes_.substr(start, reader_.ReadShortTextView().size()));
  }
  void WalkProperties(std::vector<Property>& properties);
  void WalkValue(Value& value);

  std::string_view bytes_;
  ViewStream stream_;
  TReader reader_;
  bool build_;
  std::size_t last_counts_[4] = {};  // children, properties, elements, items
};

void ValueWalk::WalkObject(Object& object) {
  const std::size_t start = Offset();
  std::uint8_t flags = 0;
  std::int32_t child_position = 0;
  reader_.ReadObjectPrefix(flags, child_position);
  object.heading = HeadingOfFlags(flags);
  object.child_position.reset();
  if ((flags & ChildPositionFlag) != 0) object.child_position = child_position;
  object.class_name = ShortTextView();
  object.name = ShortTextView();
  object.binary_heading = NodeBytes::ViewOf(bytes_.substr(start, Offset() - start));
  WalkProperties(object.properties);
  std::size_t count = 0;
  while (!reader_.AtEndOfList()) WalkObject(Next(object.children, count++));
  ExpectAll(object.children, count);
  reader_.ReadEndOfList();
}

void ValueWalk::WalkProperties(std::vector<Property>& properties) {
  std::size_t count = 0;
  while (!reader_.AtEndOfList()) {
    Property& property = Next(properties, count++);
    property.name = ShortTextView();
    WalkValue(property.value);
  }
  ExpectAll(properties, count);
  reader_.ReadEndOfList();
}

void ValueWalk::WalkValue(Value& value) {
  const std::size_t start = Offset();
  const std::uint8_t tag = reader_.PeekTag();
  // The kind of a tag is read without its top bit, as the text writer reads it.
  if (tag == tagEndOfList) {
    reader_.ReadTag();  // a property's empty value, Null
  } else if ((tag & 0x7F) == tagList) {
    reader_.ReadTag();
    std::size_t count = 0;
    while (!reader_.AtEndOfList()) WalkValue(Next(value.mutable_elements(), count++));
    ExpectAll(value.mutable_elements(), count);
    reader_.ReadEndOfList();
  } else if ((tag & 0x7F) == tagCollection) {
    reader_.ReadTag();
    std::size_t count = 0;
    while (!reader_.AtEndOfList()) {
      CollectionItem& item = Next(value.mutable_items(), count++);
      const std::uint8_t next = reader_.PeekTag();
      if (next == tagInt8 || next == tagInt16 || next == tagInt32) {
        const std::size_t order = Offset();
        reader_.SkipTaggedValue();
        item.order = ValueTextOfBinary(bytes_.substr(order, Offset() - order));
      } else {
        item.order.reset();
      }
      reader_.ExpectTag(tagList);
      WalkProperties(item.properties);
    }
    ExpectAll(value.mutable_items(), count);
    reader_.ReadEndOfList();
  } else {
    reader_.SkipTaggedValue();
  }
  value.binary = NodeBytes::ViewOf(bytes_.substr(start, Offset() - start));
  if (build_) {
    value.kind = (tag & 0x7F) == tagList         ? Value::Kind::kList
                 : (tag & 0x7F) == tagCollection ? Value::Kind::kCollection
                                                 : Value::Kind::kAtom;
    if (tag == tagEndOfList) value.kind = Value::Kind::kAtom;
  }
}

}  // namespace

std::size_t AssignBinaryValues(std::string_view form_stream, Object& root) {
  ValueWalk walk(form_stream, false);
  walk.Signature();
  walk.WalkObject(root);
  return walk.Offset();
}

std::size_t ReadBinaryValues(std::string_view form_stream, Object& root) {
  ValueWalk walk(form_stream, true);
  walk.Signature();
  walk.WalkObject(root);
  // The length ends with the root's end marker; bytes after it are not looked at.
  return walk.Offset();
}

}  // namespace lintark
