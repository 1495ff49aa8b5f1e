#include "merge/collection_merge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formtree/sequence_diff.h"
#include "formtree/sequence_merge.h"
#include "formtree/tree_values.h"

namespace lintark {
namespace {

using Items = std::vector<CollectionItem>;
constexpr std::ptrdiff_t kNone = -1;
// The most pairs of items of one changed stretch that are weighed against each other.
constexpr std::size_t kLargestScoredStretch = 1 << 16;

// The properties of an item as one key: equal keys, equal content. The order value is not
// part of it.
std::string ContentKey(const CollectionItem& item) {
  std::string key;
  for (const Property& property : item.properties) {
    key.append(property.name).append(1, '\0').append(property.value.Text()).append(1, '\0');
  }
  return key;
}

// How many properties the two items hold with one name and one value.
std::size_t SharedProperties(const CollectionItem& a, const CollectionItem& b) {
  std::size_t shared = 0;
  for (const Property& property : a.properties) {
    const auto same = std::find_if(b.properties.begin(), b.properties.end(),
                                   [&](const Property& other) { return other.name == property.name; });
    if (same != b.properties.end() && SameValue(same->value, property.value)) ++shared;
  }
  return shared;
}

bool SameNames(const CollectionItem& a, const CollectionItem& b) {
  return std::equal(a.properties.begin(), a.properties.end(), b.properties.begin(),
                    b.properties.end(),
                    [](const Property& x, const Property& y) { return x.name == y.name; });
}

// One item edited into the other: the same properties by name, or at least half of them kept.
bool Alike(const CollectionItem& a, const CollectionItem& b) {
  const std::size_t shared = SharedProperties(a, b);
  return SameNames(a, b) ||
         (shared > 0 && 2 * shared >= std::max(a.properties.size(), b.properties.size()));
}

// Which base item each item of one side is. `uncertain` marks base items that side holds no
// more, where that side also has an item of its own between the same neighbours that is not
// told apart from an edit of it.
struct Pairing {
  std::vector<std::ptrdiff_t> side_of_base;
  std::vector<std::ptrdiff_t> base_of_side;
  std::vector<bool> uncertain;
};

class ItemPairer {
 public:
  ItemPairer(const Items& base, const Items& side) : base_(base), side_(side) {
    pairing_.side_of_base.assign(base.size(), kNone);
    pairing_.base_of_side.assign(side.size(), kNone);
    pairing_.uncertain.assign(base.size(), false);
  }

  Pairing Pair() && {
    std::vector<std::string> base_keys, side_keys;
    for (const CollectionItem& item : base_) base_keys.push_back(ContentKey(item));
    for (const CollectionItem& item : side_) side_keys.push_back(ContentKey(item));
    const std::vector<KeptPair> kept = CommonSubsequence(
        std::vector<std::string_view>(base_keys.begin(), base_keys.end()),
        std::vector<std::string_view>(side_keys.begin(), side_keys.end()));
    for (const auto& [b, s] : kept) Join(b, s);
    PairMoved(base_keys, side_keys);
    // Edited items, between the items both kept in order.
    std::size_t base_from = 0, side_from = 0;
    for (const auto& [b, s] : kept) {
      PairEdited(base_from, b, side_from, s);
      base_from = b + 1;
      side_from = s + 1;
    }
    PairEdited(base_from, base_.size(), side_from, side_.size());
    return std::move(pairing_);
  }

 private:
  void Join(std::size_t b, std::size_t s) {
    pairing_.side_of_base[b] = static_cast<std::ptrdiff_t>(s);
    pairing_.base_of_side[s] = static_cast<std::ptrdiff_t>(b);
  }

  // Items of equal content that the common run left out moved: paired in order.
  void PairMoved(const std::vector<std::string>& base_keys,
                 const std::vector<std::string>& side_keys) {
    std::unordered_map<std::string_view, std::vector<std::size_t>> left_in_base;
    for (std::size_t b = base_keys.size(); b-- > 0;) {
      if (pairing_.side_of_base[b] == kNone) left_in_base[base_keys[b]].push_back(b);
    }
    for (std::size_t s = 0; s < side_keys.size(); ++s) {
      if (pairing_.base_of_side[s] != kNone) continue;
      const auto found = left_in_base.find(side_keys[s]);
      if (found == left_in_base.end() || found->second.empty()) continue;
      Join(found->second.back(), s);
      found->second.pop_back();
    }
  }

