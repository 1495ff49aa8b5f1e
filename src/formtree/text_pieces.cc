#include "formtree/text_pieces.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/text_reader.h"
#include "formtree/view_stream.h"

namespace lintark {
namespace {

// Walks the pieces the text reader reports, making the nodes of the tree as it meets them, and
// gives them their sources and lines. The nodes on the stack stay in place: a node's container
// grows only while the node itself is above it on the stack.
class PieceCutter : public TextFormObserver {
 public:
  PieceCutter(std::string_view text, Object& root) : text_(text), root_(root) {}

  void Begin(TextFormPiece piece, std::int64_t offset, std::int32_t line) override;
  void End(TextFormPiece piece, std::int64_t offset) override;

  std::string_view Rest() const { return text_.substr(cursor_); }

 private:
  struct Frame {
    TextFormPiece piece;
    void* node;                // Object, Property, Value (list, collection, element), CollectionItem
    std::size_t start;         // where the node's piece starts
  };

  // Where a piece whose last token ends at `offset` ends: over blanks and the line end, when
  // nothing else follows on the line.
  std::size_t PieceEnd(std::int64_t offset) const;
  std::string_view Cut(std::size_t start, std::size_t end) const {
    return text_.substr(start, end - start);
  }
  // The value that a list, a collection or an element begins in.
  Value& CurrentValue();
  std::vector<Property>& CurrentProperties();

  std::string_view text_;
  Object& root_;
  std::size_t cursor_ = 0;
  std::vector<Frame> stack_;
};

std::size_t PieceCutter::PieceEnd(std::int64_t offset) const {
  const auto last = static_cast<std::size_t>(offset);
  std::size_t p = last;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t')) ++p;
  if (p == text_.size()) return p;
  // CR LF, LF and a CR alone each end a line.
  if (text_[p] == '\r' && p + 1 < text_.size() && text_[p + 1] == '\n') return p + 2;
  if (text_[p] == '\n' || text_[p] == '\r') return p + 1;
  return last;
}

Value& PieceCutter::CurrentValue() {
  Frame& top = stack_.back();
  if (top.piece == TextFormPiece::kProperty) return static_cast<Property*>(top.node)->value;
  assert(top.piece == TextFormPiece::kElement);
  return *static_cast<Value*>(top.node);
}

std::vector<Property>& PieceCutter::CurrentProperties() {
  Frame& top = stack_.back();
  if (top.piece == TextFormPiece::kItem) return static_cast<CollectionItem*>(top.node)->properties;
  assert(top.piece == TextFormPiece::kObject);
  return static_cast<Object*>(top.node)->properties;
}

void PieceCutter::Begin(TextFormPiece piece, std::int64_t offset, std::int32_t line) {
  switch (piece) {
    case TextFormPiece::kObject: {
      Object* object = &root_;
      if (!stack_.empty()) {
        Frame& parent = stack_.back();
        object = &static_cast<Object*>(parent.node)->children.emplace_back();
      }
      object->line = line;
      stack_.push_back({piece, object, cursor_});
      return;
    }
    case TextFormPiece::kProperty: {
      Property& property = CurrentProperties().emplace_back();
      property.line = line;
      stack_.push_back({piece, &property, cursor_});
      return;
    }
    case TextFormPiece::kList:
    case TextFormPiece::kCollection: {
      Value& value = CurrentValue();
      value.kind = piece == TextFormPiece::kList ? Value::Kind::kList : Value::Kind::kCollection;
      // The opening symbol is one byte.
      cursor_ = PieceEnd(offset + 1);
      stack_.push_back({piece, &value, cursor_});
      return;
    }
    case TextFormPiece::kElement: {
      Value& element = static_cast<Value*>(stack_.back().node)->mutable_elements().emplace_back();
      stack_.push_back({piece, &element, cursor_});
      return;
    }
    case TextFormPiece::kItem: {
      CollectionItem& item = static_cast<Value*>(stack_.back().node)->mutable_items().emplace_back();
      stack_.push_back({piece, &item, cursor_});
      return;
    }
    case TextFormPiece::kHeading:
      break;
  }
  assert(false);
}

void PieceCutter::End(TextFormPiece piece, std::int64_t offset) {
  const std::size_t end = PieceEnd(offset);
  Frame& top = stack_.back();
  const std::string_view cut = Cut(piece == TextFormPiece::kObject ? cursor_ : top.start, end);
  switch (piece) {
    case TextFormPiece::kHeading:
      // An item's heading piece is "item" and its order, which the binary form gives the item.
      if (top.piece == TextFormPiece::kObject) {
        static_cast<Object*>(top.node)->source_heading = NodeBytes::ViewOf(cut);
      }
      cursor_ = end;
      return;  // the object or item stays open
    case TextFormPiece::kObject: {
      // Nothing points into an ended node's containers any more: each is cut to its size.
      Object& object = *static_cast<Object*>(top.node);
      object.source_end = NodeBytes::ViewOf(cut);
      object.properties.shrink_to_fit();
      object.children.shrink_to_fit();
      break;
    }
    case TextFormPiece::kProperty:
      static_cast<Property*>(top.node)->source = NodeBytes::ViewOf(cut);
      break;
    case TextFormPiece::kElement:
      static_cast<Value*>(top.node)->source = NodeBytes::ViewOf(cut);
      break;
    case TextFormPiece::kItem:
      static_cast<CollectionItem*>(top.node)->source = NodeBytes::ViewOf(cut);
      static_cast<CollectionItem*>(top.node)->properties.shrink_to_fit();
      break;
    case TextFormPiece::kList:
    case TextFormPiece::kCollection:
      // The closing symbol belongs to the property's piece or the enclosing element's.
      if (piece == TextFormPiece::kList) {
        static_cast<Value*>(top.node)->mutable_elements().shrink_to_fit();
      } else {
        static_cast<Value*>(top.node)->mutable_items().shrink_to_fit();
      }
      stack_.pop_back();
      return;
  }
  cursor_ = end;
  stack_.pop_back();
}

}  // namespace

Object ReadTextPieces(std::string_view text, std::string& binary, std::string& trailing) {
  ViewStream input(text);
  TMemoryStream output;
  Object root;
  PieceCutter cutter(text, root);
  ConvertTextForm(input, output, &cutter);
  binary = output.Data();
  trailing = cutter.Rest();
  return root;
}

}  // namespace lintark
