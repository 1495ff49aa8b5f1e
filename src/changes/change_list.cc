/*
 * Compares two forms and lists their differences as Change records. ListChanges flattens both
 * trees, has MatchObjects pair their objects, and hands both sides to a ChangeCollector, which
 * walks the new form from its root. Each new object is reported as added or compared with its
 * partner, and unmatched old children are slotted in near where they stood. Property comparison
 * goes down through lists, collections and collection items, and calls itself for values nested in
 * items. Moves among siblings are worked out before the walk, because the walk reads those marks.
 */
#include "changes/change_list.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <cstddef>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "formtree/object_matching.h"
#include "formtree/sequence_diff.h"
#include "changes/one_line_value.h"

namespace lintark {
namespace {

constexpr std::int32_t kNone = kNoObject;
// Strings up to this length are shown whole; longer ones by their changed part.
constexpr std::size_t kWholeStringLimit = 100;
constexpr std::size_t kExcerptContext = 20;
// Objects with more properties than this find them by name through a map.
constexpr std::size_t kPropertiesSearchedInRow = 16;

// One object of a form, with its place in the form and its partner in the other form.
struct Node {
  const Object* object;
  std::int32_t parent;
  std::int32_t position;
  // A reference into the FlatTree, so it stays valid after the temporary Node it was read from is
  // gone.
  const std::vector<std::int32_t>& children;
  std::int32_t match;
};

// A form's objects in form order (each before its children), each with its partner.
class FlatForm {
 public:
  // Keeps references only: the tree and the partner table must outlive this view. `partners` is
  // indexed like `tree` and holds indexes into the other form.
  FlatForm(const FlatTree& tree, const std::vector<std::int32_t>& partners)
      : tree_(tree), partners_(partners) {}

  bool empty() const { return tree_.empty(); }
  std::size_t size() const { return static_cast<std::size_t>(tree_.size()); }
  Node operator[](std::int32_t index) const {
    const FlatObject& flat = tree_[index];
    return {flat.object, flat.parent, flat.position, flat.children,
            partners_[static_cast<std::size_t>(index)]};
  }
  std::string Path(std::int32_t index) const { return tree_.Path(index); }
  /// The parent's path; empty for the root.
  std::string ParentPath(std::int32_t index) const { return tree_.ParentPath(index); }