  // Pairs the unpaired items of base [base_begin, base_end) with those of the side's
  // [side_begin, side_end): by place when each is most like the one at its own place, else
  // each with the one it is most like where that is one item only, in order.
  void PairEdited(std::size_t base_begin, std::size_t base_end, std::size_t side_begin,
                  std::size_t side_end) {
    std::vector<std::size_t> bases, sides;
    for (std::size_t b = base_begin; b < base_end; ++b) {
      if (pairing_.side_of_base[b] == kNone) bases.push_back(b);
    }
    for (std::size_t s = side_begin; s < side_end; ++s) {
      if (pairing_.base_of_side[s] == kNone) sides.push_back(s);
    }
    if (bases.empty() || sides.empty()) return;
    if (bases.size() * sides.size() > kLargestScoredStretch) {
      PairLargeStretchByPlace(bases, sides);
    } else {
      PairByScore(bases, sides);
    }
    const bool side_has_its_own = std::any_of(sides.begin(), sides.end(), [&](std::size_t s) {
      return pairing_.base_of_side[s] == kNone;
    });
    for (std::size_t b : bases) {
      if (pairing_.side_of_base[b] == kNone) pairing_.uncertain[b] = side_has_its_own;
    }
  }

  // A stretch too long to weigh every pair of: by place when it kept its length and each item
  // is like the one at its place, else not at all.
  void PairLargeStretchByPlace(const std::vector<std::size_t>& bases,
                               const std::vector<std::size_t>& sides) {
    if (bases.size() != sides.size()) return;
    for (std::size_t k = 0; k < bases.size(); ++k) {
      if (!Alike(base_[bases[k]], side_[sides[k]])) return;
    }
    for (std::size_t k = 0; k < bases.size(); ++k) Join(bases[k], sides[k]);
  }

  void PairByScore(const std::vector<std::size_t>& bases, const std::vector<std::size_t>& sides) {
    std::vector<std::vector<std::ptrdiff_t>> score(bases.size(),
                                                   std::vector<std::ptrdiff_t>(sides.size(), kNone));
    for (std::size_t i = 0; i < bases.size(); ++i) {
      for (std::size_t j = 0; j < sides.size(); ++j) {
        const CollectionItem& b = base_[bases[i]];
        const CollectionItem& s = side_[sides[j]];
        if (Alike(b, s)) score[i][j] = static_cast<std::ptrdiff_t>(SharedProperties(b, s));
      }
    }
    if (!PairByPlace(bases, sides, score)) PairByLikeness(bases, sides, score);
  }

  bool PairByPlace(const std::vector<std::size_t>& bases, const std::vector<std::size_t>& sides,
                   const std::vector<std::vector<std::ptrdiff_t>>& score) {
    if (bases.size() != sides.size()) return false;
    for (std::size_t k = 0; k < bases.size(); ++k) {
      if (score[k][k] == kNone) return false;
      for (std::size_t j = 0; j < sides.size(); ++j) {
        if (score[k][j] > score[k][k] || score[j][k] > score[k][k]) return false;
      }
    }
    for (std::size_t k = 0; k < bases.size(); ++k) Join(bases[k], sides[k]);
    return true;
  }

  void PairByLikeness(const std::vector<std::size_t>& bases, const std::vector<std::size_t>& sides,
                      const std::vector<std::vector<std::ptrdiff_t>>& score) {
    auto unique_best = [&](std::size_t i, std::size_t j) {
      for (std::size_t k = 0; k < sides.size(); ++k) {
        if (k != j && score[i][k] >= score[i][j]) return false;
      }
      for (std::size_t k = 0; k < bases.size(); ++k) {
        if (k != i && score[k][j] >= score[i][j]) return false;
      }
      return true;
    };
    std::vector<std::pair<std::size_t, std::size_t>> joined;
    for (std::size_t i = 0; i < bases.size(); ++i) {
      for (std::size_t j = 0; j < sides.size(); ++j) {
        if (score[i][j] == kNone || !unique_best(i, j)) continue;
        // A pair that crosses another moved as well as changed: not told apart.
        const bool crosses = std::any_of(joined.begin(), joined.end(), [&](const auto& pair) {
          return (pair.first < i) != (pair.second < j);
        });
        if (crosses) continue;
        joined.emplace_back(i, j);
        Join(bases[i], sides[j]);
      }
    }
  }

