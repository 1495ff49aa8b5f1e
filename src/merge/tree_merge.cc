#include "merge/tree_merge.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "formtree/object_matching.h"
#include "merge/key_order.h"
#include "merge/property_merge.h"

namespace lintark {
namespace {

constexpr std::size_t kBase = 0, kOurs = 1, kTheirs = 2;

// One object of one version: where it is and the keys of its children.
struct Entry {
  const Object* object = nullptr;
  int depth = 0;  // the root's is 0
  std::string parent;
  std::vector<std::string> children;
};

using Index = std::unordered_map<std::string, Entry>;
using Names = std::unordered_set<std::string>;
using Renames = std::unordered_map<std::string, std::string>;

const std::string kRootKey = "/";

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

void CollectNames(const Object& object, Names& names) {
  if (!object.name.empty()) names.insert(NameKey(object.name));
  for (const Object& child : object.children) CollectNames(child, names);
}

// Gives every object of a version its key: a name that no version holds twice is a key across
// the whole form; any other object is keyed below its parent, by name and count, or by its
// position among the unnamed siblings.
class Indexer {
 public:
  Indexer(const Names& unique, const Renames& renames, Index& index)
      : unique_(unique), renames_(renames), index_(index) {}

  void Add(const Object& object, const std::string& key, const std::string& parent, int depth = 0) {
    Entry& entry = index_[key];
    entry.object = &object;
    entry.depth = depth;
    entry.parent = parent;
    entry.children.clear();
    std::size_t unnamed = 0;
    std::unordered_map<std::string, int> same_name;
    for (const Object& child : object.children) {
      std::string child_key;
      if (child.name.empty()) {
        child_key = key + "/#" + std::to_string(unnamed++);
      } else if (unique_.contains(NameKey(child.name))) {
        child_key.assign(1, '=').append(NameKey(child.name));
      } else {
        child_key = key + "/" + child.name + "#" + std::to_string(same_name[child.name]++);
      }
      if (const auto renamed = renames_.find(child_key); renamed != renames_.end()) {
        child_key = renamed->second;
      }
      entry.children.push_back(child_key);
      Add(child, child_key, key, depth + 1);
    }
  }

 private:
  const Names& unique_;
  const Renames& renames_;
  Index& index_;
};

// A version's objects that the base has under another name: an object gone and one new, in
// the same parent, of the same class and with the same properties, when neither has another
// such partner.
Renames FindRenames(const Index& base, const Index& side) {
  std::unordered_map<std::string, std::vector<std::string>> gone, added;
  auto group = [](const Entry& entry) { return entry.parent + '\n' + entry.object->class_name; };
  for (const auto& [key, entry] : base) {
    if (key != kRootKey && !side.contains(key)) gone[group(entry)].push_back(key);
  }
  for (const auto& [key, entry] : side) {
    if (key != kRootKey && !base.contains(key)) added[group(entry)].push_back(key);
  }
  auto alike = [&](const std::string& old_key, const std::string& new_key) {
    const Object& before = *base.at(old_key).object;
    const Object& after = *side.at(new_key).object;
    return !before.name.empty() && !after.name.empty() &&
           SameProperties(before.properties, after.properties);
  };
  auto only_partner = [](const std::string& key, const std::vector<std::string>& candidates,
                         const auto& is_partner) -> const std::string* {
    const std::string* partner = nullptr;
    for (const std::string& candidate : candidates) {
      if (!is_partner(key, candidate)) continue;
      if (partner != nullptr) return nullptr;
      partner = &candidate;
    }
    return partner;
  };
  Renames renames;
  for (const auto& [where, new_keys] : added) {
    const auto old = gone.find(where);
    if (old == gone.end()) continue;
    for (const std::string& new_key : new_keys) {
      const std::string* old_key = only_partner(
          new_key, old->second, [&](const std::string& n, const std::string& o) { return alike(o, n); });
      if (old_key == nullptr) continue;
      const std::string* back = only_partner(*old_key, new_keys, alike);
      if (back != nullptr && *back == new_key) renames.emplace(new_key, *old_key);
    }
  }
  return renames;
}

class TreeMerger {
 public:
  TreeMerger(const FormTree* base, const FormTree& ours, const FormTree& theirs)
      : trees_{base, &ours, &theirs} {
    primary_ = base != nullptr && theirs.storage != base->storage && ours.storage == base->storage
                   ? MergeSide::kTheirs
                   : MergeSide::kOurs;
  }

