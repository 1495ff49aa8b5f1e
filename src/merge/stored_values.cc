/*
 * Carries the stored bytes or source lines of earlier versions over into a form read from text.
 * Each version is first indexed by object key; the form is then walked with keys built the same
 * way, and each property is held against the property of its name in one version after another.
 * The first version that can supply a property settles it, and its address is remembered so that
 * later versions pass it by. Lists and collections that match only in part are rebuilt after the
 * walk. The resolved-file entry point runs the merge again just to learn how the result is to be
 * stored.
 */
#include "merge/stored_values.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/line_break.h"
#include "base/memory_stream.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"
#include "formtree/tree_writer.h"
#include "merge/tree_merge.h"

namespace lintark {
namespace {

// One object of a version and how deep it stands (the root's depth is 0).
struct Placed {
  // Borrowed from the version's tree, which must stay alive and unchanged while the index is in
  // use.
  const Object* object = nullptr;
  int depth = 0;
};

using ObjectIndex = std::unordered_map<std::string, Placed>;

// An object's key: "=" and its lower-cased name; an unnamed one its parent's key, its class
// and its count among the unnamed siblings of that class. The root is always "/".
class ObjectKeys {
 public:
  // A named key leaves the parent out, so an object moved to another parent is still found.
  // Unnamed ones count from 0: the second unnamed TLabel in Panel1 gets "=panel1/TLabel#1". The
  // caller passes one count map for all children of a parent, in order, or the numbers would not
  // agree between trees.
  std::string Of(const Object& object, const std::string& parent_key,
                 std::unordered_map<std::string, int>& unnamed_counts) const {
    if (!object.name.empty()) {
      std::string key = "=";
      for (char c : object.name) key.push_back(AsciiLower(c));
      return key;
    }
    const std::string stem = parent_key + "/" + object.class_name;
    return stem + "#" + std::to_string(unnamed_counts[stem]++);
  }
};

void IndexObjects(const Object& object, const std::string& key, int depth, ObjectIndex& index) {
  // emplace keeps the first entry, so of two objects with one key the earlier in form order is the
  // one found.
  index.emplace(key, Placed{&object, depth});
  std::unordered_map<std::string, int> counts;
  for (const Object& child : object.children) {
    IndexObjects(child, ObjectKeys().Of(child, key, counts), depth + 1, index);
  }
}

bool SameHeading(const Object& first, const Object& second) {
  return first.heading == second.heading && first.name == second.name &&
         first.class_name == second.class_name && first.child_position == second.child_position;
}

class ValueKeeper {
 public:
  ValueKeeper(std::span<const FormTree* const> versions, StorageKind kind) : kind_(kind) {
    for (const FormTree* version : versions) {
      if (version == nullptr) continue;
      ObjectIndex index;
      IndexObjects(version->root, "/", 0, index);
      versions_.push_back({version->storage, std::move(index)});
    }
  }

  void Keep(Object& object, const std::string& key, int depth) {
    for (const Version& version : versions_) {
      const auto found = version.objects.find(key);
      if (found == version.objects.end()) continue;
      const Placed& placed = found->second;
      // Source lines carry their indentation, so they fit only an object at the same depth.
      const bool same_place = version.storage == StorageKind::kText && placed.depth == depth;
      if (kind_ == StorageKind::kBinary && !object.binary_heading.empty() &&
          SameHeading(object, *placed.object)) {
        object.binary_heading = placed.object->binary_heading;
      }
      KeepProperties(object.properties, placed.object->properties, same_place);
    }
    std::unordered_map<std::string, int> counts;
    for (Object& child : object.children) {
      Keep(child, ObjectKeys().Of(child, key, counts), depth + 1);
    }
  }

 private:
  struct Version {
    StorageKind storage;
    ObjectIndex objects;
  };

  void KeepProperties(std::vector<Property>& properties, const std::vector<Property>& stored,
                      bool same_place) {
    for (Property& property : properties) {
      if (kept_.contains(&property)) continue;
      for (const Property& candidate : stored) {
        if (candidate.name != property.name) continue;
        if (SameValue(candidate.value, property.value)) {
          Take(property, candidate, same_place);
        } else if (kind_ == StorageKind::kBinary) {
          KeepPieces(property, candidate.value);
        }
        // Just the first stored property of that name is compared, equal or not.
        break;
      }
    }
  }

  void Take(Property& property, const Property& stored, bool same_place) {
    if (kind_ == StorageKind::kBinary) {
      property.value = stored.value;
    } else if (same_place) {
      property = stored;
    } else {
      // Left unmarked, so a later version that has the object at this depth can still supply its
      // lines.
      return;
    }
    kept_.insert(&property);
  }

