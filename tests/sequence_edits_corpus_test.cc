// The merge measured on fresh three-way cases from the real forms of the corpus: one side and the
// other each make one edit of the same collection or string list (an item or line inserted,
// deleted, changed, two items swapped), and the answer is known from the edits alone. Each
// case is stored in its form's own storage kind. The merge must never be silently wrong (a
// clean result other than the known one), never miss a conflict, and every side of a conflict
// must be a form; of the cases that are known to merge, at least 99% must merge. The figures
// are printed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/exceptions.h"
#include "conflict_sides_of.h"
#include "corpus_forms.h"
#include "form_findings_text.h"
#include "form_lines.h"
#include "merge/merge_text_writer.h"
#include "merge/tree_merge.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"

namespace lintark {
namespace {

// One side's edit of one sequence, by the base's places.
struct SequenceEdit {
  enum Kind { kInsert, kDelete, kChange, kSwap, kNone };
  Kind kind = kInsert;
  std::size_t at = 0;     // kInsert: the place between elements (0 to size); else an element
  std::size_t other = 0;  // kSwap: the second element, behind `at`
  std::string property;   // kChange of an item: the property of the item changed
  Value value;            // kInsert of a line, kChange: the new line or property value
  CollectionItem item;    // kInsert of an item
};

const char* KindName(SequenceEdit::Kind kind) {
  switch (kind) {
    case SequenceEdit::kInsert: return "insert";
    case SequenceEdit::kDelete: return "delete";
    case SequenceEdit::kChange: return "change";
    case SequenceEdit::kSwap: return "swap";
    case SequenceEdit::kNone: return "nothing";
  }
  return "";
}

std::string Describe(const SequenceEdit& edit) {
  std::string text = std::string(KindName(edit.kind)) + " at " + std::to_string(edit.at);
  if (edit.kind == SequenceEdit::kSwap) text += " and " + std::to_string(edit.other);
  if (!edit.property.empty()) text += " " + edit.property;
  return text;
}

// Whether the two edits, made on one base, are known to collide.
bool Collide(const SequenceEdit& a, const SequenceEdit& b, bool items) {
  using K = SequenceEdit;
  if (a.kind > b.kind) return Collide(b, a, items);
  auto touches = [](const SequenceEdit& edit, std::size_t element) {
    return edit.at == element || (edit.kind == K::kSwap && edit.other == element);
  };
  switch (a.kind) {
    case K::kInsert:
      if (b.kind == K::kInsert) return a.at == b.at;
      // An insertion beside an element the other side moved has no known place.
      if (b.kind == K::kSwap) {
        return a.at == b.at || a.at == b.at + 1 || a.at == b.other || a.at == b.other + 1;
      }
      return false;
    case K::kDelete:
      return (b.kind == K::kChange || b.kind == K::kSwap) && touches(b, a.at);
    case K::kChange:
      if (b.kind == K::kChange) return a.at == b.at && (!items || a.property == b.property);
      return b.kind == K::kSwap && !items && touches(b, a.at);
    case K::kSwap:
      return b.kind == K::kSwap && (a.at != b.at || a.other != b.other) &&
             (touches(b, a.at) || touches(b, a.other));
    case K::kNone:
      return false;
  }
  return false;
}

// The elements of a sequence as both edits leave them, by the base's places.
template <typename Element, typename Change>
std::vector<Element> BothApplied(const std::vector<Element>& base, const SequenceEdit& a,
                                 const SequenceEdit& b, Change change,
                                 Element (*inserted)(const SequenceEdit&)) {
  std::vector<Element> placed = base;
  std::vector<bool> deleted(base.size(), false);
  std::vector<std::vector<Element>> insertions(base.size() + 1);
  for (const SequenceEdit* edit : {&a, &b}) {
    switch (edit->kind) {
      case SequenceEdit::kInsert: insertions[edit->at].push_back(inserted(*edit)); break;
      case SequenceEdit::kDelete: deleted[edit->at] = true; break;
      case SequenceEdit::kChange: change(placed[edit->at], *edit); break;
      case SequenceEdit::kSwap:
      case SequenceEdit::kNone: break;
    }
  }
  // at[place]: the base element that stands at `place` once swapped; a swap both sides made
  // counts once.
  std::vector<std::size_t> at(base.size());
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
  if (a.kind == SequenceEdit::kSwap) std::swap(at[a.at], at[a.other]);
  const bool same_swap = a.kind == SequenceEdit::kSwap && a.at == b.at && a.other == b.other;
  if (b.kind == SequenceEdit::kSwap && !same_swap) std::swap(at[b.at], at[b.other]);
  std::vector<Element> result;
  for (std::size_t place = 0; place <= base.size(); ++place) {
    for (Element& element : insertions[place]) result.push_back(std::move(element));
    if (place < base.size() && !deleted[at[place]]) result.push_back(placed[at[place]]);
  }
  return result;
}

bool SameTexts(const std::vector<Property>& a, const std::vector<Property>& b);

bool SameTexts(const Value& a, const Value& b) {
  if (a.kind != b.kind || !SameValue(a, b) || a.items().size() != b.items().size()) return false;
  for (std::size_t i = 0; i < a.items().size(); ++i) {
    if (a.items()[i].order != b.items()[i].order ||
        !SameTexts(a.items()[i].properties, b.items()[i].properties)) {
      return false;
    }
  }
  return true;
}

bool SameTexts(const std::vector<Property>& a, const std::vector<Property>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || !SameTexts(a[i].value, b[i].value)) return false;
  }
  return true;
}

