// The form tree: one form as objects, properties and values, each value kept exactly as it is
// stored, so that whatever nobody changed can be written again byte for byte. The merge, the
// change list and the picture work on it; the streaming conversion of --text does not.
//
// A tree is read (ReadFormTree, formtree/tree_reader.h) from a binary form file (resource
// header and binary form stream, or a bare binary form stream) or from a text form, and written
// (WriteFormTree, formtree/tree_writer.h) in either storage kind. Every value keeps its tagged
// bytes (as stored, for a binary form; as the text reader encodes them, for a text form); its
// text, as the text writer writes it, is made from them when asked for. Two values are equal
// when their texts are equal (SameValue), so a binary form and its own text form hold equal
// trees. A text form's nodes also keep their exact source lines.
//
// Names, values and sources are views (NodeBytes) into the bytes the tree was read from, which
// the tree keeps in `buffers`; a node made or changed holds bytes of its own. Nodes copied or
// moved into another tree are only valid while their buffers live: whoever builds a tree of
// another tree's nodes gives it that tree's buffers (KeepBuffersOf), and a node taken out of a
// tree that ends is given bytes of its own first (OwnBytes in formtree/tree_values.h).
//
// The sources of a text form cut it without a gap or an overlap, so that the sources of all its
// nodes, in order, are the file again (see formtree/text_pieces.h): each runs from where the one
// before it ended (blank lines before a node are its own) through the end of its last line. Only
// where the text goes on after a node on the same line (two properties on one line, the ")" or
// ">" behind the last element or item) does the node's source end at its last token instead.
// Whoever changes a node of a text form clears its source (ForgetSources in
// formtree/tree_values.h), and the tree writer writes it anew in the writer's notation.
#ifndef LINTARK_FORMTREE_FORM_TREE_H_
#define LINTARK_FORMTREE_FORM_TREE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formtree/node_bytes.h"

namespace lintark {

/// How a form file stores its form.
enum class StorageKind { kBinary, kText };

/// The word an object's heading begins with (the prefix flags of a binary form).
enum class HeadingKind { kObject, kInherited, kInline };

struct Property;

/// One item of a collection value: "item", an optional order value ("item [3]"), its
/// properties and "end".
struct CollectionItem {
  /// The order value's text, when the item has one.
  std::optional<std::string> order;
  std::vector<Property> properties;
  /// For a text form: the item's exact source lines, "item" line through "end" line (the last
  /// item's without the ">" that follows it). Empty for a binary form.
  NodeBytes source;
};

/// One value.
struct Value {
  enum class Kind {
    kAtom,        // any value that is not a list or a collection
    kList,        // "( … )": the elements in order, each an atom or a list
    kCollection,  // "< item … end >": the items in order
  };
  Value() = default;
  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept = default;
  ~Value();

  Kind kind = Kind::kAtom;
  /// The tagged bytes of the whole value in a binary form stream.
  NodeBytes binary;
  /// For a text form, an element of a list: its exact source lines (the last element's without
  /// the ")" that follows it). Empty otherwise.
  NodeBytes source;

  /// kList: the elements; kCollection: the items; empty for any other value. An atom, as most
  /// values are, holds no room for either.
  const std::vector<Value>& elements() const;
  const std::vector<CollectionItem>& items() const;
  /// The same, to be changed: made when there are none yet.
  std::vector<Value>& mutable_elements();
  std::vector<CollectionItem>& mutable_items();

