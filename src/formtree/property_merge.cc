/*
 * Merges the properties of one object from a base and two changed versions, ours and theirs, key
 * by key. MergeProperties gives each property a key, settles those changed on one side only or
 * alike on both, and passes the rest to ValueMerger. That class merges flat lists by element and
 * collections by item, and sends an item's properties back through MergeProperties, so collections
 * nested in items merge too. Text and binary are rebuilt in step, as both describe the same value.
 * What cannot be settled becomes a conflict over the whole property.
 */
#include "formtree/property_merge.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "formtree/key_order.h"
#include "formtree/sequence_merge.h"

namespace lintark {
namespace {

using Properties = std::vector<Property>;

// Closes a list, a collection and the properties of one item; the size sums below count it as one
// byte.
constexpr char kEndOfList = '\0';
// Where the properties of a collection item begin: after its order value, if any, and the
// list tag that opens its properties.
constexpr char kListTag = '\x01';
// The tag of an item's order value tells its width: 1, 2 or 4 bytes follow, so ItemBytes steps
// over 2, 3 or 5 bytes, the tag included.
constexpr char kInt8Tag = '\x02', kInt16Tag = '\x03', kInt32Tag = '\x04';

// Text of a value inside a collection item, whose properties stand two levels deeper than
// those of the root object.
constexpr std::string_view kItemValueIndent = "    ";
constexpr std::string_view kItemIndent = "\r\n    ";
constexpr std::string_view kItemPropertyIndent = "      ";
constexpr std::string_view kElementIndent = "\r\n    ";

// The property of one key in the three versions, null where a version lacks it. The pointers lead
// into the lists given to MergeProperties, which must outlive it.
struct Three {
  const Property* base = nullptr;
  const Property* ours = nullptr;
  const Property* theirs = nullptr;
};

// Two absent properties are equal and an absent one differs from a present one, so a deletion
// counts as a change. Only the text is compared; equal values may still differ in their binary.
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
    // The count of earlier properties of this name. Names A, B, A give the keys "A", "B" and "A"
    // followed by the byte 1 and "1", so a repeated name is matched by its occurrence.
    const int count = seen[property.name]++;
    keys.push_back(count == 0 ? property.name : property.name + '\x01' + std::to_string(count));
  }
  return keys;
}

// `keys` must come from PropertyKeys on the same list, since index i is used in both. A null list
// has no keys, so it is not dereferenced.
std::unordered_map<std::string, const Property*> ByKey(const Properties* properties,
                                                       const std::vector<std::string>& keys) {
  std::unordered_map<std::string, const Property*> map;
  for (std::size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], &(*properties)[i]);
  return map;
}

// Puts `indent` after each CR LF and leaves the first line as it is, because that line continues
// the one with the property's name.
std::string AddIndent(std::string_view text, std::string_view indent) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      result.append(text.substr(start));
      return result;
    }
    result.append(text.substr(start, end + 2 - start)).append(indent);
    start = end + 2;
  }
}

// Value text is held at the depth of a root property, so its further lines move four spaces in: a
// list element at 4 lands at 8, two deeper than the item property at 6.
std::string ItemPropertyText(const Property& property) {
  return std::string(kItemPropertyIndent) + property.name + " = " +
         AddIndent(property.value.text, kItemValueIndent) + "\r\n";
}

// One length byte, the name, then the value's bytes: "Left" with a two-byte value takes 1 + 4 + 2
// = 7 bytes. The length byte limits names to 255 bytes.
std::string PropertyBytes(const Property& property) {
  std::string bytes(1, static_cast<char>(property.name.size()));
  return bytes.append(property.name).append(property.value.binary);
}

class ValueMerger {
 public:
  explicit ValueMerger(MergeSide primary) : primary_(primary) {}

  /// A list or collection merged piece by piece, or nullopt when that leaves a conflict.
  std::optional<Property> Merge(const Three& three) const {
    const Value::Kind kind = three.base->value.kind;
    // All three values must be of one kind, as pieces of a list and of an atom have nothing to
    // line up by.
    if (three.ours->value.kind != kind || three.theirs->value.kind != kind) return std::nullopt;
    if (kind == Value::Kind::kList) return MergeList(three);
    if (kind == Value::Kind::kCollection) return MergeCollection(three);
    return std::nullopt;
  }

