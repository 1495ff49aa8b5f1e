/*
 * Finds which object of an old form is which object of a new one, and builds the dotted paths that
 * name an object. Both forms are first flattened into lists with parents ahead of their children,
 * so that objects are known by index. Matching goes from sure evidence to weaker: the roots, names
 * held once on both sides, then rounds that look among the children of paired parents, for
 * identical objects anywhere and for likely renames. A pair once made is never undone, and it
 * gives later steps new parents to look below, so the rounds go on until one adds nothing.
 */
#include "formtree/object_matching.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/ascii.h"
#include "formtree/sequence_diff.h"

namespace lintark {

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = AsciiLower(c);
  return key;
}

// Adds to `names` without clearing it, so the keys of several trees can be gathered in one set. An
// unnamed object adds no key, but its children are still visited.
void CollectNameKeys(const Object& object, std::unordered_set<std::string>& names) {
  if (!object.name.empty()) names.insert(NameKey(object.name));
  for (const Object& child : object.children) CollectNameKeys(child, names);
}

// An unnamed object is shown by its class, as "(TPanel)", so a path may hold steps that do not
// tell siblings apart.
std::string PathStep(const Object& object) {
  return object.name.empty() ? "(" + object.class_name + ")" : object.name.str();
}

std::string ChildPath(std::string_view parent_path, const Object& object) {
  if (parent_path.empty()) return PathStep(object);
  std::string path(parent_path);
  return path.append(1, '.').append(PathStep(object));
}

FlatTree::FlatTree(const Object* root) {
  if (root != nullptr) Add(*root, kNoObject, kNoObject);
}

// Climbs from the object to the root, then joins the steps in reverse: "MainForm", then
// "MainForm.Panel1". kNoObject gives an empty path.
std::string FlatTree::Path(std::int32_t index) const {
  std::vector<std::int32_t> line;  // the object and its parents, the object first
  for (std::int32_t at = index; at != kNoObject; at = (*this)[at].parent) line.push_back(at);
  std::string path;
  for (auto at = line.rbegin(); at != line.rend(); ++at) path = ChildPath(path, *(*this)[*at].object);
  return path;
}

std::string FlatTree::ParentPath(std::int32_t index) const {
  const std::int32_t parent = (*this)[index].parent;
  return parent == kNoObject ? std::string() : Path(parent);
}

// Numbers the objects in preorder: one takes its index before its children take theirs, so the
// root is 0 and a parent's index is below its children's. The matcher's single passes over the
// indexes rely on this.
std::int32_t FlatTree::Add(const Object& object, std::int32_t parent, std::int32_t position) {
  const auto index = static_cast<std::int32_t>(objects_.size());
  FlatObject flat;
  // Keeps a pointer into the caller's tree, so that tree must stay alive and unmoved while the
  // flat one is used.
  flat.object = &object;
  flat.parent = parent;
  flat.position = position;
  if (parent != kNoObject) flat.depth = (*this)[parent].depth + 1;
  objects_.push_back(std::move(flat));
  for (std::size_t i = 0; i < object.children.size(); ++i) {
    const std::int32_t child = Add(object.children[i], index, static_cast<std::int32_t>(i));
    // Looked up again by index, as the recursive Add may have grown objects_ and moved its
    // entries.
    objects_[static_cast<std::size_t>(index)].children.push_back(child);
  }
  return index;
}

namespace {

// The class and the properties of an object: equal keys, alike objects.
std::string ContentKey(const Object& object) {
  // Zero bytes keep the parts apart, so that name "ab" with value "c" differs from "a" with "bc".
  // Property order counts; the object's own name and its children are left out.
  std::string key = object.class_name.str();
  for (const Property& property : object.properties) {
    key.append(1, '\0').append(property.name).append(1, '\0').append(property.value.Text());
  }
  return key;
}

// Holds the pairs in both directions, which Pair keeps as inverses of each other. An index is
// paired at most once, so callers of Pair first make sure that both sides are still without a
// partner.
class Matcher {
 public:
  Matcher(const FlatTree& old_tree, const FlatTree& new_tree)
      : old_(old_tree), new_(new_tree) {
    pairs_.new_of_old.assign(static_cast<std::size_t>(old_.size()), kNoObject);
    pairs_.old_of_new.assign(static_cast<std::size_t>(new_.size()), kNoObject);
  }

