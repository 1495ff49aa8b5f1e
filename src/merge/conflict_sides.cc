#include "merge/conflict_sides.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formtree/object_matching.h"
#include "formtree/sequence_merge.h"
#include "formtree/tree_values.h"
#include "merge/property_merge.h"

namespace lintark {
namespace {

using Names = std::unordered_set<std::string>;

// A collection item's key: its order and its properties' names and texts.
std::string ItemKey(const CollectionItem& item) {
  std::string key = item.order.value_or("");
  for (const Property& property : item.properties) {
    key.append("\n").append(property.name).append("=").append(property.value.Text());
  }
  return key;
}

// The pieces of a list or collection merged as a sequence: a stretch changed on one side is
// taken from it, and one both sides changed differently is settled to `side` (ours' pieces,
// theirs', or ours' and then theirs').
template <typename Piece>
std::vector<Piece> SettledSequence(const std::vector<Piece>& ours,
                                   const std::vector<Piece>& theirs,
                                   const std::vector<std::string> (&keys)[3], ConflictSide side) {
  SequenceKeys sequences[3];
  for (std::size_t v = 0; v < 3; ++v) {
    for (const std::string& key : keys[v]) sequences[v].push_back(key);
  }
  std::vector<Piece> pieces;
  auto take = [&](const std::vector<Piece>& from, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) pieces.push_back(from[i]);
  };
  for (const MergeChunk& chunk : MergeSequences(sequences[0], sequences[1], sequences[2])) {
    const ChunkOutcome outcome =
        chunk.stable ? ChunkOutcome::kOurs
                     : ResolveChunk(chunk, sequences[0], sequences[1], sequences[2]);
    const bool ours_part = outcome == ChunkOutcome::kOurs ||
                           (outcome == ChunkOutcome::kConflict && side != ConflictSide::kTheirs);
    const bool theirs_part = outcome == ChunkOutcome::kTheirs ||
                             (outcome == ChunkOutcome::kConflict && side != ConflictSide::kOurs);
    if (ours_part) take(ours, chunk.ours_begin, chunk.ours_end);
    if (theirs_part) take(theirs, chunk.theirs_begin, chunk.theirs_end);
  }
  return pieces;
}

std::vector<std::string> ElementKeys(const std::vector<Value>& elements) {
  return TextsOf(elements);
}

std::vector<std::string> ItemKeys(const std::vector<CollectionItem>& items) {
  std::vector<std::string> keys;
  for (const CollectionItem& item : items) keys.push_back(ItemKey(item));
  return keys;
}

// A list or collection both sides hold, settled piece by piece; a result that is one side's
// value keeps that side's property as it is. Nullopt for values of one piece.
std::optional<Property> SettledPieces(const Property* base, const Property& ours,
                                      const Property& theirs, ConflictSide side) {
  const Value::Kind kind = ours.value.kind;
  if (kind == Value::Kind::kAtom || theirs.value.kind != kind) return std::nullopt;
  if (base != nullptr && base->value.kind != kind) base = nullptr;
  Property settled = ours;
  settled.source.clear();
  std::string text;
  if (kind == Value::Kind::kList) {
    static const std::vector<Value> kNone;
    const std::vector<Value>& base_elements = base != nullptr ? base->value.elements() : kNone;
    const std::vector<std::string> keys[3] = {
        ElementKeys(base_elements), ElementKeys(ours.value.elements()),
        ElementKeys(theirs.value.elements())};
    std::vector<Value> elements = SettledSequence(ours.value.elements(),
                                                  theirs.value.elements(), keys, side);
    for (Value& element : elements) element.source.clear();
    settled.value = ListValue(std::move(elements));
  } else {
    static const std::vector<CollectionItem> kNone;
    const std::vector<CollectionItem>& base_items = base != nullptr ? base->value.items() : kNone;
    const std::vector<std::string> keys[3] = {ItemKeys(base_items), ItemKeys(ours.value.items()),
                                              ItemKeys(theirs.value.items())};
    std::vector<CollectionItem> items =
        SettledSequence(ours.value.items(), theirs.value.items(), keys, side);
    for (CollectionItem& item : items) {
      item.source.clear();
      ForgetSources(item.properties);
    }
    settled.value = CollectionValue(std::move(items));
  }
  if (SameValue(settled.value, ours.value)) return ours;
  if (SameValue(settled.value, theirs.value)) return theirs;
  return settled;
}

// A node taken from a conflict is made to fit the form as the merge fits its other nodes: its
// lines end with the form's line end, also where more followed it on its line.
void EndLines(Property& property, std::string_view line_end) {
  FitSource(property.source, SourceFit{0, true, line_end});
}

void EndLines(Object& object, std::string_view line_end) {
  FitSource(object.source_heading, SourceFit{0, true, line_end});
  FitSource(object.source_end, SourceFit{0, true, line_end});
  for (Property& property : object.properties) EndLines(property, line_end);
  for (Object& child : object.children) EndLines(child, line_end);
}

class Settler {
 public:
  Settler(ConflictSide side, Names names, std::string line_end)
      : side_(side), names_(std::move(names)), line_end_(std::move(line_end)) {}