 private:
  // One-line atoms only: a nested list or a string over several lines stays one atom.
  static bool IsFlatList(const Value& value) {
    for (const Value& element : value.elements) {
      if (element.kind != Value::Kind::kAtom ||
          element.text.find('\n') != std::string::npos) {
        return false;
      }
    }
    // MergeList takes the first byte of ours' binary, which needs at least one byte there.
    return !value.binary.empty();
  }

  std::optional<Property> MergeList(const Three& three) const {
    const std::array<const Value*, 3> values = {&three.base->value, &three.ours->value,
                                                &three.theirs->value};
    // Equal texts get one number across all three versions, so the sequence merge compares
    // integers. Base (a b), ours (a b c) and theirs (x b) become 0 1, 0 1 2 and 3 1.
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::array<std::vector<std::uint32_t>, 3> sequences;
    for (std::size_t side = 0; side < 3; ++side) {
      if (!IsFlatList(*values[side])) return std::nullopt;
      for (const Value& element : values[side]->elements) {
        sequences[side].push_back(
            numbers.try_emplace(element.text, static_cast<std::uint32_t>(numbers.size()))
                .first->second);
      }
    }
    // The copy supplies the name and kind; elements, text and binary are replaced below. The
    // source is cleared on the property, the value and the elements, so none of the old one is
    // carried into the merged value.
    Property merged = *three.ours;
    merged.source.clear();
    Value& list = merged.value;
    list.elements.clear();
    list.source.clear();
    auto take = [&](const Value& from, std::size_t begin, std::size_t end) {
      list.elements.insert(list.elements.end(), from.elements.begin() + static_cast<long>(begin),
                           from.elements.begin() + static_cast<long>(end));
    };
    for (const MergeChunk& chunk : MergeSequences(sequences[0], sequences[1], sequences[2])) {
      if (chunk.stable) {
        take(*values[1], chunk.ours_begin, chunk.ours_end);
        continue;
      }
      switch (ResolveChunk(chunk, sequences[0], sequences[1], sequences[2])) {
        case ChunkOutcome::kOurs:
          take(*values[1], chunk.ours_begin, chunk.ours_end);
          break;
        case ChunkOutcome::kTheirs:
          take(*values[2], chunk.theirs_begin, chunk.theirs_end);
          break;
        // One conflicting chunk gives up the whole list, and the caller then reports the property
        // as a single conflict.
        case ChunkOutcome::kConflict:
          return std::nullopt;
      }
    }
    // Elements a and b become "(", a line for each at four spaces, and ")" right after b; no
    // elements give "()". The binary takes its first byte from ours, then the elements' bytes and
    // the end byte.
    list.text = "(";
    list.binary.assign(1, three.ours->value.binary.front());
    for (Value& element : list.elements) {
      element.source.clear();
      list.text.append(kElementIndent).append(element.text);
      list.binary.append(element.binary);
    }
    list.text.append(")");
    list.binary.push_back(kEndOfList);
    return merged;
  }

  // The stored bytes of each item of a collection value, cut along its parsed items.
  static std::optional<std::vector<std::string>> ItemBytes(const Value& value) {
    std::vector<std::string> items;
    const std::string& bytes = value.binary;
    // Starts after the value's own leading byte. An item with an 8-bit order and one property of 7
    // bytes spans 2 + 1 + 7 + 1 = 11 bytes: order, list tag, property, end.
    std::size_t at = 1;
    for (const CollectionItem& item : value.items) {
      const std::size_t start = at;
      if (at < bytes.size()) {
        // The tag is read before `at` moves, so at most one of the three steps applies; an item
        // without an order value takes none.
        const char tag = bytes[at];
        if (tag == kInt8Tag) at += 2;
        if (tag == kInt16Tag) at += 3;
        if (tag == kInt32Tag) at += 5;
      }
      if (at >= bytes.size() || bytes[at] != kListTag) return std::nullopt;
      ++at;
      // The length comes from the parsed properties, not from the bytes, so the checks here and
      // after the loop are what show that the two agree.
      for (const Property& property : item.properties) at += PropertyBytes(property).size();
      ++at;
      if (at > bytes.size()) return std::nullopt;
      items.push_back(bytes.substr(start, at - start));
    }
    // Exactly one byte, the collection's end, must be left. Otherwise the cuts do not fit the
    // bytes, and the collection is not merged by items.
    if (at + 1 != bytes.size()) return std::nullopt;
    return items;
  }