  ObjectPairs Run() {
    // With no objects on one side, all entries stay kNoObject.
    if (old_.empty() || new_.empty()) return std::move(pairs_);
    // The roots are partners whatever their names and classes; the steps below start from them.
    Pair(0, 0);
    PairNamesHeldOnce();
    // A further round needs at least one new pair, and pairs are limited by the object count, so
    // the loop ends.
    for (bool more = true; more;) {
      const std::size_t before = paired_;
      PairChildrenOfPartners();
      PairAlikeAnywhere();
      // Objects just paired by content have children that may match by name; those are settled
      // before PairRenames judges by likeness.
      PairChildrenOfPartners();
      PairRenames();
      more = paired_ != before;
    }
    return std::move(pairs_);
  }

 private:
  std::int32_t& NewOf(std::int32_t old_index) {
    return pairs_.new_of_old[static_cast<std::size_t>(old_index)];
  }
  std::int32_t& OldOf(std::int32_t new_index) {
    return pairs_.old_of_new[static_cast<std::size_t>(new_index)];
  }

  void Pair(std::int32_t old_index, std::int32_t new_index) {
    NewOf(old_index) = new_index;
    OldOf(new_index) = old_index;
    ++paired_;
  }

  // Pairs the objects without a partner (the root aside) whose key, where `key_of` gives one,
  // no other object without a partner has, in either version.
  template <typename KeyOf>
  void PairUniqueKeys(const KeyOf& key_of) {
    // Counts the uses of a key among unpartnered objects only, so a key held twice at first may
    // become unique in a later round. The indexes hold the last use seen and mean something only
    // when the count is 1.
    struct Uses {
      int old_count = 0, new_count = 0;
      std::int32_t old_index = kNoObject, new_index = kNoObject;
    };
    std::unordered_map<std::string, Uses> uses;
    for (std::int32_t i = 1; i < old_.size(); ++i) {
      if (NewOf(i) != kNoObject) continue;
      if (std::optional<std::string> key = key_of(*old_[i].object)) {
        Uses& use = uses[*key];
        ++use.old_count;
        use.old_index = i;
      }
    }
    if (uses.empty()) return;
    // A key that the old form lacks is skipped, as it could not make a pair.
    for (std::int32_t i = 1; i < new_.size(); ++i) {
      if (OldOf(i) != kNoObject) continue;
      const std::optional<std::string> key = key_of(*new_[i].object);
      const auto found = key ? uses.find(*key) : uses.end();
      if (found == uses.end()) continue;
      ++found->second.new_count;
      found->second.new_index = i;
    }
    for (const auto& [key, use] : uses) {
      if (use.old_count == 1 && use.new_count == 1) Pair(use.old_index, use.new_index);
    }
  }

  // The class is not compared, so an object that moved to another parent or changed its class
  // still finds its partner by a unique name.
  void PairNamesHeldOnce() {
    PairUniqueKeys([](const Object& object) -> std::optional<std::string> {
      if (object.name.empty()) return std::nullopt;
      return NameKey(object.name);
    });
  }

  // An object whose name key, class and properties no other object without a partner has.
  void PairAlikeAnywhere() {
    // Unnamed objects take part too, with an empty name key. This also settles a repeated name
    // when the contents differ.
    PairUniqueKeys([](const Object& object) -> std::optional<std::string> {
      return NameKey(object.name) + '\0' + ContentKey(object);
    });
  }

