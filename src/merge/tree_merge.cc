#include "merge/tree_merge.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "formtree/object_matching.h"
#include "formtree/sequence_diff.h"
#include "merge/key_order.h"
#include "merge/property_merge.h"

namespace lintark {
namespace {

constexpr std::size_t kBase = 0, kOurs = 1, kTheirs = 2;

// An object's identity across the versions (see IndexVersion): a number, the same in every
// version that holds the object; the base's objects have their places in its form order.
using Key = std::int32_t;
constexpr Key kNoKey = -1;
constexpr Key kRootKey = 0;

std::size_t At(Key key) { return static_cast<std::size_t>(key); }

// One object of one version: where it is and the keys of its children; no object where the
// version does not hold the key.
struct Entry {
  const Object* object = nullptr;
  int depth = 0;  // the root's is 0
  Key parent = kNoKey;
  std::vector<Key> children;
};

using Index = std::vector<Entry>;  // by key
using Names = std::unordered_set<std::string>;
using Keys = std::unordered_set<Key>;

bool SameHeading(const Object& first, const Object& second) {
  return first.heading == second.heading && first.name == second.name &&
         first.class_name == second.class_name && first.child_position == second.child_position;
}

bool SameObject(const Object& first, const Object& second) {
  if (!SameHeading(first, second) || !SameProperties(first.properties, second.properties) ||
      first.children.size() != second.children.size()) {
    return false;
  }
  for (std::size_t i = 0; i < first.children.size(); ++i) {
    if (!SameObject(first.children[i], second.children[i])) return false;
  }
  return true;
}

// The object without its properties and children.
Object HeadingOf(const Object& object) {
  Object heading;
  heading.heading = object.heading;
  heading.name = object.name;
  heading.class_name = object.class_name;
  heading.child_position = object.child_position;
  heading.source_heading = object.source_heading;
  heading.source_end = object.source_end;
  heading.line = object.line;
  return heading;
}

bool IsNameStart(char c) {
  const char lower = AsciiLower(c);
  return (lower >= 'a' && lower <= 'z') || c == '_';
}

bool IsIdentifier(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  for (char c : text) {
    if (!IsNameStart(c) && !IsAsciiDigit(c) && c != '.') return false;
  }
  return true;
}

void CountNames(const Object& object, std::unordered_map<std::string, int>& counts) {
  if (!object.name.empty()) ++counts[NameKey(object.name)];
  for (const Object& child : object.children) CountNames(child, counts);
}

// The names of the components a value names: its identifiers (up to a dot, as in
// "Form2.Action1" or "Table1.Field"), in list elements and collection items too.
void CollectReferences(const Value& value, std::vector<std::string>& names) {
  switch (value.kind) {
    case Value::Kind::kAtom: {
      if (!MayBeName(value)) break;
      const std::string text = value.Text();
      if (IsIdentifier(text)) names.push_back(text.substr(0, text.find('.')));
      break;
    }
    case Value::Kind::kList:
      for (const Value& element : value.elements()) CollectReferences(element, names);
      break;
    case Value::Kind::kCollection:
      for (const CollectionItem& item : value.items()) {
        for (const Property& property : item.properties) CollectReferences(property.value, names);
      }
      break;
  }
}

bool NamesComponent(const Value& value, const std::string& name_key) {
  std::vector<std::string> names;
  CollectReferences(value, names);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return NameKey(name) == name_key; });
}

// The keys of one version's objects: a base object's is its place in the base's form order;
// a side's object paired with a base object has the base object's key. Any other object is
// one the side added: keyed by its name where the side adds that name once (so that what the
// two sides add under one name meets), else below its parent by name and count, or, without a
// name, by its count among its parent's added children without a name.
// The keys of the objects the sides added, by the spelling that makes them meet.
class AddedKeys {
 public:
  explicit AddedKeys(Key first) : next_(first) {}

  Key Of(const std::string& spelling) {
    const auto [found, added] = keys_.try_emplace(spelling, next_);
    if (added) ++next_;
    return found->second;
  }
  Key End() const { return next_; }
  /// The key of a spelling met already; kNoKey for another.
  Key Find(const std::string& spelling) const {
    const auto found = keys_.find(spelling);
    return found == keys_.end() ? kNoKey : found->second;
  }

 private:
  std::unordered_map<std::string, Key> keys_;
  Key next_;
};

// The spelling of the key of a component a side adds under a name it adds once.
std::string AddedNameSpelling(const std::string& name_key) {
  std::string spelling(1, '=');
  return spelling.append(name_key);
}

void IndexVersion(const FlatTree& flat, const std::vector<std::int32_t>* base_of,
                  std::vector<Key>& keys, AddedKeys& added, Index& index) {
  keys.assign(static_cast<std::size_t>(flat.size()), kNoKey);
  std::unordered_set<std::string> added_names;
  std::unordered_map<std::string, int> counts;
  for (std::int32_t i = 0; i < flat.size(); ++i) {
    const FlatObject& object = flat[i];
    Key& key = keys[static_cast<std::size_t>(i)];
    const std::int32_t partner = base_of == nullptr ? i : (*base_of)[static_cast<std::size_t>(i)];
    if (i == 0) {
      key = kRootKey;
    } else if (partner != kNoObject) {
      key = partner;
    } else {
      const std::string parent_key = std::to_string(keys[static_cast<std::size_t>(object.parent)]);
      if (object.object->name.empty()) {
        key = added.Of(parent_key + "/#" + std::to_string(counts[parent_key + "/#"]++));
      } else {
        const std::string name = NameKey(object.object->name);
        if (added_names.insert(name).second) {
          key = added.Of(AddedNameSpelling(name));
        } else {
          key = added.Of(parent_key + "/" + name + "#" + std::to_string(counts[parent_key + "/" + name]++));
        }
      }
    }
  }
  index.resize(std::max(index.size(), static_cast<std::size_t>(added.End())));
  for (std::int32_t i = 0; i < flat.size(); ++i) {
    const FlatObject& object = flat[i];
    Entry& entry = index[At(keys[static_cast<std::size_t>(i)])];
    entry.object = object.object;
    entry.depth = object.depth;
    entry.parent = object.parent == kNoObject ? kNoKey : keys[static_cast<std::size_t>(object.parent)];
    for (std::int32_t child : object.children) entry.children.push_back(keys[static_cast<std::size_t>(child)]);
  }
}

