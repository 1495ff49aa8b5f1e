/*
 * Merges the properties of one object across base, ours and theirs. When all three agree, one
 * side's properties are copied; otherwise each property gets a key, the keys are put in merged
 * order, and the versions under each key are settled to one, merged piece by piece or turned into
 * a conflict. The same settling test first decides which keys survive and later picks the value,
 * so the two steps cannot disagree. Source bytes of the properties taken whole are adjusted in
 * indentation and line ends as `fits` asks for their version.
 */
#include "merge/property_merge.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "formtree/object_matching.h"
#include "merge/collection_merge.h"
#include "merge/key_order.h"
#include "formtree/sequence_merge.h"
#include "formtree/tree_values.h"

namespace lintark {
namespace {

using Properties = std::vector<Property>;

// One property in the three versions, null where a version does not have it. The pointers lead
// into the caller's lists, which must stay unchanged during the merge.
struct Three {
  const Property* base = nullptr;
  const Property* ours = nullptr;
  const Property* theirs = nullptr;
};

// Two absent properties are the same and an absent one differs from a present one, which lets
// deletions go through the same tests as changes.
bool SameValue(const Property* first, const Property* second) {
  if (first == nullptr || second == nullptr) return first == second;
  return SameValue(first->value, second->value);
}

// The key of each property: its name, and for a second property of the same name, the name
// and its count.
std::vector<std::string> PropertyKeys(const Properties* properties) {
  std::vector<std::string> keys;
  if (properties == nullptr) return keys;
  std::unordered_map<std::string, int> seen;
  for (const Property& property : *properties) {
    // Property names, as component names, are one name in any letter case.
    const std::string name = NameKey(property.name);
    // The first `Tag` gets the bare name key, the second that key followed by \x01 and 1, the
    // third by \x01 and 2, so repeats are matched across versions by their position among their
    // namesakes.
    const int count = seen[name]++;
    keys.push_back(count == 0 ? name : name + '\x01' + std::to_string(count));
  }
  return keys;
}

// `keys` must be what PropertyKeys gave for the same list, since both are read at the same index.
// A null list has no keys and so is not dereferenced.
std::unordered_map<std::string, const Property*> ByKey(const Properties* properties,
                                                       const std::vector<std::string>& keys) {
  std::unordered_map<std::string, const Property*> map;
  for (std::size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], &(*properties)[i]);
  return map;
}

class ValueMerger {
 public:
  explicit ValueMerger(MergeSide primary) : primary_(primary) {}

  /// A list or collection merged piece by piece, or nullopt when that leaves a conflict.
  std::optional<Value> Merge(const Three& three) const {
    const Value::Kind kind = three.base->value.kind;
    // All three versions have to be present here. A value whose kind differs in either side cannot
    // be combined.
    if (three.ours->value.kind != kind || three.theirs->value.kind != kind) return std::nullopt;
    const std::array<const Value*, 3> values = {&three.base->value, &three.ours->value,
                                                &three.theirs->value};
    if (kind == Value::Kind::kList) return MergeList(values);
    if (kind == Value::Kind::kCollection) return MergeCollection(values);
    return std::nullopt;
  }

 private:
  // Elements are lines: equal when their texts are.
  static std::optional<Value> MergeList(const std::array<const Value*, 3>& values) {
    std::array<std::vector<std::string>, 3> texts;
    // These views point into `texts`, which must not change until the stretches are computed.
    std::array<std::vector<std::string_view>, 3> sequences;
    for (std::size_t side = 0; side < 3; ++side) {
      texts[side] = TextsOf(values[side]->elements());
      sequences[side].assign(texts[side].begin(), texts[side].end());
    }
    const std::optional<std::vector<TakenStretch>> stretches =
        CombineEdits(sequences[0], sequences[1], sequences[2]);
    if (!stretches) return std::nullopt;
    std::vector<Value> elements;
    // With base a b c, ours a b c d and theirs z a b c, the stretches make up z a b c d. Their
    // bounds count texts but are used on the elements, so there has to be one text per element.
    for (const TakenStretch& stretch : *stretches) {
      const std::vector<Value>& from = values[static_cast<std::size_t>(stretch.version)]->elements();
      elements.insert(elements.end(), from.begin() + static_cast<std::ptrdiff_t>(stretch.begin),
                      from.begin() + static_cast<std::ptrdiff_t>(stretch.end));
    }
    // The elements come from different versions and their source bytes have not been through
    // FitSource, so these are dropped.
    for (Value& element : elements) element.source.clear();
    return ListValue(std::move(elements));
  }