  // Every partnered pair in form order: a child paired here is visited after its parent.
  void PairChildrenOfPartners() {
    for (std::int32_t i = 0; i < old_.size(); ++i) {
      if (NewOf(i) != kNoObject) PairChildren(i, NewOf(i));
    }
  }

  void PairChildren(std::int32_t old_parent, std::int32_t new_parent) {
    std::unordered_map<std::string, std::vector<std::int32_t>> old_named;
    std::vector<std::int32_t> old_unnamed, new_unnamed;
    for (std::int32_t child : old_[old_parent].children) {
      if (NewOf(child) != kNoObject) continue;
      const Object& object = *old_[child].object;
      if (object.name.empty()) {
        old_unnamed.push_back(child);
      } else {
        old_named[NameKey(object.name)].push_back(child);
      }
    }
    // How many old children of a name are used up. The nth unpartnered one pairs with the nth new
    // one: two old "Label1" and three new ones make two pairs, and the third new one stays without
    // a partner.
    std::unordered_map<std::string, std::size_t> taken;
    for (std::int32_t child : new_[new_parent].children) {
      if (OldOf(child) != kNoObject) continue;
      const Object& object = *new_[child].object;
      if (object.name.empty()) {
        new_unnamed.push_back(child);
        continue;
      }
      if (old_named.empty()) continue;
      const std::string key = NameKey(object.name);
      const auto found = old_named.find(key);
      if (found == old_named.end()) continue;
      std::size_t& next = taken[key];
      if (next < found->second.size()) Pair(found->second[next++], child);
    }
    if (!old_unnamed.empty() && !new_unnamed.empty()) PairUnnamedChildren(old_unnamed, new_unnamed);
  }

  // Children with equal content in the same order are fixed first; the gaps between them are then
  // filled by class. From old A, B and new A, B with a changed property, A is kept by content and
  // B is paired by class in the gap after it.
  void PairUnnamedChildren(const std::vector<std::int32_t>& old_children,
                           const std::vector<std::int32_t>& new_children) {
    std::vector<std::string> old_keys, new_keys;
    for (std::int32_t child : old_children) old_keys.push_back(ContentKey(*old_[child].object));
    for (std::int32_t child : new_children) new_keys.push_back(ContentKey(*new_[child].object));
    const std::vector<KeptPair> kept =
        CommonSubsequence(std::vector<std::string_view>(old_keys.begin(), old_keys.end()),
                          std::vector<std::string_view>(new_keys.begin(), new_keys.end()));
    std::size_t old_next = 0, new_next = 0;
    auto pair_between = [&](std::size_t old_end, std::size_t new_end) {
      for (std::size_t o = old_next, n = new_next; o < old_end && n < new_end;) {
        if (old_[old_children[o]].object->class_name == new_[new_children[n]].object->class_name) {
          Pair(old_children[o++], new_children[n++]);
          continue;
        }
        // The first new one of this class further on, else this old one stays apart.
        std::size_t later = n + 1;
        while (later < new_end && new_[new_children[later]].object->class_name !=
                                      old_[old_children[o]].object->class_name) {
          ++later;
        }
        if (later < new_end) {
          // The new children skipped here stay apart, since the scan does not go back: old classes
          // A, B against new B, A pair only the two A.
          n = later;
        } else {
          ++o;
        }
      }
    };
    for (const auto& [o, n] : kept) {
      pair_between(o, n);
      Pair(old_children[o], new_children[n]);
      old_next = o + 1;
      new_next = n + 1;
    }
    // The gap behind the last kept pair, or the whole lists when no content was equal.
    pair_between(old_children.size(), new_children.size());
  }

  // How much of two objects is the same: properties of one name and value, and children
  // partnered with each other or, still without partners, of one name; and out of how much.
  struct Likeness {
    std::int64_t same = 0;
    std::int64_t of = 0;
    // More than half must agree: 2 of 4 is not enough, 3 of 5 is. Two objects with neither
    // properties nor children count as alike.
    bool Enough() const { return of == 0 || 2 * same > of; }
  };