  MergedForm Run() {
    IndexVersions();
    for (const Index& index : index_) {
      for (const auto& [key, entry] : index) {
        if (key != kRootKey && !placements_.contains(key)) placements_[key] = Place(key);
      }
    }
    placements_[kRootKey] = Placement{Placement::Kind::kPresent, "", "", ""};
    const FormTree& primary = *trees_[primary_ == MergeSide::kTheirs ? kTheirs : kOurs];
    MergedForm merged;
    merged.storage = primary.storage;
    merged.resource_header = primary.resource_header;
    merged.line_end = primary.line_end;
    merged.trailing = primary.trailing;
    line_end_ = primary.line_end;
    merged.root = BuildChild(kRootKey, "", 0);
    MarkNamesUsedTwice(merged.root);
    MarkReferencesToRemoved(merged.root);
    CollectConflicts(merged.root, merged.conflicts);
    return merged;
  }

 private:
  struct Placement {
    enum class Kind { kAbsent, kPresent, kConflict };
    Kind kind = Kind::kAbsent;
    std::string parent;
    std::string conflict;      // for kConflict: what happened
    std::string extra_parent;  // where theirs added a second object under the same name
  };

  void IndexVersions() {
    std::unordered_map<std::string, int> counts[3];
    Names all;
    for (std::size_t side = 0; side < 3; ++side) {
      if (trees_[side] == nullptr) continue;
      CountNames(trees_[side]->root, counts[side]);
      for (const auto& [name, count] : counts[side]) all.insert(name);
    }
    for (const std::string& name : all) {
      bool once = true;
      for (const auto& count : counts) once = once && (!count.contains(name) || count.at(name) == 1);
      if (once) unique_.insert(name);
    }
    const Renames none;
    for (std::size_t side = 0; side < 3; ++side) {
      if (trees_[side] != nullptr) Indexer(unique_, none, index_[side]).Add(trees_[side]->root, kRootKey, "");
    }
    for (std::size_t side : {kOurs, kTheirs}) {
      const Renames renames = FindRenames(index_[kBase], index_[side]);
      if (renames.empty()) continue;
      index_[side].clear();
      Indexer(unique_, renames, index_[side]).Add(trees_[side]->root, kRootKey, "");
    }
  }

  const Entry* Find(std::size_t side, const std::string& key) const {
    const auto found = index_[side].find(key);
    return found == index_[side].end() ? nullptr : &found->second;
  }

  static bool Changed(const Entry& side, const Entry& base) {
    return side.parent != base.parent || !SameObject(*side.object, *base.object);
  }

  Placement Place(const std::string& key) const {
    using Kind = Placement::Kind;
    const Entry* b = Find(kBase, key);
    const Entry* o = Find(kOurs, key);
    const Entry* t = Find(kTheirs, key);
    if (b == nullptr) {
      if (o != nullptr && t != nullptr && o->parent != t->parent) {
        return {Kind::kPresent, o->parent, "", t->parent};
      }
      return {Kind::kPresent, (o != nullptr ? o : t)->parent, "", ""};
    }
    if (o == nullptr && t == nullptr) return {};
    if (o == nullptr) {
      if (!Changed(*t, *b)) return {};
      return {Kind::kConflict, t->parent, "deleted in ours and changed in theirs", ""};
    }
    if (t == nullptr) {
      if (!Changed(*o, *b)) return {};
      return {Kind::kConflict, o->parent, "changed in ours and deleted in theirs", ""};
    }
    if (o->parent == b->parent) return {Kind::kPresent, t->parent, "", ""};
    if (t->parent == b->parent || t->parent == o->parent) return {Kind::kPresent, o->parent, "", ""};
    return {Kind::kConflict, o->parent, "moved to different parents on both sides", ""};
  }