  const Items& base_;
  const Items& side_;
  Pairing pairing_;
};

// For each value of `values` (distinct numbers), the length of the longest increasing run that
// ends with it.
std::vector<std::size_t> RunsEndingAt(const std::vector<std::ptrdiff_t>& values) {
  std::vector<std::ptrdiff_t> tails;  // tails[k]: the least last value of a run of length k + 1
  std::vector<std::size_t> lengths;
  for (std::ptrdiff_t value : values) {
    const auto place = std::lower_bound(tails.begin(), tails.end(), value);
    lengths.push_back(static_cast<std::size_t>(place - tails.begin()) + 1);
    if (place == tails.end()) {
      tails.push_back(value);
    } else {
      *place = value;
    }
  }
  return lengths;
}

// The base items that `side` may have moved: those its order of the base's items does not keep
// in place in every longest run of them in the base's order. Of two neighbours swapped, both
// may have moved; of one item taken across many, that item alone.
std::vector<bool> MayHaveMoved(const Pairing& pairing, std::size_t base_size) {
  std::vector<std::ptrdiff_t> order;  // the base places, in the side's order
  for (std::ptrdiff_t b : pairing.base_of_side) {
    if (b != kNone) order.push_back(b);
  }
  const std::vector<std::size_t> ending = RunsEndingAt(order);
  std::vector<std::ptrdiff_t> reversed;
  for (auto b = order.rbegin(); b != order.rend(); ++b) reversed.push_back(-*b);
  std::vector<std::size_t> starting = RunsEndingAt(reversed);
  std::reverse(starting.begin(), starting.end());
  const std::size_t longest = ending.empty() ? 0 : *std::max_element(ending.begin(), ending.end());
  // An item is in every longest run when it is in one and no other in one stands at its step.
  std::vector<std::size_t> at_step(longest + 1, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (ending[i] + starting[i] - 1 == longest) ++at_step[ending[i]];
  }
  std::vector<bool> moved(base_size, false);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool in_every = ending[i] + starting[i] - 1 == longest && at_step[ending[i]] == 1;
    moved[static_cast<std::size_t>(order[i])] = !in_every;
  }
  return moved;
}

// True when every item has an order value and the values count its place from 0.
bool NumberedByPlace(const Items& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].order != std::to_string(i)) return false;
  }
  return true;
}

bool SameItem(const CollectionItem& a, const CollectionItem& b) {
  return a.order == b.order && SameProperties(a.properties, b.properties);
}

class CollectionMerger {
 public:
  CollectionMerger(const Value& base, const Value& ours, const Value& theirs, MergeSide primary)
      : primary_(primary), items_{base.items(), ours.items(), theirs.items()} {
    auto has_order = [](const CollectionItem& item) { return item.order.has_value(); };
    numbered_ = std::all_of(items_.begin(), items_.end(), NumberedByPlace) &&
                std::any_of(items_.begin(), items_.end(), [&](const Items& items) {
                  return std::any_of(items.begin(), items.end(), has_order);
                });
    if (numbered_) {
      for (Items& items : items_) {
        for (CollectionItem& item : items) item.order.reset();
      }
    }
    for (int side = 1; side <= 2; ++side) {
      pairings_[side] = ItemPairer(items_[0], items_[side]).Pair();
      may_have_moved_[side] = MayHaveMoved(pairings_[side], items_[0].size());
    }
  }

  std::optional<Value> Merge() {
    for (int side = 1; side <= 2; ++side) Identify(side);
    std::array<SequenceKeys, 3> keys;
    for (std::size_t version = 0; version < 3; ++version) {
      keys[version].assign(ids_[version].begin(), ids_[version].end());
    }
    const std::optional<std::vector<TakenStretch>> order = CombineEdits(keys[0], keys[1], keys[2]);
    if (!order || !ItemsSettle(*order)) return std::nullopt;
    Items merged;
    for (const TakenStretch& stretch : *order) {
      for (std::size_t at = stretch.begin; at < stretch.end; ++at) {
        std::optional<CollectionItem> item = Resolved(stretch.version, at);
        if (!item) return std::nullopt;
        merged.push_back(std::move(*item));
      }
    }
    for (std::size_t i = 0; i < merged.size(); ++i) {
      ForgetSources(merged[i].properties);
      merged[i].source.clear();
      if (numbered_) merged[i].order = std::to_string(i);
    }
    return CollectionValue(std::move(merged));
  }