 private:
  const FlatTree& tree_;
  const std::vector<std::int32_t>& partners_;
};

std::string HeadingText(const Object& object) {
  std::string text;
  switch (object.heading) {
    case HeadingKind::kObject: text = "object"; break;
    case HeadingKind::kInherited: text = "inherited"; break;
    case HeadingKind::kInline: text = "inline"; break;
  }
  if (object.child_position) text.append(" [").append(std::to_string(*object.child_position)).append("]");
  return text;
}

std::string Indexed(const std::string& name, std::size_t index) {
  return name + "[" + std::to_string(index) + "]";
}

// The properties of an item as one key: equal keys, equal items.
std::string ItemKey(const CollectionItem& item) {
  // The \1 keeps an item without an order apart from one whose order is an empty text.
  std::string key = item.order ? *item.order : std::string("\1");
  for (const Property& property : item.properties) {
    // The zero bytes mark where a name ends and its value begins; without them, name "ab" with
    // value "c" would give the same key as "a" with "bc".
    key.append(1, '\0').append(property.name).append(1, '\0').append(property.value.Text());
  }
  return key;
}

// Two items at the same place of a change are one item changed when they have the same
// properties by name or when at least half of their properties stayed as they were; else one
// was deleted and another added.
bool AreSameItem(const CollectionItem& old_item, const CollectionItem& new_item) {
  const auto& old_properties = old_item.properties;
  const auto& new_properties = new_item.properties;
  if (std::equal(old_properties.begin(), old_properties.end(), new_properties.begin(),
                 new_properties.end(),
                 [](const Property& a, const Property& b) { return a.name == b.name; })) {
    return true;
  }
  std::size_t kept = 0;
  for (const Property& property : new_properties) {
    for (const Property& old_property : old_properties) {
      if (old_property.name == property.name) {
        if (SameValue(old_property.value, property.value)) ++kept;
        break;
      }
    }
  }
  // Measured against the longer item: with 4 old and 5 new properties, 3 kept are enough (6 >= 5)
  // and 2 are not (4 < 5).
  return 2 * kept >= std::max(old_properties.size(), new_properties.size());
}

// A run of two sequences that differs: old [old_begin, old_end), new [new_begin, new_end).
struct Hunk {
  std::size_t old_begin, old_end, new_begin, new_end;
};

// The runs between the kept pairs of two sequences of the given sizes.
std::vector<Hunk> Hunks(const std::vector<KeptPair>& kept, std::size_t old_size,
                        std::size_t new_size) {
  std::vector<Hunk> hunks;
  std::size_t old_at = 0;
  std::size_t new_at = 0;
  // Relies on the kept pairs rising in both indexes. For sizes 4 and 4 with pairs (0,0) and (2,3)
  // it skips the empty start, then gives old [1,2) with new [1,3), and last old [3,4) with the
  // empty new [4,4).
  auto close = [&](std::size_t old_end, std::size_t new_end) {
    if (old_at < old_end || new_at < new_end) hunks.push_back({old_at, old_end, new_at, new_end});
  };
  for (const auto& [old_index, new_index] : kept) {
    close(old_index, new_index);
    old_at = old_index + 1;
    new_at = new_index + 1;
  }
  // Covers what follows the last kept pair; with no pair at all, both whole sequences become one
  // hunk.
  close(old_size, new_size);
  return hunks;
}

// Walks the matched forms and gathers the changes in one list, in the order met. Good for one
// Collect, which moves the list out. Both forms are held by reference and must outlive the
// collector.
class ChangeCollector {
 public:
  ChangeCollector(const FlatForm& old_form, const FlatForm& new_form)
      : old_(old_form), new_(new_form), moved_in_place_(new_form.size(), false) {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(new_.size()); ++i) MarkMovesAmongSiblings(i);
  }

  std::vector<Change> Collect() {
    if (!new_.empty()) {
      // Index 0 is the root. The new form leads the walk; the old one is walked by itself only
      // when there is no new form.
      VisitNew(0);
    } else if (!old_.empty()) {
      ReportDeleted(0);
    }
    return std::move(changes_);
  }

 private:
  // Of the children of `index` that were children of its match already, those that keep
  // their order are the longest run of increasing old positions; the others moved.
  void MarkMovesAmongSiblings(std::int32_t index) {
    const Node& node = new_[index];
    if (node.match == kNone) return;
    std::vector<std::int32_t> stayed;
    std::vector<std::size_t> old_positions;
    for (std::int32_t child : node.children) {
      const std::int32_t match = new_[child].match;
      if (match != kNone && old_[match].parent == node.match) {
        stayed.push_back(child);
        old_positions.push_back(static_cast<std::size_t>(old_[match].position));
      }
    }
    std::vector<bool> in_order(stayed.size(), false);
    // The result holds indexes into `old_positions`. If the children now stand with old positions
    // 2, 0, 1, the run 0, 1 stays and only the first child is marked as moved.
    for (std::size_t kept : LongestIncreasingSubsequence(old_positions)) in_order[kept] = true;
    for (std::size_t i = 0; i < stayed.size(); ++i) {
      if (!in_order[i]) moved_in_place_[static_cast<std::size_t>(stayed[i])] = true;
    }
  }

  bool HasMoved(std::int32_t index) const {
    const Node& node = new_[index];
    const std::int32_t old_parent = old_[node.match].parent;
    // Two roots have not moved; a root that became a child, or a child that became the root, has.
    if (node.parent == kNone || old_parent == kNone) return node.parent != old_parent;
    // Compares the parent's partner, not its path, so renaming a parent does not move its
    // children.
    return new_[node.parent].match != old_parent || moved_in_place_[static_cast<std::size_t>(index)];
  }