  std::optional<Value> MergeCollection(const std::array<const Value*, 3>& values) const {
    return MergeCollections(*values[0], *values[1], *values[2], primary_);
  }

  MergeSide primary_;
};

// Asked only about a conflict: without a base both sides have the property, and with one at most
// one side lacks it, as the other cases are settled.
std::string Describe(const Three& three) {
  if (three.base == nullptr) return "added on both sides with different values";
  if (three.ours == nullptr) return "deleted in ours and changed in theirs";
  if (three.theirs == nullptr) return "changed in ours and deleted in theirs";
  return "changed on both sides";
}

std::vector<Property> Alternative(const Property* property) {
  if (property == nullptr) return {};
  return {*property};
}

// The merge of one object's properties that the sides changed: each property key's three
// versions, settled to one of them, merged piece by piece, or a conflict, in the merged order
// of the keys.
class PropertyMerger {
 public:
  PropertyMerger(const Properties* base, const Properties* ours, const Properties* theirs,
                 const std::string& place, MergeSide primary, const SourceFits& fits)
      : keys_{PropertyKeys(base), PropertyKeys(ours), PropertyKeys(theirs)},
        by_key_{ByKey(base, keys_[0]), ByKey(ours, keys_[1]), ByKey(theirs, keys_[2])},
        place_(place),
        primary_(primary),
        fits_(fits),
        values_(primary) {}

  std::vector<MergedProperty> Merged() const {
    std::vector<MergedProperty> merged;
    const auto keep = [this](const std::string& key) { return Keeps(key); };
    for (const std::string& key : MergeKeyOrder(keys_[0], keys_[1], keys_[2], keep)) {
      merged.push_back(MergedOf(ThreeOf(key)));
    }
    return merged;
  }

 private:
  Three ThreeOf(const std::string& key) const {
    auto find = [&](std::size_t side) -> const Property* {
      const auto found = by_key_[side].find(key);
      return found == by_key_[side].end() ? nullptr : found->second;
    };
    return Three{find(0), find(1), find(2)};
  }

  // Of two equal values, the primary side's copy keeps its stored form.
  const Property* Picked(const Three& three, const Property* chosen) const {
    // This copy may be null, which matches only a chosen deletion.
    const Property* primary_copy = primary_ == MergeSide::kOurs     ? three.ours
                                   : primary_ == MergeSide::kTheirs ? three.theirs
                                                                    : three.base;
    return SameValue(primary_copy, chosen) ? primary_copy : chosen;
  }

  // Settled when one side left the value as the base has it or both changed it alike; the
  // chosen copy is then null for a deletion.
  bool Settled(const Three& three, const Property*& chosen) const {
    // With base 1, ours 1 and theirs 2, theirs' 2 is chosen. With base 1, ours absent and theirs
    // 1, ours is chosen, and its null deletes the property. Base 1, ours 2 and theirs 3 settle
    // nothing.
    if (SameValue(three.ours, three.base)) {
      chosen = Picked(three, three.theirs);
    } else if (SameValue(three.theirs, three.base) || SameValue(three.ours, three.theirs)) {
      chosen = Picked(three, three.ours);
    } else {
      return false;
    }
    return true;
  }

  // False for a key the merge deletes.
  bool Keeps(const std::string& key) const {
    const Property* chosen = nullptr;
    return !Settled(ThreeOf(key), chosen) || chosen != nullptr;
  }