 private:
  // Each item's identity: a base item's place, or for an item a side added, its content (so
  // that an item both sides added alike is one).
  void Identify(int side) {
    ids_[0].clear();
    for (std::size_t b = 0; b < items_[0].size(); ++b) ids_[0].push_back("b" + std::to_string(b));
    std::unordered_map<std::string, int> added;
    for (std::size_t s = 0; s < items_[side].size(); ++s) {
      const std::ptrdiff_t b = pairings_[side].base_of_side[s];
      if (b != kNone) {
        ids_[side].push_back(ids_[0][static_cast<std::size_t>(b)]);
        continue;
      }
      std::string key = "n" + ContentKey(items_[side][s]);
      key += '\x01' + std::to_string(added[key]++);
      ids_[side].push_back(std::move(key));
    }
  }

  // The base item `b` as `side` holds it, or null when that side holds it no more.
  const CollectionItem* Held(int side, std::size_t b) const {
    const std::ptrdiff_t s = pairings_[side].side_of_base[b];
    return s == kNone ? nullptr : &items_[side][static_cast<std::size_t>(s)];
  }

  bool Touched(int side, std::size_t b) const {
    const CollectionItem* held = Held(side, b);
    return held == nullptr || !SameItem(*held, items_[0][b]);
  }

  // Whether the merged order settles every item: a base item it leaves out is deleted, a
  // conflict when the other side changed it or may have moved it, or when a side's deletion may
  // have been an edit and the other side touched it; an item both sides added alike is one
  // item at one place, a conflict when added at two.
  bool ItemsSettle(const std::vector<TakenStretch>& order) const {
    std::vector<bool> kept(items_[0].size(), false);
    std::unordered_map<std::string_view, int> added;
    for (const TakenStretch& stretch : order) {
      for (std::size_t at = stretch.begin; at < stretch.end; ++at) {
        const std::string& id = ids_[static_cast<std::size_t>(stretch.version)][at];
        if (id.starts_with('b')) {
          kept[std::stoul(id.substr(1))] = true;
        } else if (++added[id] > 1) {
          return false;
        }
      }
    }
    for (std::size_t b = 0; b < kept.size(); ++b) {
      for (int side = 1; side <= 2; ++side) {
        const int other = 3 - side;
        if (pairings_[side].uncertain[b] && Touched(other, b)) return false;
        if (!kept[b] && Held(side, b) != nullptr &&
            (Touched(side, b) || may_have_moved_[side][b])) {
          return false;
        }
      }
    }
    return true;
  }

  std::optional<CollectionItem> Resolved(int version, std::size_t at) const {
    const std::string& id = ids_[static_cast<std::size_t>(version)][at];
    if (!id.starts_with('b')) return items_[static_cast<std::size_t>(version)][at];
    const std::size_t b = std::stoul(id.substr(1));
    const CollectionItem* ours = Held(1, b);
    const CollectionItem* theirs = Held(2, b);
    if (ours == nullptr || theirs == nullptr) return std::nullopt;
    return MergeItem(items_[0][b], *ours, *theirs);
  }

  // One item both sides kept, merged as an object's properties are; nullopt for a conflict.
  std::optional<CollectionItem> MergeItem(const CollectionItem& base, const CollectionItem& ours,
                                          const CollectionItem& theirs) const {
    if (SameItem(ours, base)) return theirs;
    if (SameItem(theirs, base) || SameItem(ours, theirs)) return ours;
    CollectionItem merged;
    if (ours.order == base.order) {
      merged.order = theirs.order;
    } else if (theirs.order == base.order) {
      merged.order = ours.order;
    } else {
      return std::nullopt;
    }
    for (MergedProperty& property :
         MergeProperties(&base.properties, &ours.properties, &theirs.properties, "", primary_)) {
      if (property.conflict) return std::nullopt;
      merged.properties.push_back(std::move(property.property));
    }
    return merged;
  }

  MergeSide primary_;
  std::array<Items, 3> items_;
  bool numbered_ = false;
  std::array<Pairing, 3> pairings_;
  std::array<std::vector<bool>, 3> may_have_moved_;
  std::array<std::vector<std::string>, 3> ids_;
};

}  // namespace

std::optional<Value> MergeCollections(const Value& base, const Value& ours, const Value& theirs,
                                      MergeSide primary) {
  return CollectionMerger(base, ours, theirs, primary).Merge();
}

}  // namespace lintark