  Change OfNode(ChangeKind kind, std::int32_t new_index) const {
    const Node& node = new_[new_index];
    Change change;
    change.kind = kind;
    change.path = new_.Path(new_index);
    change.new_object = node.object;
    if (node.match != kNone) {
      change.old_path = old_.Path(node.match);
      change.old_object = old_[node.match].object;
    }
    return change;
  }

  // Reports the object itself, then its children in new order, with deleted old children put in
  // between. `next_old` is the first old position not yet checked for deletions. With old children
  // A, B, C and new A, C, reaching C (old position 2) reports B before C is visited.
  void VisitNew(std::int32_t index) {
    const Node& node = new_[index];
    if (node.match == kNone) {
      ReportAdded(index);
    } else {
      ReportPairChanges(index);
    }
    const std::vector<std::int32_t> no_children;
    const std::vector<std::int32_t>& old_children =
        node.match == kNone ? no_children : old_[node.match].children;
    std::size_t next_old = 0;
    for (std::int32_t child : node.children) {
      const std::int32_t match = new_[child].match;
      if (match != kNone && old_[match].parent == node.match) {
        const auto position = static_cast<std::size_t>(old_[match].position);
        ReportDeletedChildren(old_children, next_old, position);
        // Never goes back: a child that moved behind a later sibling has a smaller old position,
        // and resetting to it would report the same deletions again.
        next_old = std::max(next_old, position + 1);
      }
      VisitNew(child);
    }
    ReportDeletedChildren(old_children, next_old, old_children.size());
  }

  void ReportDeletedChildren(const std::vector<std::int32_t>& children, std::size_t begin,
                             std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // A matched child still exists somewhere in the new form, and the walk of that form reports
      // it.
      if (old_[children[i]].match == kNone) ReportDeleted(children[i]);
    }
  }

  void ReportAdded(std::int32_t index) {
    Change change = OfNode(ChangeKind::kComponentAdded, index);
    change.new_text = new_[index].object->class_name;
    change.new_parent = new_.ParentPath(index);
    change.new_position = new_[index].position;
    changes_.push_back(std::move(change));
  }

  // The old node and those of its children that were not matched, each deleted.
  void ReportDeleted(std::int32_t index) {
    const Node& node = old_[index];
    Change change;
    change.kind = ChangeKind::kComponentDeleted;
    change.path = old_.Path(index);
    change.old_path = change.path;
    change.old_object = node.object;
    change.old_text = node.object->class_name;
    change.old_parent = old_.ParentPath(index);
    change.old_position = node.position;
    changes_.push_back(std::move(change));
    // Children that found a partner elsewhere are skipped, so a component moved out of a deleted
    // parent shows as a move.
    ReportDeletedChildren(node.children, 0, node.children.size());
  }

  // Needs a matched object, as the match is used as an index untested. The tests are independent,
  // so one component can give a rename, a class change, a heading change and a move together,
  // followed by its property changes.
  void ReportPairChanges(std::int32_t index) {
    const Object& old_object = *old_[new_[index].match].object;
    const Object& new_object = *new_[index].object;
    auto report = [&](ChangeKind kind, std::string old_text, std::string new_text) {
      Change change = OfNode(kind, index);
      change.old_text = std::move(old_text);
      change.new_text = std::move(new_text);
      changes_.push_back(std::move(change));
    };
    if (old_object.name != new_object.name) {
      report(ChangeKind::kComponentRenamed, old_object.name, new_object.name);
    }
    if (old_object.class_name != new_object.class_name) {
      report(ChangeKind::kClassChanged, old_object.class_name, new_object.class_name);
    }
    if (old_object.heading != new_object.heading ||
        old_object.child_position != new_object.child_position) {
      report(ChangeKind::kHeadingChanged, HeadingText(old_object), HeadingText(new_object));
    }
    if (HasMoved(index)) {
      Change change = OfNode(ChangeKind::kComponentMoved, index);
      change.old_parent = old_.ParentPath(new_[index].match);
      change.old_position = old_[new_[index].match].position;
      change.new_parent = new_.ParentPath(index);
      change.new_position = new_[index].position;
      changes_.push_back(std::move(change));
    }
    // Equal lists need no pairing. The kind passed to OfNode here does not last: Report sets its
    // own for each change.
    if (!SameProperties(old_object.properties, new_object.properties)) {
      CompareProperties(old_object.properties, new_object.properties, "",
                        OfNode(ChangeKind::kPropertyChanged, index));
    }
  }

