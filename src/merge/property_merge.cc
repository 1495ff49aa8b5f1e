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

struct Three {
  const Property* base = nullptr;
  const Property* ours = nullptr;
  const Property* theirs = nullptr;
};

bool SameValue(const Property* first, const Property* second) {
  if (first == nullptr || second == nullptr) return first == second;
  return first->value.text == second->value.text;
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
    const int count = seen[name]++;
    keys.push_back(count == 0 ? name : name + '\x01' + std::to_string(count));
  }
  return keys;
}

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
    std::array<std::vector<std::string_view>, 3> sequences;
    for (std::size_t side = 0; side < 3; ++side) {
      for (const Value& element : values[side]->elements) sequences[side].push_back(element.text);
    }
    const std::optional<std::vector<TakenStretch>> stretches =
        CombineEdits(sequences[0], sequences[1], sequences[2]);
    if (!stretches) return std::nullopt;
    std::vector<Value> elements;
    for (const TakenStretch& stretch : *stretches) {
      const std::vector<Value>& from = values[static_cast<std::size_t>(stretch.version)]->elements;
      elements.insert(elements.end(), from.begin() + static_cast<std::ptrdiff_t>(stretch.begin),
                      from.begin() + static_cast<std::ptrdiff_t>(stretch.end));
    }
    for (Value& element : elements) element.source.clear();
    return ListValue(std::move(elements));
  }

  std::optional<Value> MergeCollection(const std::array<const Value*, 3>& values) const {
    return MergeCollections(*values[0], *values[1], *values[2], primary_);
  }

  MergeSide primary_;
};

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

}  // namespace

bool SameProperties(const Properties& first, const Properties& second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].name != second[i].name || first[i].value.text != second[i].value.text) {
      return false;
    }
  }
  return true;
}

void FitSource(std::string& source, const SourceFit& fit) {
  if (source.empty()) return;
  if (fit.levels != 0 || fit.convert_line_ends) {
    std::string fitted;
    fitted.reserve(source.size());
    for (std::string_view lines = source; !lines.empty();) {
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
        for (int blanks = -2 * fit.levels; blanks > 0 && line.starts_with(' '); --blanks) {
          line.remove_prefix(1);
        }
      }
      fitted.append(line).append(line_end);
    }
    source = std::move(fitted);
  }
  if (source.back() != '\n') source.append(fit.line_end);
}

std::vector<MergedProperty> MergeProperties(const Properties* base, const Properties* ours,
                                            const Properties* theirs, const std::string& place,
                                            MergeSide primary, const SourceFits& fits) {
  // Most objects are the same in all three: the primary side's properties as they are.
  const Properties* primary_properties = primary == MergeSide::kTheirs ? theirs : ours;
  if (base != nullptr && ours != nullptr && theirs != nullptr && SameProperties(*ours, *base) &&
      SameProperties(*theirs, *base)) {
    const SourceFit& fit = fits[primary == MergeSide::kTheirs ? 2 : 1];
    std::vector<MergedProperty> merged(primary_properties->size());
    for (std::size_t i = 0; i < merged.size(); ++i) {
      merged[i].property = (*primary_properties)[i];
      Property& property = merged[i].property;
      FitSource(property.source, fit);
    }
    return merged;
  }
  const std::vector<std::string> base_keys = PropertyKeys(base);
  const std::vector<std::string> ours_keys = PropertyKeys(ours);
  const std::vector<std::string> theirs_keys = PropertyKeys(theirs);
  const auto in_base = ByKey(base, base_keys);
  const auto in_ours = ByKey(ours, ours_keys);
  const auto in_theirs = ByKey(theirs, theirs_keys);
  auto find = [](const auto& map, const std::string& key) -> const Property* {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
  };
  auto three_of = [&](const std::string& key) {
    return Three{find(in_base, key), find(in_ours, key), find(in_theirs, key)};
  };
  // Of two equal values, the primary side's copy keeps its stored form.
  auto pick = [&](const Three& three, const Property* chosen) {
    const Property* primary_copy = primary == MergeSide::kOurs     ? three.ours
                                   : primary == MergeSide::kTheirs ? three.theirs
                                                                   : three.base;
    return SameValue(primary_copy, chosen) ? primary_copy : chosen;
  };
  // Settled when one side left the value as the base has it or both changed it alike; the
  // chosen copy is then null for a deletion.
  auto settle = [&](const Three& three, const Property*& chosen) {
    if (SameValue(three.ours, three.base)) {
      chosen = pick(three, three.theirs);
    } else if (SameValue(three.theirs, three.base) || SameValue(three.ours, three.theirs)) {
      chosen = pick(three, three.ours);
    } else {
      return false;
    }
    return true;
  };
  auto keep = [&](const std::string& key) {
    const Property* chosen = nullptr;
    return !settle(three_of(key), chosen) || chosen != nullptr;
  };
  const ValueMerger values(primary);
  std::vector<MergedProperty> merged;
  for (const std::string& key : MergeKeyOrder(base_keys, ours_keys, theirs_keys, keep)) {
    const Three three = three_of(key);
    MergedProperty property;
    const Property* chosen = nullptr;
    if (settle(three, chosen)) {
      property.property = *chosen;
      const std::size_t side = chosen == three.base ? 0 : chosen == three.ours ? 1 : 2;
      FitSource(property.property.source, fits[side]);
    } else {
      std::optional<Value> pieces;
      if (three.base != nullptr && three.ours != nullptr && three.theirs != nullptr) {
        pieces = values.Merge(three);
      }
      if (pieces) {
        property.property = *three.ours;
        property.property.source.clear();
        property.property.value = std::move(*pieces);
      } else {
        const Property& any = three.ours != nullptr ? *three.ours : *three.theirs;
        property.conflict = Alternatives<Property>{
            {place.empty() ? any.name : place + "." + any.name, Describe(three)},
            Alternative(three.ours), Alternative(three.base), Alternative(three.theirs)};
      }
    }
    merged.push_back(std::move(property));
  }
  return merged;
}

}  // namespace lintark