bool SameTexts(const Object& a, const Object& b) {
  if (a.heading != b.heading || a.name != b.name || a.class_name != b.class_name ||
      a.child_position != b.child_position || !SameTexts(a.properties, b.properties) ||
      a.children.size() != b.children.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.children.size(); ++i) {
    if (!SameTexts(a.children[i], b.children[i])) return false;
  }
  return true;
}

void CollectObjects(Object& object, std::vector<Object*>& objects) {
  objects.push_back(&object);
  for (Object& child : object.children) CollectObjects(child, objects);
}

// A property of the form by the object's place in form order and its own place.
struct PropertyPlace {
  std::size_t object = 0;
  std::size_t property = 0;
};

Property& At(FormTree& tree, const PropertyPlace& place) {
  std::vector<Object*> objects;
  CollectObjects(tree.root, objects);
  return objects[place.object]->properties[place.property];
}

std::string ItemKey(const CollectionItem& item) {
  std::string key;
  for (const Property& property : item.properties) key += property.name + "=" + property.value.Text() + ";";
  return key;
}

// The sequences the cases edit: collections of at least two items and string lists of at least
// two lines, each element unlike every other (an edit of one of two equal lines is not known to
// be of one rather than the other, by a person either).
std::vector<PropertyPlace> SequencePlaces(FormTree& tree) {
  std::vector<Object*> objects;
  CollectObjects(tree.root, objects);
  std::vector<PropertyPlace> places;
  for (std::size_t o = 0; o < objects.size(); ++o) {
    for (std::size_t p = 0; p < objects[o]->properties.size(); ++p) {
      const Value& value = objects[o]->properties[p].value;
      std::set<std::string> keys;
      std::size_t size = 0;
      if (value.kind == Value::Kind::kCollection) {
        for (const CollectionItem& item : value.items()) keys.insert(ItemKey(item));
        size = value.items().size();
      } else if (value.kind == Value::Kind::kList) {
        bool lines = true;
        for (const Value& element : value.elements()) {
          keys.insert(element.Text());
          lines = lines && element.kind == Value::Kind::kAtom;
        }
        size = lines ? value.elements().size() : 0;
      }
      if (size >= 2 && keys.size() == size) places.push_back({o, p});
    }
  }
  return places;
}

class CaseMaker {
 public:
  CaseMaker(std::uint64_t seed, std::string tag) : random_(seed), tag_(std::move(tag)) {}