  // Reports the properties added, deleted and changed, each deletion where it stood.
  void CompareProperties(const std::vector<Property>& old_properties,
                         const std::vector<Property>& new_properties, const std::string& prefix,
                         const Change& base) {
    PropertyFinder finder(old_properties);
    std::vector<std::optional<std::size_t>> matches;
    matches.reserve(new_properties.size());
    std::size_t hint = 0;
    // All pairs are made before the first report: a deletion is recognised by Taken being false,
    // and an old property whose partner comes later in the new list would otherwise pass for
    // deleted.
    for (const Property& property : new_properties) {
      matches.push_back(finder.Take(property.name, hint));
      if (matches.back()) hint = *matches.back() + 1;
    }
    std::size_t next_old = 0;
    // Reports the unpaired old properties from `next_old` up to `end`. It does nothing when `end`
    // lies behind, as after a reordering, so none is reported twice.
    auto report_deleted_before = [&](std::size_t end) {
      for (; next_old < end; ++next_old) {
        if (finder.Taken(next_old)) continue;
        const Property& property = old_properties[next_old];
        Report(base, ChangeKind::kPropertyDeleted, prefix + property.name,
               OneLineValue(property.value), "");
      }
    };
    for (std::size_t i = 0; i < new_properties.size(); ++i) {
      const Property& property = new_properties[i];
      if (!matches[i]) {
        Report(base, ChangeKind::kPropertyAdded, prefix + property.name, "",
               OneLineValue(property.value));
        continue;
      }
      report_deleted_before(*matches[i]);
      const Value& old_value = old_properties[*matches[i]].value;
      // A property that only changed its place gives no change.
      if (!SameValue(old_value, property.value)) {
        CompareValues(old_value, property.value, prefix + property.name, base);
      }
    }
    report_deleted_before(old_properties.size());
  }

  // Finds the old property of a name, each one once; in a row for an object of a few
  // properties, through a map for one of many.
  class PropertyFinder {
   public:
    // Keeps a reference to the list, and the map's keys are views of its names, so the list must
    // stay unchanged while the finder is in use.
    explicit PropertyFinder(const std::vector<Property>& properties)
        : properties_(properties), taken_(properties.size(), false) {}

    bool Taken(std::size_t index) const { return taken_[index]; }

    /// The first property of that name not taken yet, looked for first at `hint`.
    std::optional<std::size_t> Take(std::string_view name, std::size_t hint) {
      if (hint < properties_.size() && !taken_[hint] && properties_[hint].name == name) {
        return Mark(hint);
      }
      if (properties_.size() <= kPropertiesSearchedInRow) {
        for (std::size_t i = 0; i < properties_.size(); ++i) {
          if (!taken_[i] && properties_[i].name == name) return Mark(i);
        }
        return std::nullopt;
      }
      // Built at the first name the hint misses. The list is longer than the limit here, so a
      // built map is never empty and this runs once.
      if (by_name_.empty()) {
        for (std::size_t i = 0; i < properties_.size(); ++i) by_name_[properties_[i].name].push_back(i);
      }
      const auto found = by_name_.find(name);
      if (found == by_name_.end()) return std::nullopt;
      // Indexes were added in rising order, so a repeated name is given out first to last, as in
      // the row search.
      for (std::size_t index : found->second) {
        if (!taken_[index]) return Mark(index);
      }
      return std::nullopt;
    }