// Where a conflict stands and what it holds: the object of that key in each version named, in
// the children of the object `parent`.
struct Region {
  Key parent = kNoKey;
  Key ours = kNoKey, base = kNoKey, theirs = kNoKey;  // kNoKey where the side holds nothing there
  std::string description;
};

struct Placement {
  enum class Kind { kAbsent, kPresent, kConflict };
  Kind kind = Kind::kAbsent;
  Key parent = kNoKey;          // kPresent
  std::vector<Region> regions;  // kConflict: one, or two at two places
};

Placement Present(Key parent) { return {Placement::Kind::kPresent, parent, {}}; }
Placement Conflict(std::vector<Region> regions) {
  return {Placement::Kind::kConflict, kNoKey, std::move(regions)};
}

// One child of a merged object: a key's object, or one of its conflict regions.
struct Slot {
  Key key = kNoKey;
  int region = -1;  // -1 for the object itself
};

// The children a side moved among their siblings: of those `order` shares with `base`, the
// ones outside some longest run that kept the base's order (of two swapped, both).
Keys MovedAmong(const std::vector<Key>& base, const std::vector<Key>& order) {
  std::unordered_map<Key, std::size_t> base_position;
  for (std::size_t i = 0; i < base.size(); ++i) base_position.emplace(base[i], i);
  std::vector<Key> common;
  std::vector<std::size_t> positions;
  for (Key child : order) {
    const auto found = base_position.find(child);
    if (found == base_position.end()) continue;
    common.push_back(child);
    positions.push_back(found->second);
  }
  const std::vector<bool> kept = InEveryLongestIncreasingSubsequence(positions);
  Keys moved;
  for (std::size_t i = 0; i < common.size(); ++i) {
    if (!kept[i]) moved.insert(common[i]);
  }
  return moved;
}

// The merged order of one object's children from the orders of base, ours and theirs: the
// base's order of the children that stayed, with each side's moves, reorders and insertions
// put after the nearest sibling before them there that the other side did not move, ours
// before theirs.
class SiblingOrder {
 public:
  explicit SiblingOrder(const std::array<std::vector<Key>, 3>& orders)
      : orders_(orders), in_base_(orders[kBase].begin(), orders[kBase].end()) {
    for (std::size_t side : {kOurs, kTheirs}) moved_[side] = MovedAmong(orders[kBase], orders[side]);
    for (Key child : orders[kBase]) {
      if (!moved_[kOurs].contains(child) && !moved_[kTheirs].contains(child)) stayed_.insert(child);
    }
  }

  /// True when the side put the child where it stands: moved it there or added it.
  bool PlacedBy(std::size_t side, Key child) const {
    return moved_[side].contains(child) || !in_base_.contains(child);
  }

  /// True when both sides put the child somewhere among these siblings, in two places.
  bool InTwoPlaces(Key child) const {
    const std::vector<Key>& theirs = orders_[kTheirs];
    return PlacedBy(kOurs, child) && PlacedBy(kTheirs, child) &&
           std::find(theirs.begin(), theirs.end(), child) != theirs.end() &&
           Neighbours(kOurs, child) != Neighbours(kTheirs, child);
  }

  /// The merged order, each child as `slot_of(child, side)` gives it; a child in `two_places`
  /// stands twice, at ours' place and at theirs'.
  template <typename SlotOf>
  std::vector<Slot> Merge(const Keys& two_places, const SlotOf& slot_of) {
    for (Key child : orders_[kBase]) {
      if (stayed_.contains(child)) Put(slots_.size(), slot_of(child, kOurs), child, false);
    }
    for (std::size_t side : {kOurs, kTheirs}) {
      for (Key child : orders_[side]) {
        const bool again = side == kTheirs && two_places.contains(child);
        if (!PlacedBy(side, child) || (done_.contains(child) && !again)) continue;
        std::size_t at = PositionAfterPredecessor(side, child);
        // Two insertions at one place: ours first, then theirs.
        while (side == kTheirs && at < slots_.size() && by_ours_[at]) ++at;
        Put(at, slot_of(child, side), child, side == kOurs);
      }
    }
    // What no order above holds stays, in the order of the sides, rather than being lost.
    for (std::size_t side : {kOurs, kTheirs, kBase}) {
      for (Key child : orders_[side]) {
        if (!done_.contains(child)) Put(slots_.size(), slot_of(child, side), child, false);
      }
    }
    return std::move(slots_);
  }

 private:
  // The siblings that stayed, nearest before and after a child in a side's order.
  std::pair<Key, Key> Neighbours(std::size_t side, Key child) const {
    const std::vector<Key>& order = orders_[side];
    const auto at = std::find(order.begin(), order.end(), child);
    std::pair<Key, Key> around{kNoKey, kNoKey};
    for (auto i = at; i != order.begin();) {
      if (stayed_.contains(*--i)) {
        around.first = *i;
        break;
      }
    }
    for (auto i = at + 1; i < order.end(); ++i) {
      if (stayed_.contains(*i)) {
        around.second = *i;
        break;
      }
    }
    return around;
  }