  Likeness LikenessOf(std::int32_t old_index, std::int32_t new_index) const {
    const FlatObject& before = old_[old_index];
    const FlatObject& after = new_[new_index];
    Likeness likeness;
    // Holds the first value when the old object sets a name twice. Names are compared exactly
    // here, not through NameKey.
    std::unordered_map<std::string_view, const Value*> values;
    for (const Property& property : before.object->properties) {
      values.emplace(property.name, &property.value);
    }
    for (const Property& property : after.object->properties) {
      const auto found = values.find(property.name);
      if (found != values.end() && SameValue(*found->second, property.value)) ++likeness.same;
    }
    std::unordered_map<std::string, int> unpartnered_names;
    for (std::int32_t child : before.children) {
      if (pairs_.new_of_old[static_cast<std::size_t>(child)] == kNoObject &&
          !old_[child].object->name.empty()) {
        ++unpartnered_names[NameKey(old_[child].object->name)];
      }
    }
    for (std::int32_t child : after.children) {
      const std::int32_t partner = pairs_.old_of_new[static_cast<std::size_t>(child)];
      if (partner != kNoObject) {
        // A child whose partner now stands below another parent counts as a difference.
        if (old_[partner].parent == old_index) ++likeness.same;
      } else if (!new_[child].object->name.empty()) {
        const auto found = unpartnered_names.find(NameKey(new_[child].object->name));
        if (found != unpartnered_names.end() && found->second > 0) {
          --found->second;
          ++likeness.same;
        }
      }
    }
    // Measured against the larger side, so added and removed parts both lower the share: 3
    // properties and 1 child against 2 and 1 gives 4; with 2 properties and the child the same, 3
    // of 4 is enough.
    likeness.of = static_cast<std::int64_t>(std::max(
        before.object->properties.size() + before.children.size(),
        after.object->properties.size() + after.children.size()));
    return likeness;
  }