  static bool SameItem(const CollectionItem* first, const CollectionItem* second) {
    if (first == nullptr || second == nullptr) return first == second;
    return first->order == second->order &&
           SameProperties(first->properties, second->properties);
  }

  // One item, merged as an object's properties are; nullopt for a conflict. `chosen` gets
  // the item's bytes.
  std::optional<CollectionItem> MergeItem(const std::array<const CollectionItem*, 3>& items,
                                          const std::array<const std::string*, 3>& bytes,
                                          std::string& chosen) const {
    const auto [b, o, t] = items;
    // An absent item returns an empty item and leaves `chosen` empty, which MergeCollection reads
    // as a deletion; nullopt is kept for conflicts. A present item has at least its list tag and
    // end byte, so the two cannot be confused.
    auto pick = [&](int side) -> std::optional<CollectionItem> {
      if (items[side] == nullptr) return CollectionItem{};
      chosen = *bytes[side];
      return *items[side];
    };
    // Ours unchanged means theirs wins, which also covers an item that only theirs added or
    // deleted.
    if (SameItem(o, b)) return pick(2);
    if (SameItem(t, b) || SameItem(o, t)) return pick(1);
    // Both sides now differ from the base and from each other, so a missing one means a deletion
    // against a change, or two different additions.
    if (b == nullptr || o == nullptr || t == nullptr) return std::nullopt;
    // The order value is merged apart from the properties. Base 1, ours 1, theirs 3 gives 3; base
    // 1, ours 2, theirs 1 gives 2; 1, 2 and 3 conflict.
    int order_side = 1;
    if (o->order == b->order) {
      order_side = 2;
    } else if (t->order != b->order && t->order != o->order) {
      return std::nullopt;
    }
    const std::string& from = *bytes[order_side];
    // What stands before the list tag: of an 11-byte item whose properties part takes 9, the first
    // 2 bytes. It is empty for an item without an order value.
    const std::string order_bytes =
        from.substr(0, from.size() - ItemPropertiesSize(*items[order_side]));
    // The place is left empty because a conflict found here is not reported itself; it makes the
    // whole collection conflict.
    std::vector<MergedProperty> properties = MergeProperties(
        &b->properties, &o->properties, &t->properties, std::string(), primary_);
    CollectionItem merged;
    merged.order = items[order_side]->order;
    chosen = order_bytes;
    chosen.push_back(kListTag);
    for (MergedProperty& property : properties) {
      if (property.conflict) return std::nullopt;
      chosen.append(PropertyBytes(property.property));
      merged.properties.push_back(std::move(property.property));
    }
    chosen.push_back(kEndOfList);
    return merged;
  }

  // The bytes of an item from its list tag on: the tag, the properties and the end.
  static std::size_t ItemPropertiesSize(const CollectionItem& item) {
    // The list tag and the end byte.
    std::size_t size = 2;
    for (const Property& property : item.properties) size += PropertyBytes(property).size();
    return size;
  }