  std::size_t PositionAfterPredecessor(std::size_t side, Key child) const {
    const std::vector<Key>& order = orders_[side];
    const std::size_t other = side == kOurs ? kTheirs : kOurs;
    const auto at = std::find(order.begin(), order.end(), child);
    for (auto i = at; i != order.begin();) {
      --i;
      if (moved_[other].contains(*i) || !done_.contains(*i)) continue;
      for (std::size_t s = 0; s < slots_.size(); ++s) {
        if (slots_[s].key == *i) return s + 1;
      }
    }
    return 0;
  }

  void Put(std::size_t at, Slot slot, Key child, bool by_ours) {
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), std::move(slot));
    by_ours_.insert(by_ours_.begin() + static_cast<std::ptrdiff_t>(at), by_ours);
    done_.insert(child);
  }

  const std::array<std::vector<Key>, 3>& orders_;
  Keys in_base_;
  std::array<Keys, 3> moved_;
  Keys stayed_;
  std::vector<Slot> slots_;
  std::vector<bool> by_ours_;  // for each slot: put there by ours' pass
  Keys done_;
};

class TreeMerger {
 public:
  TreeMerger(const FormTree* base, const FormTree& ours, const FormTree& theirs)
      : trees_{base, &ours, &theirs},
        flat_{FlatTree(base != nullptr ? &base->root : nullptr), FlatTree(&ours.root),
              FlatTree(&theirs.root)},
        added_(std::max<Key>(flat_[kBase].size(), 1)) {
    primary_ = base != nullptr && theirs.storage != base->storage && ours.storage == base->storage
                   ? MergeSide::kTheirs
                   : MergeSide::kOurs;
  }

  MergedForm Run() {
    const FormTree& primary = *trees_[primary_ == MergeSide::kTheirs ? kTheirs : kOurs];
    MergedForm merged;
    merged.storage = primary.storage;
    merged.resource_header = primary.resource_header;
    merged.line_end = primary.line_end;
    merged.trailing = primary.trailing;
    for (const FormTree* tree : trees_) {
      if (tree == nullptr) continue;
      merged.buffers.insert(merged.buffers.end(), tree->buffers.begin(), tree->buffers.end());
    }
    line_end_ = primary.line_end;
    if (RootChangedOnBothSides()) {
      // The whole form is the conflict: each version's form as it is.
      auto whole = [&](std::size_t side) {
        return trees_[side] == nullptr ? std::vector<Object>{} : std::vector<Object>{trees_[side]->root};
      };
      merged.root.conflict = Alternatives<Object>{
          {PathStep(trees_[kOurs]->root), trees_[kBase] != nullptr ? "changed on both sides"
                                                                   : "added on both sides differently"},
          whole(kOurs), whole(kBase), whole(kTheirs)};
      CollectConflicts(merged.root, merged.conflicts);
      return merged;
    }
    IndexVersions();
    PlaceEveryObject();
    assert(EveryPlacedObjectHangsFromTheRoot());
    merged.root = BuildChild(kRootKey, "", 0);
    assert(built_ == present_);
    MarkNamesUsedTwice(merged.root);
    MarkNamesASideOfAConflictHolds(merged.root);
    MarkDanglingReferences(merged.root);
    CollectConflicts(merged.root, merged.conflicts);
    return merged;
  }

 private:
  // The root object's heading (name, class, kind) changed differently on both sides.
  bool RootChangedOnBothSides() const {
    const Object& ours = trees_[kOurs]->root;
    const Object& theirs = trees_[kTheirs]->root;
    if (SameHeading(ours, theirs)) return false;
    if (trees_[kBase] == nullptr) return true;
    const Object& base = trees_[kBase]->root;
    return !SameHeading(ours, base) && !SameHeading(theirs, base);
  }

  void IndexVersions() {
    IndexVersion(flat_[kBase], nullptr, keys_[kBase], added_, index_[kBase]);
    for (std::size_t side : {kOurs, kTheirs}) {
      const ObjectPairs pairs = MatchObjects(flat_[kBase], flat_[side]);
      IndexVersion(flat_[side], &pairs.old_of_new, keys_[side], added_, index_[side]);
      MarkReorders(side);
    }
    key_count_ = At(added_.End());
    for (Index& index : index_) index.resize(key_count_);
    for (auto& changed : changed_) changed.assign(key_count_, kUnknown);
    moved_parent_.assign(key_count_, kNoKey);
    placements_.assign(key_count_, {});
    placed_.assign(key_count_, false);
    orders_.assign(key_count_, {});
    present_.assign(key_count_, false);
    built_.assign(key_count_, false);
    for (auto& shown : shown_) shown.assign(key_count_, std::nullopt);
  }

  void MarkReorders(std::size_t side) {
    for (Key key : keys_[side]) {
      const Entry* base = Find(kBase, key);
      if (base == nullptr) continue;
      reordered_[side].merge(MovedAmong(base->children, Find(side, key)->children));
    }
  }

  // The keys any version holds, in order.
  template <typename Visit>
  void ForEachKey(const Visit& visit) const {
    for (Key key = 0; At(key) < key_count_; ++key) {
      if (Find(kBase, key) != nullptr || Find(kOurs, key) != nullptr || Find(kTheirs, key) != nullptr) {
        visit(key);
      }
    }
  }

  const Entry* Find(std::size_t side, Key key) const {
    if (key == kNoKey || At(key) >= index_[side].size()) return nullptr;
    const Entry& entry = index_[side][At(key)];
    return entry.object == nullptr ? nullptr : &entry;
  }

  const Object* ObjectOf(std::size_t side, Key key) const {
    const Entry* entry = Find(side, key);
    return entry == nullptr ? nullptr : entry->object;
  }

