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

constexpr std::string_view kLineEnd = "\r\n";

// Walks the pieces the text reader reports, making the nodes of the tree as it meets them or
// taking those of a tree of the same shape, and gives them their sources or their value texts.
// The nodes on the stack stay in place: a node's container grows only while the node itself is
// above it on the stack.
class PieceCutter : public TextFormObserver {
 public:
  PieceCutter(std::string_view text, Object& root, bool build, bool texts)
      : text_(text), root_(root), build_(build), texts_(texts) {}

  void Begin(TextFormPiece piece, std::int64_t offset, std::int32_t line) override;
  void End(TextFormPiece piece, std::int64_t offset) override;

  std::string_view Rest() const { return text_.substr(cursor_); }

 private:
  struct Frame {
    TextFormPiece piece;
    void* node;                // Object, Property, Value (list, collection, element), CollectionItem
    std::size_t start;         // where the node's piece starts
    std::size_t taken = 0;     // the properties taken from the node, when the tree is walked
    std::size_t taken_below = 0;  // its children, elements or items
  };

  // Where a piece whose last token ends at `offset` ends: over blanks and the line end, when
  // nothing else follows on the line.
  std::size_t PieceEnd(std::int64_t offset) const;
  std::string_view Cut(std::size_t start, std::size_t end) const {
    return text_.substr(start, end - start);
  }
  // The next node of `nodes`: a new one, or the next of those there.
  template <class Node>
  Node& NextOf(std::vector<Node>& nodes, std::size_t& taken) {
    if (build_) return nodes.emplace_back();
    if (taken >= nodes.size()) Raise<EReadError>(kInvalidStreamFormat);
    return nodes[taken++];
  }
  // The value that a list, a collection or an element begins in.
  Value& CurrentValue();
  std::vector<Property>& CurrentProperties();
  // Checks that the node of the top frame has no more nodes below it than were taken.
  void ExpectAllTaken(const Frame& frame) const;

  std::string_view text_;
  Object& root_;
  const bool build_;
  const bool texts_;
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

void PieceCutter::ExpectAllTaken(const Frame& frame) const {
  if (build_) return;
  std::size_t properties = 0;
  std::size_t below = 0;
  switch (frame.piece) {
    case TextFormPiece::kObject:
      properties = static_cast<Object*>(frame.node)->properties.size();
      below = static_cast<Object*>(frame.node)->children.size();
      break;
    case TextFormPiece::kItem:
      properties = static_cast<CollectionItem*>(frame.node)->properties.size();
      break;
    case TextFormPiece::kList:
      below = static_cast<Value*>(frame.node)->elements.size();
      break;
    case TextFormPiece::kCollection:
      below = static_cast<Value*>(frame.node)->items.size();
      break;
    default:
      return;
  }
  if (frame.taken != properties || frame.taken_below != below) {
    Raise<EReadError>(kInvalidStreamFormat);
  }
}

void PieceCutter::Begin(TextFormPiece piece, std::int64_t offset, std::int32_t line) {
  switch (piece) {
    case TextFormPiece::kObject: {
      Object* object = &root_;
      if (!stack_.empty()) {
        Frame& parent = stack_.back();
        object = &NextOf(static_cast<Object*>(parent.node)->children, parent.taken_below);
      }
      if (!texts_) object->line = line;
      stack_.push_back({piece, object, cursor_});
      return;
    }
    case TextFormPiece::kProperty: {
      Property& property = NextOf(CurrentProperties(), stack_.back().taken);
      if (!texts_) property.line = line;
      stack_.push_back({piece, &property, cursor_});
      return;
    }
    case TextFormPiece::kList:
    case TextFormPiece::kCollection: {
      Value& value = CurrentValue();
      const Value::Kind kind =
          piece == TextFormPiece::kList ? Value::Kind::kList : Value::Kind::kCollection;
      if (build_) value.kind = kind;
      if (value.kind != kind) Raise<EReadError>(kInvalidStreamFormat);
      // The opening symbol is one byte.
      cursor_ = PieceEnd(offset + 1);
      stack_.push_back({piece, &value, cursor_});
      return;
    }
    case TextFormPiece::kElement: {
      Frame& list = stack_.back();
      Value& element = NextOf(static_cast<Value*>(list.node)->elements, list.taken_below);
      stack_.push_back({piece, &element, cursor_});
      return;
    }
    case TextFormPiece::kItem: {
      Frame& collection = stack_.back();
      CollectionItem& item = NextOf(static_cast<Value*>(collection.node)->items, collection.taken_below);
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
      if (top.piece == TextFormPiece::kObject) {
        if (!texts_) static_cast<Object*>(top.node)->source_heading = cut;
      } else if (texts_) {
        // "item [3]": the order stands in brackets behind the word.
        std::optional<std::string>& order = static_cast<CollectionItem*>(top.node)->order;
        const std::size_t open = cut.find('[');
        if (open == std::string_view::npos) {
          order.reset();
        } else {
          order = std::string(cut.substr(open + 1, cut.find(']', open) - open - 1));
        }
      }
      cursor_ = end;
      return;  // the object or item stays open
    case TextFormPiece::kObject:
      if (!texts_) static_cast<Object*>(top.node)->source_end = cut;
      break;
    case TextFormPiece::kProperty:
      if (texts_) {
        static_cast<Property*>(top.node)->value.text = ValueTextOfPiece(cut, true);
      } else {
        static_cast<Property*>(top.node)->source = cut;
      }
      break;
    case TextFormPiece::kElement:
      if (texts_) {
        static_cast<Value*>(top.node)->text = ValueTextOfPiece(cut, false);
      } else {
        static_cast<Value*>(top.node)->source = cut;
      }
      break;
    case TextFormPiece::kItem:
      if (!texts_) static_cast<CollectionItem*>(top.node)->source = cut;
      break;
    case TextFormPiece::kList:
    case TextFormPiece::kCollection:
      // The closing symbol belongs to the property's piece or the enclosing element's.
      ExpectAllTaken(top);
      stack_.pop_back();
      return;
  }
  ExpectAllTaken(top);
  cursor_ = end;
  stack_.pop_back();
}

}  // namespace

Object ReadTextPieces(std::string_view text, std::string& binary, std::string& trailing) {
  ViewStream input(text);
  TMemoryStream output;
  Object root;
  PieceCutter cutter(text, root, true, false);
  ConvertTextForm(input, output, &cutter);
  binary = output.Data();
  trailing = cutter.Rest();
  return root;
}

void ReadValueTexts(std::string_view canonical, Object& root, bool build) {
  ViewStream input(canonical);
  DiscardingStream output;
  PieceCutter cutter(canonical, root, build, true);
  ConvertTextForm(input, output, &cutter);
}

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

}  // namespace lintark