  const Object* ObjectOf(std::size_t side, const std::string& key) const {
    const Entry* entry = Find(side, key);
    return entry == nullptr ? nullptr : entry->object;
  }

  static std::vector<Object> Alternative(const Object* object) {
    if (object == nullptr) return {};
    return {*object};
  }

  MergedChild BuildChild(const std::string& key, const std::string& parent_place, int depth) {
    const Object* b = ObjectOf(kBase, key);
    const Object* o = ObjectOf(kOurs, key);
    const Object* t = ObjectOf(kTheirs, key);
    const Placement& placement = placements_.at(key);
    auto place_of = [&](const Object& object) {
      return ChildPath(parent_place, object);
    };
    MergedChild child;
    if (placement.kind == Placement::Kind::kConflict) {
      child.conflict = Alternatives<Object>{{place_of(o != nullptr ? *o : *t), placement.conflict},
                                            Alternative(o), Alternative(b), Alternative(t)};
      return child;
    }
    auto same = [](const Object* first, const Object* second) {
      if (first == nullptr || second == nullptr) return first == second;
      return SameHeading(*first, *second);
    };
    const Object* chosen = nullptr;
    if (same(o, b)) {
      chosen = t;
    } else if (same(t, b) || same(o, t)) {
      chosen = o;
    } else {
      child.conflict = Alternatives<Object>{
          {place_of(*o), b != nullptr ? "changed on both sides" : "added on both sides differently"},
          Alternative(o), Alternative(b), Alternative(t)};
      return child;
    }
    const Object* primary = primary_ == MergeSide::kTheirs ? t : o;
    if (primary != nullptr && SameHeading(*primary, *chosen)) chosen = primary;
    const std::string place = place_of(*chosen);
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
    child.object.children = BuildChildren(key, place, depth + 1);
    return child;
  }

  std::vector<MergedChild> BuildChildren(const std::string& key, const std::string& place,
                                         int depth) {
    std::array<std::vector<std::string>, 3> orders;
    for (std::size_t side = 0; side < 3; ++side) {
      if (const Entry* entry = Find(side, key)) orders[side] = entry->children;
    }
    auto placed_here = [&](const Placement& placement) {
      return placement.kind != Placement::Kind::kAbsent && placement.parent == key;
    };
    auto keep = [&](const std::string& child) {
      const Placement& placement = placements_.at(child);
      return placed_here(placement) || placement.extra_parent == key;
    };
    std::vector<MergedChild> children;
    for (const std::string& child : MergeKeyOrder(orders[kBase], orders[kOurs], orders[kTheirs], keep)) {
      const Placement& placement = placements_.at(child);
      if (placed_here(placement) && !placement.extra_parent.empty()) {
        // Both sides added the name, under different parents: ours' object is a conflict in
        // its place as theirs' is in the other, so that keeping one side keeps its object once.
        const Object& added = *ObjectOf(kOurs, child);
        MergedChild ours;
        ours.conflict = Alternatives<Object>{
            {ChildPath(place, added), "added on both sides under different parents"},
            {added}, {}, {}};
        children.push_back(std::move(ours));
      } else if (placed_here(placement)) {
        children.push_back(BuildChild(child, place, depth));
      }
      if (placement.extra_parent == key) {
        const Object& added = *ObjectOf(kTheirs, child);
        MergedChild extra;
        extra.conflict = Alternatives<Object>{
            {ChildPath(place, added), "has a name used twice in the form"}, {}, {}, {added}};
        children.push_back(std::move(extra));
      }
    }
    return children;
  }