  // Where the moves alone put an object: the parent a side moved it to, else the base's.
  Key MovedParent(Key key) const {
    const Entry* b = Find(kBase, key);
    const Entry* o = Find(kOurs, key);
    const Entry* t = Find(kTheirs, key);
    if (o == nullptr && t == nullptr) return kNoKey;
    if (o == nullptr) return t->parent;
    if (t == nullptr || b == nullptr) return o->parent;
    return o->parent == b->parent ? t->parent : o->parent;
  }

  // True when a side changed the object against the base: moved it (to another parent or
  // among its siblings), changed its heading or a property, or changed its children or
  // anything below them; children the merge places elsewhere do not count.
  bool Changed(std::size_t side, Key key) {
    const signed char known = changed_[side][At(key)];
    if (known != kUnknown) return known != 0;
    const Entry& s = *Find(side, key);
    const Entry& b = *Find(kBase, key);
    bool changed = s.parent != b.parent || reordered_[side].contains(key) ||
                   !SameHeading(*s.object, *b.object) ||
                   !SameProperties(s.object->properties, b.object->properties);
    if (!changed) {
      std::vector<Key> side_children, base_children;
      for (Key child : s.children) {
        if (moved_parent_[At(child)] == key) side_children.push_back(child);
      }
      for (Key child : b.children) {
        if (moved_parent_[At(child)] == key) base_children.push_back(child);
      }
      changed = side_children.size() != base_children.size();
      for (std::size_t i = 0; !changed && i < side_children.size(); ++i) {
        changed = side_children[i] != base_children[i] || Changed(side, side_children[i]);
      }
    }
    changed_[side][At(key)] = changed ? 1 : 0;
    return changed;
  }

  Placement Place(Key key) {
    const Entry* b = Find(kBase, key);
    const Entry* o = Find(kOurs, key);
    const Entry* t = Find(kTheirs, key);
    if (b == nullptr) {
      if (o == nullptr || t == nullptr) return Present((o != nullptr ? o : t)->parent);
      if (o->parent != t->parent) {
        return Conflict({{o->parent, key, kNoKey, kNoKey, "added on both sides under different parents"},
                         {t->parent, kNoKey, kNoKey, key, "has a name used twice in the form"}});
      }
      if (SameObject(*o->object, *t->object)) return Present(o->parent);
      return Conflict({{o->parent, key, kNoKey, key, "added on both sides differently"}});
    }
    if (o == nullptr && t == nullptr) return {};
    if (o == nullptr) {
      if (!Changed(kTheirs, key)) return {};
      KeepApartFromAddedNamesake(kOurs, *t);
      return Conflict({{t->parent, kNoKey, key, key, "deleted in ours and changed in theirs"}});
    }
    if (t == nullptr) {
      if (!Changed(kOurs, key)) return {};
      KeepApartFromAddedNamesake(kTheirs, *o);
      return Conflict({{o->parent, key, key, kNoKey, "changed in ours and deleted in theirs"}});
    }
    Key parent = kNoKey;
    if (o->parent == b->parent) {
      parent = t->parent;
    } else if (t->parent == b->parent || t->parent == o->parent) {
      parent = o->parent;
    } else {
      return Conflict({{o->parent, key, key, kNoKey, "moved to different parents on both sides"},
                       {t->parent, kNoKey, kNoKey, key, "is where theirs moved it"}});
    }
    // A heading (name, class, kind) changed differently on both sides.
    if (!SameHeading(*o->object, *b->object) && !SameHeading(*t->object, *b->object) &&
        !SameHeading(*o->object, *t->object)) {
      return Conflict({{parent, key, key, key, "changed on both sides"}});
    }
    return Present(parent);
  }

  // A side that deleted a component the other side kept and changed may have added another
  // under the name the other side gives it: kept with the changed one, it would be the name
  // twice. The added one becomes a conflict of its own, between having it and not, so that
  // keeping either side of both holds the name once.
  void KeepApartFromAddedNamesake(std::size_t deleting, const Entry& kept) {
    if (kept.object->name.empty()) return;
    const Key added = added_.Find(AddedNameSpelling(NameKey(kept.object->name)));
    const Entry* namesake = Find(deleting, added);
    if (namesake == nullptr || Find(kBase, added) != nullptr ||
        Find(deleting == kOurs ? kTheirs : kOurs, added) != nullptr) {
      return;
    }
    const bool by_ours = deleting == kOurs;
    placements_[At(added)] = Conflict({{namesake->parent, by_ours ? added : kNoKey, kNoKey,
                                        by_ours ? kNoKey : added, "has a name used twice in the form"}});
    placed_[At(added)] = true;
  }

  void PlaceEveryObject() {
    ForEachKey([&](Key key) { moved_parent_[At(key)] = MovedParent(key); });
    ForEachKey([&](Key key) {
      if (key != kRootKey && !placed_[At(key)]) placements_[At(key)] = Place(key);
      placed_[At(key)] = true;
    });
    placements_[At(kRootKey)] = Present(kNoKey);
    // Settling a ring or a deleted parent can leave another; each round settles one at least.
    for (std::size_t round = 0; round <= key_count_ && SettleCycles(); ++round) {
    }
    present_[At(kRootKey)] = true;
    OrderChildren(kRootKey);
    KeepEverySidesObjects();
  }