  // For each child of `new_parent`, the old positions between which it stands: those of its
  // nearest siblings either side that are partnered below `old_parent` and kept their order
  // (a sibling moved past it says nothing of its place).
  std::vector<std::pair<std::int64_t, std::int64_t>> OldPlaces(std::int32_t old_parent,
                                                                std::int32_t new_parent) const {
    // Example: old children A, B, C at positions 0, 1, 2 and new A, X, C, with A and C partnered.
    // X gets the bounds 0 and 2, so only B can have become X.
    const std::vector<std::int32_t>& children = new_[new_parent].children;
    std::vector<std::size_t> at, old_positions;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const std::int32_t partner = pairs_.old_of_new[static_cast<std::size_t>(children[i])];
      if (partner != kNoObject && old_[partner].parent == old_parent) {
        at.push_back(i);
        old_positions.push_back(static_cast<std::size_t>(old_[partner].position));
      }
    }
    // -1 marks a child that bounds nothing: one without a partner below `old_parent`, or one
    // outside the longest run that kept its order.
    std::vector<std::int64_t> anchor(children.size(), -1);
    for (std::size_t kept : LongestIncreasingSubsequence(old_positions)) {
      anchor[at[kept]] = static_cast<std::int64_t>(old_positions[kept]);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> places(children.size());
    std::int64_t low = -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Stored before `low` moves on, so a child's own anchor does not bound itself; the backward
      // pass does the same for `high`.
      places[i].first = low;
      if (anchor[i] >= 0) low = anchor[i];
    }
    std::int64_t high = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = children.size(); i-- > 0;) {
      places[i].second = high;
      if (anchor[i] >= 0) high = anchor[i];
    }
    return places;
  }

  // Parents come before children, so a rename found here lets the same pass look below the renamed
  // object.
  void PairRenames() {
    for (std::int32_t i = 0; i < old_.size(); ++i) {
      if (NewOf(i) != kNoObject) PairRenamedChildren(i, NewOf(i));
    }
  }

  void PairRenamedChildren(std::int32_t old_parent, std::int32_t new_parent) {
    std::vector<std::int32_t> old_children, new_children;
    for (std::int32_t child : old_[old_parent].children) {
      if (NewOf(child) == kNoObject && !old_[child].object->name.empty()) old_children.push_back(child);
    }
    if (old_children.empty()) return;
    for (std::int32_t child : new_[new_parent].children) {
      if (OldOf(child) == kNoObject && !new_[child].object->name.empty()) new_children.push_back(child);
    }
    if (new_children.empty()) return;
    // Every pair alike enough, by how much is the same.
    struct Candidate {
      std::int32_t old_index, new_index;
      Likeness likeness;
    };
    std::vector<Candidate> candidates;
    const std::vector<std::pair<std::int64_t, std::int64_t>> places = OldPlaces(old_parent, new_parent);
    for (std::int32_t after : new_children) {
      const auto [low, high] = places[static_cast<std::size_t>(new_[after].position)];
      for (std::int32_t before : old_children) {
        const FlatObject& old_child = old_[before];
        if (old_child.object->class_name != new_[after].object->class_name) continue;
        // Both bounds are exclusive: a rename may not jump over a sibling that kept its place.
        if (old_child.position <= low || old_child.position >= high) continue;
        const Likeness likeness = LikenessOf(before, after);
        if (likeness.Enough()) candidates.push_back({before, after, likeness});
      }
    }
    // A share of what is the same, compared without division: a / b against c / d.
    auto better = [](const Likeness& a, const Likeness& b) {
      // An object pair with nothing to compare counts as 1 of 1. Otherwise 3 of 4 beats 5 of 8, as
      // 3 * 8 = 24 is more than 5 * 4 = 20.
      const std::int64_t left = a.of == 0 ? 1 : a.same, right = b.of == 0 ? 1 : b.same;
      const std::int64_t left_of = a.of == 0 ? 1 : a.of, right_of = b.of == 0 ? 1 : b.of;
      return left * right_of > right * left_of;
    };
    // Gives null when there is no candidate or when the best share is reached twice, as 2 of 3 and
    // 4 of 6 do; a better one found later clears the tie.
    auto best_for = [&](auto side_of, std::int32_t index) -> const Candidate* {
      const Candidate* best = nullptr;
      bool tie = false;
      for (const Candidate& candidate : candidates) {
        if (side_of(candidate) != index) continue;
        if (best == nullptr || better(candidate.likeness, best->likeness)) {
          best = &candidate;
          tie = false;
        } else if (!better(best->likeness, candidate.likeness)) {
          tie = true;
        }
      }
      return tie ? nullptr : best;
    };
    // A rename needs both sides to choose each other. If new Edit2 (3 of 4) and Edit3 (4 of 5)
    // both like old Edit1 best, Edit1 goes to Edit3, and Edit2 may find another partner in the
    // next round.
    std::vector<std::pair<std::int32_t, std::int32_t>> renames;
    for (std::int32_t after : new_children) {
      const Candidate* best = best_for([](const Candidate& c) { return c.new_index; }, after);
      if (best == nullptr) continue;
      const Candidate* back = best_for([](const Candidate& c) { return c.old_index; }, best->old_index);
      // Comparing pointers is enough, as both point into `candidates`, which no longer changes. A
      // tie on the old side gives null and so makes no pair.
      if (back == best) renames.emplace_back(best->old_index, after);
    }
    for (const auto& [before, after] : renames) Pair(before, after);
  }

  const FlatTree& old_;
  const FlatTree& new_;
  ObjectPairs pairs_;
  // Counts the pairs made; Run compares it before and after a round.
  std::size_t paired_ = 0;
};

}  // namespace

// The result holds indexes into the two flat trees; kNoObject in it marks an old object that is
// gone or a new one that was added.
ObjectPairs MatchObjects(const FlatTree& old_tree, const FlatTree& new_tree) {
  return Matcher(old_tree, new_tree).Run();
}

}  // namespace lintark