  std::optional<SequenceEdit> Draw(const Value& value) {
    const bool items = value.kind == Value::Kind::kCollection;
    const std::size_t size = items ? value.items().size() : value.elements().size();
    SequenceEdit edit;
    edit.kind = static_cast<SequenceEdit::Kind>(Pick(items ? 4 : 3));
    edit.at = Pick(edit.kind == SequenceEdit::kInsert ? size + 1 : size);
    switch (edit.kind) {
      case SequenceEdit::kInsert:
        if (!items) {
          edit.value = ReadListElement("'lintark " + tag_ + " " + std::to_string(++made_) + "'");
          break;
        }
        edit.item = value.items()[Pick(size)];
        ForgetSources(edit.item.properties);
        edit.item.source.clear();
        edit.item.properties.push_back(Made("Lintark" + tag_, std::to_string(++made_)));
        break;
      case SequenceEdit::kDelete:
        break;
      case SequenceEdit::kChange: {
        if (!items) {
          edit.value = ReadListElement("'lintark " + tag_ + " " + std::to_string(++made_) + "'");
          break;
        }
        const auto& properties = value.items()[edit.at].properties;
        std::vector<std::size_t> atoms;
        for (std::size_t i = 0; i < properties.size(); ++i) {
          const Value& atom = properties[i].value;
          if (atom.kind == Value::Kind::kAtom && !atom.Text().starts_with("{")) atoms.push_back(i);
        }
        if (atoms.empty()) return std::nullopt;
        edit.property = properties[atoms[Pick(atoms.size())]].name;
        edit.value = ReadValue("'lintark " + tag_ + " " + std::to_string(++made_) + "'");
        break;
      }
      case SequenceEdit::kSwap:
        if (edit.at + 1 >= size) return std::nullopt;
        edit.other = edit.at + 1 + Pick(std::min<std::size_t>(3, size - edit.at - 1));
        break;
      case SequenceEdit::kNone:
        break;
    }
    return edit;
  }

 private:
  static Property Made(const std::string& name, const std::string& text) {
    Property property;
    property.name = name;
    property.value = ReadValue(text);
    return property;
  }
  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

  std::mt19937_64 random_;
  std::string tag_;
  int made_ = 0;
};

void ChangeItem(CollectionItem& item, const SequenceEdit& edit) {
  for (Property& property : item.properties) {
    if (property.name == edit.property) property.value = edit.value;
  }
}
void ChangeLine(Value& line, const SequenceEdit& edit) { line = edit.value; }
CollectionItem InsertedItem(const SequenceEdit& edit) { return edit.item; }
Value InsertedLine(const SequenceEdit& edit) { return edit.value; }

// The value after the edits given, by the base's places.
Value Edited(const Value& base, const SequenceEdit& a, const SequenceEdit& b) {
  if (base.kind == Value::Kind::kCollection) {
    std::vector<CollectionItem> items = BothApplied(base.items(), a, b, ChangeItem, InsertedItem);
    for (CollectionItem& item : items) {
      ForgetSources(item.properties);
      item.source.clear();
    }
    return CollectionValue(std::move(items));
  }
  std::vector<Value> lines = BothApplied(base.elements(), a, b, ChangeLine, InsertedLine);
  for (Value& line : lines) line.source.clear();
  return ListValue(std::move(lines));
}

SequenceEdit Nothing() {
  SequenceEdit edit;
  edit.kind = SequenceEdit::kNone;
  return edit;
}

FormTree WithValue(const FormTree& base, const PropertyPlace& place, Value value) {
  FormTree tree = base;
  Property& property = At(tree, place);
  property.value = std::move(value);
  property.source.clear();
  return ReadFormTree(Written(tree, base.storage));
}

struct Tally {
  int cases = 0, known_clean = 0, merged_clean = 0, known_conflicts = 0, found_conflicts = 0;
  std::vector<std::string> silently_wrong, missed_conflicts, unsound_sides, missed_clean;
};

// True when every side of every conflict, kept by hand or settled, is a sound form.
bool EverySideIsAForm(const MergedForm& merged) {
  for (const ConflictSideText& side : ConflictSidesOf(merged)) {
    if (!FindingsText(side.bytes).empty()) return false;
  }
  return true;
}