  /// The value as the text writer writes it for a property of the root object: what follows
  /// "Name = ", lines joined by CR LF, without a last line end; made from `binary` on each call
  /// (formtree/value_texts.cc). Raises the writer's failures for bytes that are not one value.
  std::string Text() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

/// Whether two values are equal: whether their texts are. Equal bytes are equal texts; values
/// of unequal bytes may still be equal (a number stored wider than it needs, a text form's
/// encoding of a binary form's value), so only then are the texts made and compared.
bool SameValue(const Value& a, const Value& b);

/// True when the value is a string of any of the stored kinds: its text begins with a quoted
/// run or a #-code, on the first line or, for a long string, on the second.
bool IsStringValue(const Value& value);

/// True when the value is binary data ("{…}" in the text, every byte in hex).
bool IsBinaryValue(const Value& value);

/// Whether the value's text may be a name: only the stored kinds of a name write one (and a
/// property's empty value, whose text is Null); a number, a string or a set never does.
bool MayBeName(const Value& value);

/// The byte count of binary data: half its text's hex digits.
std::size_t BinaryByteCount(const Value& value);

/// True when the two property sequences hold the same names and values (SameValue) in the
/// same order.
bool SameProperties(const std::vector<Property>& first, const std::vector<Property>& second);

/// The texts of `values`, in order (the keys of a list's elements, each a line).
std::vector<std::string> TextsOf(const std::vector<Value>& values);

/// One property: its name (with dots, as "Font.Height" or "Lines.Strings") and its value.
struct Property {
  NodeBytes name;
  Value value;
  /// For a text form: the property's exact source lines, through its last line end. Empty for
  /// a binary form.
  NodeBytes source;
  /// For a text form: the line of the property's name, counted from 1; 0 for a binary form.
  std::int32_t line = 0;
};

struct Value::Parts {
  std::vector<Value> elements;
  std::vector<CollectionItem> items;
};

inline Value::Value(const Value& other)
    : kind(other.kind),
      binary(other.binary),
      source(other.source),
      parts_(other.parts_ ? std::make_unique<Parts>(*other.parts_) : nullptr) {}
inline Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}
inline Value::~Value() = default;

inline const std::vector<Value>& Value::elements() const {
  static const std::vector<Value> kNone;
  return parts_ ? parts_->elements : kNone;
}
inline const std::vector<CollectionItem>& Value::items() const {
  static const std::vector<CollectionItem> kNone;
  return parts_ ? parts_->items : kNone;
}
inline std::vector<Value>& Value::mutable_elements() {
  if (!parts_) parts_ = std::make_unique<Parts>();
  return parts_->elements;
}
inline std::vector<CollectionItem>& Value::mutable_items() {
  if (!parts_) parts_ = std::make_unique<Parts>();
  return parts_->items;
}

/// One object: its heading, its properties in order and its children in order.
struct Object {
  HeadingKind heading = HeadingKind::kObject;
  /// The object's name; empty for an object without a name.
  NodeBytes name;
  NodeBytes class_name;
  /// The child position of an inherited or inline object, when the heading holds one.
  std::optional<std::int32_t> child_position;
  std::vector<Property> properties;
  std::vector<Object> children;
  /// For a text form: the exact heading line and "end" line, line ends included. Empty for a
  /// binary form.
  NodeBytes source_heading;
  NodeBytes source_end;
  /// For a text form: the line of the heading, counted from 1; 0 for a binary form.
  std::int32_t line = 0;
  /// Added to the first contract: for a binary form, the heading's bytes as stored (prefix,
  /// child position, class name, name), written again as they are while the fields above still
  /// read from them, so that a position stored wider than needed keeps its bytes. For a text
  /// form, as the text reader encodes them.
  NodeBytes binary_heading;
};

/// A whole form file as a tree.
struct FormTree {
  StorageKind storage = StorageKind::kBinary;
  /// A binary form file's resource header as stored; empty for a bare binary form stream and
  /// for a text form.
  std::string resource_header;
  /// A text form's line end ("\r\n", "\n" or a lone "\r"), as its first line has it; "\r\n"
  /// for a binary form and for a text form of one line.
  std::string line_end = "\r\n";
  Object root;
  /// Added to the first contract: the bytes that follow the root's end (of the binary form
  /// stream, or of the root's "end" line), written again only in the tree's own storage kind.
  std::string trailing;
  /// The bytes the nodes' views point into (formtree/node_bytes.h): the file read and, for a
  /// text form, its binary form stream as the text reader encodes it; for a tree whose nodes
  /// were taken from other trees (a merge's), theirs too. Whoever moves nodes into a tree gives
  /// it the buffers of the nodes' trees (KeepBuffersOf).
  std::vector<std::shared_ptr<const std::string>> buffers;
};

/// Adds the buffers of `from` to those of `tree`, whose nodes may now view them.
inline void KeepBuffersOf(FormTree& tree, const FormTree& from) {
  tree.buffers.insert(tree.buffers.end(), from.buffers.begin(), from.buffers.end());
}

}  // namespace lintark

#endif  // LINTARK_FORMTREE_FORM_TREE_H_