   private:
    std::size_t Mark(std::size_t index) {
      taken_[index] = true;
      return index;
    }

    const std::vector<Property>& properties_;
    std::vector<bool> taken_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_name_;
  };

  // Starts from a copy of `base`, which brings the component's paths and objects, and overwrites
  // the fields that belong to this one change.
  void Report(const Change& base, ChangeKind kind, std::string property, std::string old_text,
              std::string new_text, std::optional<std::size_t> offset = std::nullopt) {
    Change change = base;
    change.kind = kind;
    change.property = std::move(property);
    change.old_text = std::move(old_text);
    change.new_text = std::move(new_text);
    change.offset = offset;
    changes_.push_back(std::move(change));
  }

  // Only values of like kind are compared piece by piece. A list that became a string, for
  // example, is reported as one change with both whole values.
  void CompareValues(const Value& old_value, const Value& new_value, const std::string& name,
                     const Change& base) {
    if (old_value.kind == Value::Kind::kList && new_value.kind == Value::Kind::kList) {
      CompareLists(old_value.elements(), new_value.elements(), name, base);
    } else if (old_value.kind == Value::Kind::kCollection &&
               new_value.kind == Value::Kind::kCollection) {
      CompareCollections(old_value.items(), new_value.items(), name, base);
    } else if (IsStringValue(old_value) && IsStringValue(new_value)) {
      CompareStrings(OneLineValue(old_value), OneLineValue(new_value), name, base);
    } else {
      Report(base, ChangeKind::kPropertyChanged, name, OneLineValue(old_value),
             OneLineValue(new_value));
    }
  }

  void CompareStrings(std::string old_string, std::string new_string, const std::string& name,
                      const Change& base) {
    // Both must fit: one string of 101 bytes is enough for both to be shown as excerpts. The
    // length is that of the one-line text, not of the stored value.
    if (old_string.size() <= kWholeStringLimit && new_string.size() <= kWholeStringLimit) {
      Report(base, ChangeKind::kPropertyChanged, name, std::move(old_string), std::move(new_string));
      return;
    }
    StringExcerpt excerpt = ChangedPart(old_string, new_string, kExcerptContext);
    Report(base, ChangeKind::kPropertyChanged, name, std::move(excerpt.old_part),
           std::move(excerpt.new_part), excerpt.offset);
  }

  void CompareLists(const std::vector<Value>& old_elements, const std::vector<Value>& new_elements,
                    const std::string& name, const Change& base) {
    const std::vector<std::string> old_keys = TextsOf(old_elements);
    const std::vector<std::string> new_keys = TextsOf(new_elements);
    const std::vector<KeptPair> kept = CommonSubsequence(
        std::vector<std::string_view>(old_keys.begin(), old_keys.end()),
        std::vector<std::string_view>(new_keys.begin(), new_keys.end()));
    // No line is reported as changed: going from a, b, c to a, x, y, c gives b deleted at [1] in
    // old numbering, then x and y inserted at [1] and [2] in new numbering.
    for (const Hunk& hunk : Hunks(kept, old_elements.size(), new_elements.size())) {
      for (std::size_t i = hunk.old_begin; i < hunk.old_end; ++i) {
        Report(base, ChangeKind::kLineDeleted, Indexed(name, i), OneLineValue(old_elements[i]), "");
      }
      for (std::size_t i = hunk.new_begin; i < hunk.new_end; ++i) {
        Report(base, ChangeKind::kLineInserted, Indexed(name, i), "", OneLineValue(new_elements[i]));
      }
    }
  }