  // Moves on the two sides can put objects inside one another, so that they would hang from
  // each other instead of from the root: such a ring is one conflict, each side's arrangement
  // of it whole, in the place of its topmost member on that side.
  bool SettleCycles() {
    bool settled = false;
    enum : char { kUnwalked, kOnPath, kDone };
    std::vector<char> state(key_count_, kUnwalked);
    ForEachKey([&](Key start) {
      std::vector<Key> path;
      Key key = start;
      while (state[At(key)] == kUnwalked) {
        const Placement& placement = placements_[At(key)];
        if (placement.kind != Placement::Kind::kPresent || key == kRootKey) break;
        state[At(key)] = kOnPath;
        path.push_back(key);
        key = placement.parent;
      }
      if (state[At(key)] == kOnPath) {
        const auto from = std::find(path.begin(), path.end(), key);
        SettleCycle(Keys(from, path.end()));
        settled = true;
      } else if (!path.empty() && placements_[At(key)].kind == Placement::Kind::kAbsent) {
        KeepDeletedParent(key);
        settled = true;
      }
      for (Key walked : path) state[At(walked)] = kDone;
    });
    return settled;
  }

  // An object that stays in one the merge deletes would be lost with it: the deletion is a
  // conflict then, as a deletion against a change below.
  void KeepDeletedParent(Key key) {
    if (const Entry* o = Find(kOurs, key)) {
      placements_[At(key)] = Conflict({{o->parent, key, key, kNoKey, "changed in ours and deleted in theirs"}});
    } else if (const Entry* t = Find(kTheirs, key)) {
      placements_[At(key)] = Conflict({{t->parent, kNoKey, key, key, "deleted in ours and changed in theirs"}});
    }
  }

  // Each side's arrangement of the ring hangs from the members whose parent on that side is
  // outside the ring; a side may have several (a member the other side moved in, left where it
  // was), and each of them is a region of that side, so that keeping the side keeps the ring
  // whole. The first of each side share one region where both sides have them under one parent.
  void SettleCycle(const Keys& members) {
    auto tops = [&](std::size_t side) {
      std::vector<Key> found;
      for (Key member : members) {
        const Entry* entry = Find(side, member);
        if (entry != nullptr && !members.contains(entry->parent)) found.push_back(member);
      }
      std::sort(found.begin(), found.end());
      return found;
    };
    const std::vector<Key> ours_tops = tops(kOurs);
    const std::vector<Key> theirs_tops = tops(kTheirs);
    assert(!ours_tops.empty() && !theirs_tops.empty());
    for (Key member : members) placements_[At(member)] = {};
    const std::string description = "moved into one another on both sides";
    const Key ours_parent = Find(kOurs, ours_tops[0])->parent;
    std::size_t theirs_from = 0;
    if (Find(kTheirs, theirs_tops[0])->parent == ours_parent) {
      placements_[At(ours_tops[0])] =
          Conflict({{ours_parent, ours_tops[0], ours_tops[0], theirs_tops[0], description}});
      theirs_from = 1;
    } else {
      placements_[At(ours_tops[0])] =
          Conflict({{ours_parent, ours_tops[0], ours_tops[0], kNoKey, description}});
    }
    for (std::size_t i = 1; i < ours_tops.size(); ++i) {
      AddRegion(ours_tops[i], {Find(kOurs, ours_tops[i])->parent, ours_tops[i], kNoKey, kNoKey,
                               "is where ours has it"});
    }
    for (std::size_t i = theirs_from; i < theirs_tops.size(); ++i) {
      AddRegion(theirs_tops[i], {Find(kTheirs, theirs_tops[i])->parent, kNoKey, kNoKey, theirs_tops[i],
                                 i == 0 ? "is where theirs moved it" : "is where theirs has it"});
    }
  }

  void AddRegion(Key key, Region region) {
    Placement& placement = placements_[At(key)];
    if (placement.kind != Placement::Kind::kConflict) placement = Conflict({});
    placement.regions.push_back(std::move(region));
  }

  // The children of one object in merged order (SiblingOrder), and below them, for every
  // object the merged tree holds outside conflicts.
  void OrderChildren(Key key) {
    // Whether a child stands here is asked once per child and side; each side lists a child once.
    std::array<std::vector<Key>, 3> orders;
    for (std::size_t side = 0; side < 3; ++side) {
      if (const Entry* entry = Find(side, key)) {
        for (Key child : entry->children) {
          if (Stands(child, key)) orders[side].push_back(child);
        }
      }
    }
    std::vector<Slot> slots = MergeOrder(key, orders);
    for (const Slot& slot : slots) {
      if (slot.region < 0) {
        present_[At(slot.key)] = true;
        OrderChildren(slot.key);
        continue;
      }
      NoteShown(slot);
    }
    orders_[At(key)] = std::move(slots);
  }

  void NoteShown(const Slot& slot) {
    const Region& region = RegionOf(slot);
    for (auto [side, key] : {std::pair{kOurs, region.ours}, std::pair{kTheirs, region.theirs}}) {
      if (key != kNoKey && !shown_[side][At(key)]) shown_[side][At(key)] = slot;
    }
  }

  const Region& RegionOf(const Slot& slot) const {
    return placements_[At(slot.key)].regions[static_cast<std::size_t>(slot.region)];
  }

  // The keys a side's alternatives of the conflicts hold, below `key` in that side.
  void CollectShown(std::size_t side, Key key, const Slot& region, Keys& shown) const {
    shown.insert(key);
    for (Key child : Find(side, key)->children) {
      if (Holds(side, child, region)) CollectShown(side, child, region, shown);
    }
  }