  MergedProperty MergedOf(const Three& three) const {
    MergedProperty property;
    const Property* chosen = nullptr;
    if (Settled(three, chosen)) {
      // `chosen` is not null here, because MergeKeyOrder returns only keys that Keeps accepts, and
      // Keeps turns down a settled deletion.
      property.property = *chosen;
      // Picked may have swapped in the primary side's copy, so the fit is found by the pointer's
      // identity and not by which side changed.
      const std::size_t side = chosen == three.base ? 0 : chosen == three.ours ? 1 : 2;
      FitSource(property.property.source, fits_[side]);
      return property;
    }
    std::optional<Value> pieces;
    // A deletion against a change, or two additions, has no three values to combine and goes
    // straight to a conflict.
    if (three.base != nullptr && three.ours != nullptr && three.theirs != nullptr) {
      pieces = values_.Merge(three);
    }
    if (pieces) {
      property.property = *three.ours;
      // Ours' source spells ours' value, not the combined one.
      property.property.source.clear();
      property.property.value = std::move(*pieces);
      return property;
    }
    // One of the two exists, since a property gone from both sides is settled above.
    const Property& any = three.ours != nullptr ? *three.ours : *three.theirs;
    property.conflict = Alternatives<Property>{
        {place_.empty() ? any.name.str() : place_ + "." + any.name, Describe(three)},
        Alternative(three.ours), Alternative(three.base), Alternative(three.theirs)};
    return property;
  }

  // Stays declared before `by_key_`, whose initializer reads these keys; members are initialized
  // in declaration order.
  std::array<std::vector<std::string>, 3> keys_;
  std::array<std::unordered_map<std::string, const Property*>, 3> by_key_;
  const std::string& place_;
  MergeSide primary_;
  const SourceFits& fits_;
  ValueMerger values_;
};

}  // namespace

// Rewrites the bytes line by line, with two blanks per level added or removed. At level 1 with
// "\r\n" wanted, "  A = 1\n" becomes "    A = 1\r\n". Empty bytes stay empty and do not even gain
// a line end.
void FitSource(NodeBytes& source, const SourceFit& fit) {
  if (source.empty()) return;
  if (fit.levels != 0 || fit.convert_line_ends) {
    std::string fitted;
    fitted.reserve(source.size());
    for (std::string_view lines = source.view(); !lines.empty();) {
      std::size_t end = lines.find('\n');
      end = end == std::string_view::npos ? lines.size() : end + 1;
      std::string_view line = lines.substr(0, end);
      lines.remove_prefix(end);
      std::string_view line_end;
      if (fit.convert_line_ends && line.ends_with('\n')) {
        line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
        line_end = fit.line_end;
      }
      if (fit.levels > 0) {
        fitted.append(static_cast<std::size_t>(2 * fit.levels), ' ');
      } else {
        // Stops at the first character that is not a blank: at level -1 a line with three leading
        // blanks keeps one, and a line with one loses just that.
        for (int blanks = -2 * fit.levels; blanks > 0 && line.starts_with(' '); --blanks) {
          line.remove_prefix(1);
        }
      }
      fitted.append(line).append(line_end);
    }
    // The loop reads views of `source`, so the bytes are replaced only after it.
    source = fitted;
  }
  // Applies also when no other fitting was asked for, so that what is written next starts on a new
  // line.
  if (source.back() != '\n') source = source.str().append(fit.line_end);
}

std::vector<MergedProperty> MergeProperties(const Properties* base, const Properties* ours,
                                            const Properties* theirs, const std::string& place,
                                            MergeSide primary, const SourceFits& fits) {
  // Most objects are the same in all three: the primary side's properties as they are.
  if (base != nullptr && ours != nullptr && theirs != nullptr && SameProperties(*ours, *base) &&
      SameProperties(*theirs, *base)) {
    // Any primary other than theirs takes ours' copies, and the fit must come from the same
    // version as the copies.
    const Properties& primary_properties = primary == MergeSide::kTheirs ? *theirs : *ours;
    const SourceFit& fit = fits[primary == MergeSide::kTheirs ? 2 : 1];
    std::vector<MergedProperty> merged(primary_properties.size());
    for (std::size_t i = 0; i < merged.size(); ++i) {
      merged[i].property = primary_properties[i];
      FitSource(merged[i].property.source, fit);
    }
    return merged;
  }
  return PropertyMerger(base, ours, theirs, place, primary, fits).Merged();
}

}  // namespace lintark