void MeasureCase(const FormTree& base, const PropertyPlace& place, const SequenceEdit& ours_edit,
                 const SequenceEdit& theirs_edit, const std::string& name, Tally& tally) {
  FormTree copy = base;
  const Value& value = At(copy, place).value;
  const bool items = value.kind == Value::Kind::kCollection;
  const SequenceEdit nothing = Nothing();
  const FormTree ours = WithValue(base, place, Edited(value, ours_edit, nothing));
  const FormTree theirs = WithValue(base, place, Edited(value, nothing, theirs_edit));
  const MergedForm merged = MergeFormTrees(&base, ours, theirs);
  const std::string what = name + ": ours " + Describe(ours_edit) + ", theirs " + Describe(theirs_edit);
  ++tally.cases;
  if (!merged.conflicts.empty() && !EverySideIsAForm(merged)) tally.unsound_sides.push_back(what);
  if (Collide(ours_edit, theirs_edit, items)) {
    ++tally.known_conflicts;
    if (merged.conflicts.empty()) {
      tally.missed_conflicts.push_back(what);
    } else {
      ++tally.found_conflicts;
    }
    return;
  }
  ++tally.known_clean;
  if (!merged.conflicts.empty()) {
    tally.missed_clean.push_back(what + " (" + merged.conflicts[0].description + ")");
    return;
  }
  FormTree expected = base;
  At(expected, place).value = Edited(value, ours_edit, theirs_edit);
  if (SameTexts(MergedFormTree(merged).root, expected.root)) {
    ++tally.merged_clean;
  } else {
    tally.silently_wrong.push_back(what);
  }
}

constexpr std::size_t kPlacesPerForm = 3;
// Cases drawn on each sequence; LINTARK_SEQUENCE_CASES sets another number for a longer
// measurement.
std::uint64_t CasesPerPlace() {
  const char* cases = std::getenv("LINTARK_SEQUENCE_CASES");
  const long count = cases == nullptr ? 0 : std::strtol(cases, nullptr, 10);
  return count > 0 ? static_cast<std::uint64_t>(count) : 3;
}

std::string Listed(const std::vector<std::string>& cases) {
  std::string text;
  for (std::size_t i = 0; i < cases.size() && i < 20; ++i) text += "\n  " + cases[i];
  return text;
}

TEST(SequenceEditsCorpusTest, OneEditOnEachSideOfOneSequenceMergesAsKnown) {
  const std::uint64_t cases_per_place = CasesPerPlace();
  Tally tally;
  for (const std::filesystem::path& path : CorpusForms()) {
    std::optional<FormTree> base;
    try {
      base = ReadFormTree(ReadCorpusFile(path));
    } catch (const Exception&) {
      continue;
    }
    std::vector<PropertyPlace> places = SequencePlaces(*base);
    if (places.size() > kPlacesPerForm) places.resize(kPlacesPerForm);
    for (std::size_t p = 0; p < places.size(); ++p) {
      FormTree copy = *base;
      const Value& value = At(copy, places[p]).value;
      for (std::uint64_t seed = 1; seed <= cases_per_place; ++seed) {
        CaseMaker ours(seed * 7919 + p, "Ours"), theirs(seed * 104729 + p + 1, "Theirs");
        const std::optional<SequenceEdit> ours_edit = ours.Draw(value);
        const std::optional<SequenceEdit> theirs_edit = theirs.Draw(value);
        if (!ours_edit || !theirs_edit) continue;
        MeasureCase(*base, places[p], *ours_edit, *theirs_edit,
                    path.filename().string() + " " + At(copy, places[p]).name, tally);
      }
    }
  }
  const double rate = tally.known_clean == 0 ? 0 : 100.0 * tally.merged_clean / tally.known_clean;
  std::printf("sequence edits: %d cases; %d known clean, %d merged (%.2f%%); %d known conflicts, "
              "%d found; %zu silently wrong, %zu missed conflicts, %zu conflicts with a side "
              "that is no sound form\n",
              tally.cases, tally.known_clean, tally.merged_clean, rate, tally.known_conflicts,
              tally.found_conflicts, tally.silently_wrong.size(), tally.missed_conflicts.size(),
              tally.unsound_sides.size());
  EXPECT_GT(tally.cases, static_cast<int>(250 * cases_per_place));
  EXPECT_TRUE(tally.silently_wrong.empty()) << Listed(tally.silently_wrong);
  EXPECT_TRUE(tally.missed_conflicts.empty()) << Listed(tally.missed_conflicts);
  EXPECT_TRUE(tally.unsound_sides.empty()) << Listed(tally.unsound_sides);
  EXPECT_GE(rate, 99.0) << "conflicts where the known answer merges:" << Listed(tally.missed_clean);
}

}  // namespace
}  // namespace lintark