  // A conflict hides the objects the merge placed inside it: what a side has of them
  // elsewhere would be lost with that side of the conflict kept. Each such object is a
  // conflict of its own where that side has it, holding it as that side has it.
  void KeepEverySidesObjects() {
    for (std::size_t side : {kOurs, kTheirs}) {
      Keys shown;
      for (const std::vector<Slot>& slots : orders_) {
        for (const Slot& slot : slots) {
          if (slot.region < 0) continue;
          const Region& region = RegionOf(slot);
          const Key key = side == kOurs ? region.ours : region.theirs;
          if (key != kNoKey) CollectShown(side, key, slot, shown);
        }
      }
      for (Key key : keys_[side]) {
        if (key == kRootKey || present_[At(key)] || shown.contains(key)) continue;
        const Placement& placement = placements_[At(key)];
        if (placement.kind == Placement::Kind::kAbsent) continue;
        const Key parent = Find(side, key)->parent;
        if (!present_[At(parent)]) continue;
        Placement& kept = placements_[At(key)];
        if (kept.kind != Placement::Kind::kConflict) kept = Conflict({});
        kept.regions.push_back({parent, side == kOurs ? key : kNoKey, kNoKey, side == kTheirs ? key : kNoKey,
                                side == kOurs ? "is where ours has it" : "is where theirs has it"});
        const Slot slot{key, static_cast<int>(kept.regions.size()) - 1};
        InsertSlot(side, parent, slot);
        NoteShown(slot);
        CollectShown(side, key, slot, shown);
      }
    }
  }

  // Puts a slot among the children of `parent` after the nearest sibling before it in the side.
  void InsertSlot(std::size_t side, Key parent, const Slot& slot) {
    std::vector<Slot>& slots = orders_[At(parent)];
    const std::vector<Key>& order = Find(side, parent)->children;
    auto at = std::find(order.begin(), order.end(), slot.key);
    while (at != order.begin()) {
      --at;
      const auto found = std::find_if(slots.begin(), slots.end(),
                                      [&](const Slot& other) { return other.key == *at; });
      if (found != slots.end()) {
        slots.insert(found + 1, slot);
        return;
      }
    }
    slots.insert(slots.begin(), slot);
  }

  // True when a side's alternative in the conflict `region` holds `child` of that side:
  // neither the merged form outside conflicts nor another conflict holds it as that side has it.
  bool Holds(std::size_t side, Key child, const Slot& region) const {
    if (present_[At(child)]) return false;
    if (side == kBase) return true;
    const std::optional<Slot>& shown = shown_[side][At(child)];
    return !shown || (shown->key == region.key && shown->region == region.region);
  }

  // True when the key's object or one of its conflict regions stands in `parent`.
  bool Stands(Key key, Key parent) const {
    const Placement& placement = placements_[At(key)];
    if (placement.kind == Placement::Kind::kPresent) return placement.parent == parent;
    return std::any_of(placement.regions.begin(), placement.regions.end(),
                       [&](const Region& region) { return region.parent == parent; });
  }

  int RegionIn(Key key, Key parent) const {
    const Placement& placement = placements_[At(key)];
    for (std::size_t i = 0; i < placement.regions.size(); ++i) {
      if (placement.regions[i].parent == parent) return static_cast<int>(i);
    }
    return -1;
  }

  // A child that both sides moved to two places among its siblings is a conflict in each.
  std::vector<Slot> MergeOrder(Key parent, const std::array<std::vector<Key>, 3>& orders) {
    SiblingOrder order(orders);
    Keys two_places;
    for (Key child : orders[kOurs]) {
      if (placements_[At(child)].kind == Placement::Kind::kPresent && order.InTwoPlaces(child)) {
        two_places.insert(child);
        placements_[At(child)] =
            Conflict({{parent, child, child, kNoKey, "moved to different places on both sides"},
                      {parent, kNoKey, kNoKey, child, "is where theirs moved it"}});
      }
    }
    return order.Merge(two_places, [&](Key child, std::size_t side) {
      if (two_places.contains(child)) return Slot{child, side == kOurs ? 0 : 1};
      return Slot{child, RegionIn(child, parent)};
    });
  }

  // A side's object in the conflict `region`, with the children left out that the merged
  // form holds outside conflicts or that another conflict holds as that side has them, so
  // that keeping that side of every conflict holds each component once.
  Object Kept(std::size_t side, Key key, const Slot& region) const {
    const Entry& entry = *Find(side, key);
    Object object = HeadingOf(*entry.object);
    object.binary_heading = entry.object->binary_heading;
    object.properties = entry.object->properties;
    for (Key child : entry.children) {
      if (Holds(side, child, region)) object.children.push_back(Kept(side, child, region));
    }
    return object;
  }

  std::vector<Object> Alternative(std::size_t side, Key key, const Slot& region) const {
    if (Find(side, key) == nullptr) return {};
    return {Kept(side, key, region)};
  }

  MergedChild RegionChild(const Slot& slot, const std::string& parent_place) const {
    const Region& region = RegionOf(slot);
    const Key any = region.ours != kNoKey ? region.ours : region.theirs;
    const std::size_t side = region.ours != kNoKey ? kOurs : kTheirs;
    MergedChild child;
    child.conflict = Alternatives<Object>{{ChildPath(parent_place, *ObjectOf(side, any)), region.description},
                                          Alternative(kOurs, region.ours, slot),
                                          Alternative(kBase, region.base, slot),
                                          Alternative(kTheirs, region.theirs, slot)};
    return child;
  }

  // Every object placed under an object that the merged tree holds is held by it too, so
  // nothing the merge keeps is cut off from the root (a ring of moves is settled before).
  bool EveryPlacedObjectHangsFromTheRoot() const {
    for (Key key = 0; At(key) < key_count_; ++key) {
      const Placement& placement = placements_[At(key)];
      if (placement.kind == Placement::Kind::kPresent && key != kRootKey &&
          present_[At(placement.parent)] && !present_[At(key)]) {
        return false;
      }
    }
    return true;
  }