  std::optional<Property> MergeCollection(const Three& three) const {
    const std::array<const Value*, 3> values = {&three.base->value, &three.ours->value,
                                                &three.theirs->value};
    std::array<std::vector<std::string>, 3> bytes;
    std::size_t count = 0;
    for (std::size_t side = 0; side < 3; ++side) {
      std::optional<std::vector<std::string>> items = ItemBytes(*values[side]);
      if (!items) return std::nullopt;
      bytes[side] = std::move(*items);
      // The longest version sets the count, so items added at the end of either side are visited.
      count = std::max(count, values[side]->items.size());
    }
    Property merged = *three.ours;
    merged.source.clear();
    Value& collection = merged.value;
    collection.items.clear();
    collection.text = "<";
    collection.binary.assign(1, three.ours->value.binary.front());
    // Items are paired by position. Base A B, ours B, theirs A B: at 0 theirs is unchanged, so
    // ours' B is taken; at 1 ours has none, so the item is deleted, leaving B.
    for (std::size_t i = 0; i < count; ++i) {
      std::array<const CollectionItem*, 3> items{};
      std::array<const std::string*, 3> item_bytes{};
      for (std::size_t side = 0; side < 3; ++side) {
        if (i < values[side]->items.size()) {
          items[side] = &values[side]->items[i];
          item_bytes[side] = &bytes[side][i];
        }
      }
      std::string chosen;
      std::optional<CollectionItem> item = MergeItem(items, item_bytes, chosen);
      if (!item) return std::nullopt;
      if (chosen.empty()) continue;  // deleted
      item->source.clear();
      collection.text.append(kItemIndent).append("item");
      if (item->order) collection.text.append(" [").append(*item->order).append("]");
      collection.text.append("\r\n");
      for (const Property& property : item->properties) {
        collection.text.append(ItemPropertyText(property));
      }
      collection.text.append("    end");
      collection.binary.append(chosen);
      collection.items.push_back(std::move(*item));
    }
    collection.text.append(">");
    collection.binary.push_back(kEndOfList);
    return merged;
  }

  // Passed on to MergeProperties for the properties of items; it does not decide which list
  // elements or whole items are taken.
  MergeSide primary_;
};

// Called only for unsettled values, so a missing base means two different additions, and a missing
// side means that the other one changed the value.
std::string Describe(const Three& three) {
  if (three.base == nullptr) return "added on both sides with different values";
  if (three.ours == nullptr) return "deleted in ours and changed in theirs";
  if (three.theirs == nullptr) return "changed in ours and deleted in theirs";
  return "changed on both sides";
}

// An empty list stands for a version without the property.
std::vector<Property> Alternative(const Property* property) {
  if (property == nullptr) return {};
  return {*property};
}

}  // namespace

// Order counts: the same properties in another sequence are not the same.
bool SameProperties(const Properties& first, const Properties& second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].name != second[i].name || first[i].value.text != second[i].value.text) {
      return false;
    }
  }
  return true;
}

// A null list is treated as one without properties. Each result holds either a property or a
// conflict.
std::vector<MergedProperty> MergeProperties(const Properties* base, const Properties* ours,
                                            const Properties* theirs, const std::string& place,
                                            MergeSide primary) {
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
    // A primary copy with another text is passed over, so the primary side chooses between stored
    // forms and does not settle conflicts.
    const Property* primary_copy = primary == MergeSide::kOurs     ? three.ours
                                   : primary == MergeSide::kTheirs ? three.theirs
                                                                   : three.base;
    return SameValue(primary_copy, chosen) ? primary_copy : chosen;
  };
  // Settled when one side left the value as the base has it or both changed it alike; the
  // chosen copy is then null for a deletion.
  auto settle = [&](const Three& three, const Property*& chosen) {
    // Base 1, ours 1, theirs 2 gives 2; base 1, ours absent, theirs 1 gives null, a deletion; base
    // 1, ours 2, theirs 3 stays unsettled.
    if (SameValue(three.ours, three.base)) {
      chosen = pick(three, three.theirs);
    } else if (SameValue(three.theirs, three.base) || SameValue(three.ours, three.theirs)) {
      chosen = pick(three, three.ours);
    } else {
      return false;
    }
    return true;
  };
  // Leaves settled deletions out of the key order, which the loop below relies on when it
  // dereferences `chosen`. Conflicts are kept so that they get a place among the properties.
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
    } else {
      std::optional<Property> pieces;
      // Merging by pieces reads all three values, so a deletion or an addition on both sides goes
      // straight to a conflict.
      if (three.base != nullptr && three.ours != nullptr && three.theirs != nullptr) {
        pieces = values.Merge(three);
      }
      if (pieces) {
        property.property = std::move(*pieces);
      } else {
        // At least one side is present here: with both absent they would be equal and settled.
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