  Object Settle(const MergedObject& merged) {
    Object object = merged.heading;
    object.properties.clear();
    object.children.clear();
    for (const MergedProperty& property : merged.properties) {
      if (property.conflict) {
        SettleProperty(*property.conflict, object.properties);
      } else {
        object.properties.push_back(property.property);
      }
    }
    for (const MergedChild& child : merged.children) {
      if (child.conflict) {
        SettleChild(*child.conflict, object.children);
      } else {
        object.children.push_back(Settle(child.object));
      }
    }
    return object;
  }

 private:
  // All of a conflict's alternatives are the one property of one name, or none.
  void SettleProperty(const Alternatives<Property>& conflict, std::vector<Property>& out) {
    const Property* base = conflict.base.empty() ? nullptr : &conflict.base.front();
    const Property* ours = conflict.ours.empty() ? nullptr : &conflict.ours.front();
    const Property* theirs = conflict.theirs.empty() ? nullptr : &conflict.theirs.front();
    if (ours != nullptr && theirs != nullptr) {
      if (std::optional<Property> pieces = SettledPieces(base, *ours, *theirs, side_)) {
        out.push_back(std::move(*pieces));
        EndLines(out.back(), line_end_);
        return;
      }
    }
    const Property* taken = side_ == ConflictSide::kTheirs ? theirs : ours;
    if (side_ == ConflictSide::kUnion && taken == nullptr) taken = theirs;
    if (taken == nullptr) return;
    out.push_back(*taken);
    EndLines(out.back(), line_end_);
  }

  void SettleChild(const Alternatives<Object>& conflict, std::vector<Object>& out) {
    if (side_ != ConflictSide::kUnion) {
      const auto& taken = side_ == ConflictSide::kOurs ? conflict.ours : conflict.theirs;
      for (const Object& object : taken) Take(object, out);
      return;
    }
    for (const Object& object : conflict.ours) Take(object, out);
    for (const Object& object : conflict.theirs) {
      std::optional<Object> kept = WithoutNamesHeld(object);
      if (kept) Take(std::move(*kept), out);
    }
  }

  void Take(Object object, std::vector<Object>& out) {
    EndLines(object, line_end_);
    out.push_back(std::move(object));
  }

  // Theirs' object as far as its names are new to the form: nothing when its own name is
  // held already, else without the children whose names are.
  std::optional<Object> WithoutNamesHeld(const Object& object) {
    if (!object.name.empty() && names_.contains(NameKey(object.name))) return std::nullopt;
    Object kept = object;
    kept.children.clear();
    if (!object.name.empty()) names_.insert(NameKey(object.name));
    for (const Object& child : object.children) {
      std::optional<Object> kept_child = WithoutNamesHeld(child);
      if (kept_child) kept.children.push_back(std::move(*kept_child));
    }
    return kept;
  }

  ConflictSide side_;
  Names names_;
  std::string line_end_;
};

FormTree TreeOf(const MergedForm& merged, Object root) {
  FormTree tree;
  tree.storage = merged.storage;
  tree.resource_header = merged.resource_header;
  tree.line_end = merged.line_end;
  tree.trailing = merged.trailing;
  tree.buffers = merged.buffers;
  tree.root = std::move(root);
  return tree;
}

}  // namespace

FormTree SettledFormTree(const MergedForm& merged, ConflictSide side) {
  if (merged.root.conflict) {
    const auto& taken = side == ConflictSide::kTheirs ? merged.root.conflict->theirs
                                                      : merged.root.conflict->ours;
    return TreeOf(merged, taken.empty() ? Object{} : taken.front());
  }
  Names names;
  if (side == ConflictSide::kUnion) {
    // Theirs' objects join only under names the form settled to ours does not hold.
    CollectNameKeys(Settler(ConflictSide::kOurs, {}, merged.line_end).Settle(merged.root.object),
                 names);
  }
  return TreeOf(merged, Settler(side, std::move(names), merged.line_end).Settle(merged.root.object));
}

}  // namespace lintark