  MergedChild BuildChild(Key key, const std::string& parent_place, int depth) {
    assert(!built_[At(key)] && present_[At(key)]);
    built_[At(key)] = true;
    const Object* b = ObjectOf(kBase, key);
    const Object* o = ObjectOf(kOurs, key);
    const Object* t = ObjectOf(kTheirs, key);
    auto same = [](const Object* first, const Object* second) {
      if (first == nullptr || second == nullptr) return first == second;
      return SameHeading(*first, *second);
    };
    MergedChild child;
    const Object* chosen = nullptr;
    // A heading changed differently on both sides was a conflict when it was placed.
    assert(same(o, b) || same(t, b) || same(o, t));
    if (same(o, b)) {
      chosen = t;
    } else {
      chosen = o;
    }
    const Object* primary = primary_ == MergeSide::kTheirs ? t : o;
    if (primary != nullptr && SameHeading(*primary, *chosen)) chosen = primary;
    const std::string place = ChildPath(parent_place, *chosen);
    // An object moved to another depth keeps its lines, indented for its new place, and lines
    // from a text form of another line end get the merged form's.
    SourceFits fits{};
    for (std::size_t side = 0; side < 3; ++side) {
      if (const Entry* entry = Find(side, key)) fits[side].levels = depth - entry->depth;
      fits[side].convert_line_ends =
          trees_[side] != nullptr && trees_[side]->line_end != line_end_;
      fits[side].line_end = line_end_;
    }
    child.object.heading = HeadingOf(*chosen);
    const SourceFit& fit = fits[chosen == b ? kBase : chosen == o ? kOurs : kTheirs];
    FitSource(child.object.heading.source_heading, fit);
    // The root's end line is the form's last line, which may have no line end of its own.
    if (depth > 0) FitSource(child.object.heading.source_end, fit);
    child.object.properties =
        MergeProperties(b != nullptr ? &b->properties : nullptr,
                        o != nullptr ? &o->properties : nullptr,
                        t != nullptr ? &t->properties : nullptr, place, primary_, fits);
    for (const Slot& slot : orders_[At(key)]) {
      if (slot.region < 0) {
        child.object.children.push_back(BuildChild(slot.key, place, depth + 1));
      } else {
        child.object.children.push_back(RegionChild(slot, place));
      }
    }
    return child;
  }