  // A list or collection that differs as a whole keeps the stored bytes of its elements and
  // items' properties that are as the version has them; its own bytes are made anew at the end.
  void KeepPieces(Property& property, const Value& stored) {
    Value& value = property.value;
    if (value.kind != stored.kind || value.kind == Value::Kind::kAtom) return;
    rebuilt_.push_back(&property);
    if (value.kind == Value::Kind::kList) {
      // Each stored element is given out once, so repeated values pair one to one: with 1, 1, 2
      // stored and 1, 3, 1 in the text, the first 1 takes stored element 0, the 3 finds none and
      // the last 1 takes element 1.
      std::vector<bool> used(stored.elements().size());
      for (Value& element : value.mutable_elements()) {
        if (kept_.contains(&element)) continue;
        for (std::size_t i = 0; i < stored.elements().size(); ++i) {
          if (used[i] || !SameValue(stored.elements()[i], element)) continue;
          element = stored.elements()[i];
          element.source.clear();
          kept_.insert(&element);
          used[i] = true;
          break;
        }
      }
      return;
    }
    // Items pair by position, unlike list elements, and those beyond the shorter collection have
    // no partner.
    for (std::size_t i = 0; i < value.items().size() && i < stored.items().size(); ++i) {
      for (Property& item_property : value.mutable_items()[i].properties) {
        if (kept_.contains(&item_property)) continue;
        for (const Property& candidate : stored.items()[i].properties) {
          if (candidate.name != item_property.name) continue;
          if (SameValue(candidate.value, item_property.value)) {
            item_property.value = candidate.value;
            kept_.insert(&item_property);
          }
          break;
        }
      }
    }
  }

 public:
  // The lists and collections whose pieces changed get their bytes from them again.
  void Rebuild() {
    // Must come after the whole walk: it moves the pieces out into new values, while the marks in
    // kept_ go by address. Whatever is not a list here is a collection, since KeepPieces turns
    // atoms away.
    for (Property* property : rebuilt_) {
      Value& value = property->value;
      value = value.kind == Value::Kind::kList ? ListValue(std::move(value.mutable_elements()))
                                               : CollectionValue(std::move(value.mutable_items()));
    }
  }

 private:
  StorageKind kind_;
  std::vector<Version> versions_;
  // Addresses of the settled properties, list elements and item properties; adding or removing
  // entries in their vectors during the walk would leave marks pointing at the wrong ones.
  std::unordered_set<const void*> kept_;
  std::vector<Property*> rebuilt_;
};

// The line ends of `text` made `line_end`, so that an editor that changed them leaves the
// form's own.
std::string WithLineEnds(std::string_view text, std::string_view line_end) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = FindLineBreak(text, at);
    result.append(text.substr(at, end - at));
    // A last line without a break gets none: "a\nb" becomes "a\r\nb" for a "\r\n" form.
    if (end == text.size()) break;
    result.append(line_end);
    at = AfterLineBreak(text, end);
  }
  return result;
}

}  // namespace

std::string ResolvedFormFile(const FormTree* base, const FormTree& ours, const FormTree& theirs,
                             std::string_view resolved) {
  const MergedForm merged = MergeFormTrees(base, ours, theirs);
  const bool text = merged.storage == StorageKind::kText;
  FormTree form = ReadFormTree(text ? WithLineEnds(resolved, merged.line_end) : std::string(resolved));
  form.storage = merged.storage;
  form.resource_header = merged.resource_header;
  form.line_end = merged.line_end;
  form.trailing = merged.trailing;
  // For ours in text, theirs in binary and a binary result, theirs goes first, as its bytes are of
  // the kind to be written. When both sides have the result's kind, ours leads.
  const bool theirs_first = merged.storage == theirs.storage && merged.storage != ours.storage;
  const std::array<const FormTree*, 3> versions = {theirs_first ? &theirs : &ours,
                                                   theirs_first ? &ours : &theirs, base};
  for (const FormTree* version : versions) {
    if (version != nullptr) KeepBuffersOf(form, *version);
  }
  KeepStoredValues(form, versions, merged.storage);
  TMemoryStream output;
  WriteFormTree(form, merged.storage, output);
  return output.Data();
}

void KeepStoredValues(FormTree& tree, std::span<const FormTree* const> versions,
                      StorageKind kind) {
  ValueKeeper keeper(versions, kind);
  // The root has the fixed key "/" here and in the index, so roots pair up even when their names
  // differ.
  keeper.Keep(tree.root, "/", 0);
  keeper.Rebuild();
}

}  // namespace lintark