  void CompareCollections(const std::vector<CollectionItem>& old_items,
                          const std::vector<CollectionItem>& new_items, const std::string& name,
                          const Change& base) {
    std::vector<std::string> old_keys;
    std::vector<std::string> new_keys;
    // All keys are in place before views of them are taken; a vector that grew afterwards could
    // move the strings and leave the views dangling.
    for (const CollectionItem& item : old_items) old_keys.push_back(ItemKey(item));
    for (const CollectionItem& item : new_items) new_keys.push_back(ItemKey(item));
    const std::vector<KeptPair> kept = CommonSubsequence(
        std::vector<std::string_view>(old_keys.begin(), old_keys.end()),
        std::vector<std::string_view>(new_keys.begin(), new_keys.end()));
    for (const Hunk& hunk : Hunks(kept, old_items.size(), new_items.size())) {
      const std::size_t old_count = hunk.old_end - hunk.old_begin;
      const std::size_t new_count = hunk.new_end - hunk.new_begin;
      // Pairs the items of a hunk by their place in it. With 3 old and 2 new, the third old one
      // has no counterpart and is deleted; a pair that is too unlike gives a deletion and an
      // addition.
      for (std::size_t k = 0; k < std::max(old_count, new_count); ++k) {
        const std::size_t old_index = hunk.old_begin + k;
        const std::size_t new_index = hunk.new_begin + k;
        if (k < old_count && k < new_count && AreSameItem(old_items[old_index], new_items[new_index])) {
          CompareItems(old_items[old_index], new_items[new_index], Indexed(name, new_index), base);
          continue;
        }
        if (k < old_count) {
          Report(base, ChangeKind::kItemDeleted, Indexed(name, old_index),
                 OneLineItem(old_items[old_index]), "");
        }
        if (k < new_count) {
          Report(base, ChangeKind::kItemAdded, Indexed(name, new_index), "",
                 OneLineItem(new_items[new_index]));
        }
      }
    }
  }

  void CompareItems(const CollectionItem& old_item, const CollectionItem& new_item,
                    const std::string& name, const Change& base) {
    if (old_item.order != new_item.order) {
      Report(base, ChangeKind::kPropertyChanged, name, OrderText(old_item), OrderText(new_item));
    }
    // The prefix builds names such as "Columns[2].Width". Collections inside an item come back
    // through CompareValues with the longer name.
    CompareProperties(old_item.properties, new_item.properties, name + ".", base);
  }

  static std::string OrderText(const CollectionItem& item) {
    return item.order ? "item [" + *item.order + "]" : "item";
  }

  const FlatForm& old_;
  const FlatForm& new_;
  // Indexed by new object; true only where the parent is still the old one's partner but the order
  // among siblings was broken.
  std::vector<bool> moved_in_place_;
  std::vector<Change> changes_;
};

}  // namespace

std::string_view ChangeKindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::kComponentAdded: return "component-added";
    case ChangeKind::kComponentDeleted: return "component-deleted";
    case ChangeKind::kComponentRenamed: return "component-renamed";
    case ChangeKind::kClassChanged: return "class-changed";
    case ChangeKind::kHeadingChanged: return "heading-changed";
    case ChangeKind::kComponentMoved: return "component-moved";
    case ChangeKind::kPropertyAdded: return "property-added";
    case ChangeKind::kPropertyDeleted: return "property-deleted";
    case ChangeKind::kPropertyChanged: return "property-changed";
    case ChangeKind::kLineInserted: return "line-inserted";
    case ChangeKind::kLineDeleted: return "line-deleted";
    case ChangeKind::kItemAdded: return "item-added";
    case ChangeKind::kItemDeleted: return "item-deleted";
  }
  return "";
}

std::vector<Change> ListChanges(const FormTree* old_form, const FormTree* new_form) {
  const FlatTree old_tree(old_form != nullptr ? &old_form->root : nullptr);
  const FlatTree new_tree(new_form != nullptr ? &new_form->root : nullptr);
  const ObjectPairs pairs = MatchObjects(old_tree, new_tree);
  // Each side gets the table indexed by its own objects. These locals live until Collect returns,
  // which suffices: a Change points at the objects of the given forms, not into the flat trees.
  const FlatForm old_nodes(old_tree, pairs.new_of_old);
  const FlatForm new_nodes(new_tree, pairs.old_of_new);
  return ChangeCollector(old_nodes, new_nodes).Collect();
}

}  // namespace lintark