  // Visits every object of the merged tree outside conflicts, with its key and place.
  template <typename Visit>
  void Walk(MergedChild& child, Key key, const std::string& parent_place,
            const Visit& visit) const {
    if (child.conflict) return;
    const std::string place = ChildPath(parent_place, child.object.heading);
    visit(child, key, place);
    if (child.conflict) return;
    const std::vector<Slot>& slots = orders_[At(key)];
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Walk(child.object.children[i], slots[i].key, place, visit);
    }
  }

  // How often ours or theirs, whichever more often, uses each name.
  std::unordered_map<std::string, int> MostUses() const {
    std::unordered_map<std::string, int> most;
    for (std::size_t side : {kOurs, kTheirs}) {
      std::unordered_map<std::string, int> counts;
      CountNames(trees_[side]->root, counts);
      for (const auto& [name, count] : counts) most[name] = std::max(most[name], count);
    }
    return most;
  }

  // The names that ours' alternatives, or theirs', of the conflicts hold.
  static void CollectSideNames(const MergedChild& child, Names& ours, Names& theirs) {
    if (child.conflict) {
      for (const Object& object : child.conflict->ours) CollectNameKeys(object, ours);
      for (const Object& object : child.conflict->theirs) CollectNameKeys(object, theirs);
      return;
    }
    for (const MergedChild& grandchild : child.object.children) CollectSideNames(grandchild, ours, theirs);
  }

  // An object outside the conflicts whose name one side's alternative of a conflict holds
  // too (another component, which the other side deleted or moved away) would be there twice
  // with that side kept: it becomes a conflict, had in the other side only. Names that a side
  // already uses twice, and names both sides' alternatives hold, stay as they are.
  void MarkNamesASideOfAConflictHolds(MergedChild& root) const {
    Names ours, theirs;
    CollectSideNames(root, ours, theirs);
    if (ours.empty() && theirs.empty()) return;
    const std::unordered_map<std::string, int> most = MostUses();
    Walk(root, kRootKey, "", [&](MergedChild& child, Key, const std::string& place) {
      if (child.object.heading.name.empty()) return;
      const std::string name = NameKey(child.object.heading.name);
      const bool in_ours = ours.contains(name), in_theirs = theirs.contains(name);
      const auto uses = most.find(name);
      if (in_ours == in_theirs || (uses != most.end() && uses->second > 1)) return;
      Alternatives<Object> alternatives{{place, "has a name used twice in the form"}, {}, {}, {}};
      (in_ours ? alternatives.theirs : alternatives.ours).push_back(MergedObjectTree(child.object));
      child.conflict = std::move(alternatives);
    });
  }

  // A name that the merge put into the form more often than either side has it makes each of
  // its objects a conflict: one of them, ours' where ours has one, is had in ours and not in
  // theirs, the others the other way round, so that keeping either side holds the name once.
  // Names that a side already uses twice (real forms have them) stay as they are.
  // How often the merged form outside conflicts uses each name.
  static void CountMergedNames(const MergedChild& child, std::unordered_map<std::string, int>& counts) {
    if (child.conflict) return;
    if (!child.object.heading.name.empty()) ++counts[NameKey(child.object.heading.name)];
    for (const MergedChild& grandchild : child.object.children) CountMergedNames(grandchild, counts);
  }

  void MarkNamesUsedTwice(MergedChild& root) const {
    std::unordered_map<std::string, int> most = MostUses();
    // The places of the uses are gathered only for the names used too often, mostly none.
    std::unordered_map<std::string, int> counts;
    CountMergedNames(root, counts);
    std::erase_if(counts, [&](const auto& count) { return count.second <= std::max(most[count.first], 1); });
    if (counts.empty()) return;
    struct Use {
      MergedChild* child;
      Key key;
      std::string place;
    };
    std::unordered_map<std::string, std::vector<Use>> uses;
    std::vector<std::string> names;  // in form order
    Walk(root, kRootKey, "", [&](MergedChild& child, Key key, const std::string& place) {
      const std::string& name = child.object.heading.name;
      if (name.empty() || !counts.contains(NameKey(name))) return;
      std::vector<Use>& named = uses[NameKey(name)];
      if (named.empty()) names.push_back(NameKey(name));
      named.push_back({&child, key, place});
    });
    for (const std::string& name : names) {
      std::vector<Use>& named = uses.at(name);
      if (named.size() <= static_cast<std::size_t>(std::max(most[name], 1))) continue;
      auto ours_only = [&](const Use& use) {
        return Find(kOurs, use.key) != nullptr && Find(kTheirs, use.key) == nullptr;
      };
      auto in_ours = [&](const Use& use) { return Find(kOurs, use.key) != nullptr; };
      auto chosen = std::find_if(named.begin(), named.end(), ours_only);
      if (chosen == named.end()) chosen = std::find_if(named.begin(), named.end(), in_ours);
      if (chosen == named.end()) chosen = named.begin();
      // The last first: an object inside another one of the name is left out of that one's.
      for (auto use = named.rbegin(); use != named.rend(); ++use) {
        std::vector<Object> object{MergedObjectTree(use->child->object)};
        Alternatives<Object> alternatives{{use->place, "has a name used twice in the form"}, {}, {}, {}};
        (use.base() - 1 == chosen ? alternatives.ours : alternatives.theirs) = std::move(object);
        use->child->conflict = std::move(alternatives);
      }
    }
  }

  static void CollectMergedNames(const MergedChild& child, Names& names) {
    if (child.conflict) {
      for (const auto* side : {&child.conflict->ours, &child.conflict->base, &child.conflict->theirs}) {
        for (const Object& object : *side) CollectNameKeys(object, names);
      }
      return;
    }
    if (!child.object.heading.name.empty()) names.insert(NameKey(child.object.heading.name));
    for (const MergedChild& grandchild : child.object.children) CollectMergedNames(grandchild, names);
  }

  const Property* PropertyOf(std::size_t side, Key key, const std::string& name) const {
    const Object* object = ObjectOf(side, key);
    if (object == nullptr) return nullptr;
    for (const Property& property : object->properties) {
      if (property.name == name) return &property;
    }
    return nullptr;
  }

  // A property that names a component the merged form does not hold, where no side has it
  // so itself, becomes a conflict: the side that names it has the merged property, the other
  // its own (or none). A reference that a side already left naming nothing stays as it is.
  void MarkDanglingReferences(MergedChild& root) const {
    Names sides[3], kept, removed;
    for (std::size_t side = 0; side < 3; ++side) {
      if (trees_[side] != nullptr) CollectNameKeys(trees_[side]->root, sides[side]);
    }
    CollectMergedNames(root, kept);
    for (const Names& names : sides) {
      for (const std::string& name : names) {
        if (!kept.contains(name)) removed.insert(name);
      }
    }
    if (removed.empty()) return;
    Walk(root, kRootKey, "", [&](MergedChild& child, Key key, const std::string& place) {
      for (MergedProperty& property : child.object.properties) {
        if (property.conflict) continue;
        const std::string name = property.property.name.str();
        std::vector<std::string> references;
        CollectReferences(property.property.value, references);
        for (const std::string& spelled : references) {
          const std::string reference = NameKey(spelled);
          if (!removed.contains(reference)) continue;
          std::array<bool, 3> names_it{};
          bool left_so = false;
          for (std::size_t side : {kOurs, kTheirs}) {
            const Property* own = PropertyOf(side, key, name);
            names_it[side] = own != nullptr && NamesComponent(own->value, reference);
            left_so = left_so || (names_it[side] && !sides[side].contains(reference));
          }
          if (left_so) continue;
          Alternatives<Property> alternatives{
              {place + "." + name, "names " + spelled + ", which the merge removed"}, {}, {}, {}};
          for (std::size_t side : {kOurs, kBase, kTheirs}) {
            std::vector<Property>& alternative = side == kOurs    ? alternatives.ours
                                                 : side == kBase ? alternatives.base
                                                                 : alternatives.theirs;
            const std::size_t other = side == kOurs ? kTheirs : kOurs;
            if (side != kBase && names_it[side] && !names_it[other]) {
              alternative.push_back(property.property);
            } else if (const Property* own = PropertyOf(side, key, name)) {
              alternative.push_back(*own);
            }
          }
          property.conflict = std::move(alternatives);
          break;
        }
      }
    });
  }

  std::array<const FormTree*, 3> trees_;
  std::array<FlatTree, 3> flat_;
  AddedKeys added_;
  MergeSide primary_ = MergeSide::kOurs;
  std::string line_end_;  // the merged form's
  // Each below is by key.
  std::size_t key_count_ = 0;
  std::array<Index, 3> index_;
  std::array<Keys, 3> reordered_;
  static constexpr signed char kUnknown = -1;
  std::array<std::vector<signed char>, 3> changed_;  // kUnknown until asked, then 1 or 0
  std::vector<Key> moved_parent_;
  std::vector<Placement> placements_;
  std::vector<bool> placed_;
  std::vector<std::vector<Slot>> orders_;
  std::vector<bool> present_;  // what the merged tree holds outside conflicts
  std::vector<bool> built_;    // what BuildChild made of them
  // For ours and theirs: the conflict that holds a key's object as that side has it.
  std::array<std::vector<std::optional<Slot>>, 3> shown_;
  std::array<std::vector<Key>, 3> keys_;  // each version's keys in form order
};

}  // namespace

MergedForm MergeFormTrees(const FormTree* base, const FormTree& ours, const FormTree& theirs) {
  return TreeMerger(base, ours, theirs).Run();
}

}  // namespace lintark