  // An object of a name that the merge put into the form more often than either side has it
  // becomes a conflict between having it (theirs) and not (ours); names that a side already
  // uses twice (real forms have them) stay as they are.
  void MarkNamesUsedTwice(MergedChild& root) const {
    std::unordered_map<std::string, int> most, seen;
    for (std::size_t side : {kOurs, kTheirs}) {
      std::unordered_map<std::string, int> counts;
      CountNames(trees_[side]->root, counts);
      for (const auto& [name, count] : counts) most[name] = std::max(most[name], count);
    }
    Walk(root, "", [&](MergedChild& child, const std::string& place) {
      const std::string& name = child.object.heading.name;
      if (name.empty() || ++seen[NameKey(name)] <= std::max(most[NameKey(name)], 1)) return;
      child.conflict = Alternatives<Object>{
          {place, "has a name used twice in the form"}, {}, {}, {MergedObjectTree(child.object)}};
    });
  }

  template <typename Visit>
  static void Walk(MergedChild& child, const std::string& parent_place, const Visit& visit) {
    if (child.conflict) return;
    const std::string place = ChildPath(parent_place, child.object.heading);
    visit(child, place);
    if (child.conflict) return;
    for (MergedChild& grandchild : child.object.children) Walk(grandchild, place, visit);
  }

  static void CollectMergedNames(const MergedChild& child, Names& names) {
    if (child.conflict) {
      for (const auto* side : {&child.conflict->ours, &child.conflict->base, &child.conflict->theirs}) {
        for (const Object& object : *side) CollectNames(object, names);
      }
      return;
    }
    if (!child.object.heading.name.empty()) names.insert(NameKey(child.object.heading.name));
    for (const MergedChild& grandchild : child.object.children) CollectMergedNames(grandchild, names);
  }

  // A property whose identifier names a component that one side deleted and the other still
  // refers to becomes a conflict between the side that deleted it (without the property) and
  // the side that refers to it.
  void MarkReferencesToRemoved(MergedChild& root) const {
    Names sides[3], kept;
    for (std::size_t side = 0; side < 3; ++side) {
      if (trees_[side] != nullptr) CollectNames(trees_[side]->root, sides[side]);
    }
    CollectMergedNames(root, kept);
    Names removed;
    for (std::size_t side : {kOurs, kTheirs}) {
      for (const std::string& name : sides[side]) {
        if (!kept.contains(name)) removed.insert(name);
      }
    }
    if (removed.empty()) return;
    Walk(root, "", [&](MergedChild& child, const std::string& place) {
      for (MergedProperty& property : child.object.properties) {
        if (property.conflict || property.property.value.kind != Value::Kind::kAtom) continue;
        const std::string& text = property.property.value.text;
        if (!IsIdentifier(text)) continue;
        const std::string name = text.substr(0, text.find('.'));
        if (!removed.contains(NameKey(name))) continue;
        const bool ours_deleted = !sides[kOurs].contains(NameKey(name));
        Alternatives<Property> alternatives{
            {place + "." + property.property.name, "names " + name + ", which the merge removed"},
            {}, {}, {}};
        (ours_deleted ? alternatives.theirs : alternatives.ours).push_back(property.property);
        property.conflict = std::move(alternatives);
      }
    });
  }

  std::array<const FormTree*, 3> trees_;
  MergeSide primary_ = MergeSide::kOurs;
  std::string line_end_;  // the merged form's
  std::array<Index, 3> index_;
  Names unique_;
  std::unordered_map<std::string, Placement> placements_;
};

}  // namespace

MergedForm MergeFormTrees(const FormTree* base, const FormTree& ours, const FormTree& theirs) {
  return TreeMerger(base, ours, theirs).Run();
}

}  // namespace lintark
