// The change list against random edit scripts of known changes on the real forms of the
// corpus: the changes listed are exactly the edits made, no more and no fewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "corpus_forms.h"
#include "changes/change_list.h"
#include "changes/change_text.h"
#include "formtree/tree_reader.h"
#include "tree_edits.h"

namespace lintark {
namespace {

// A change as the test compares it: its kind, where, and the property with its indexes taken
// out ("Columns.Width"), since equal lines or items may be told apart at another index. A move
// is told by where it went: of two siblings that swapped places, either may be the one moved.
// The form tells these apart no better.
std::string Key(std::string_view kind, const std::string& path, const std::string& property) {
  static const std::regex kIndex(R"(\[[0-9]+\])");
  return std::string(kind) + " " + path + " " + std::regex_replace(property, kIndex, "");
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

std::string Join(const std::string& path, const std::string& name) { return path + "." + name; }

std::string Segment(const Object& object) {
  return object.name.empty() ? "(" + object.class_name + ")" : object.name.str();
}

// A deletion is told by its parent and class: of two alike siblings, one deleted and the other
// renamed, either may be the one deleted.
std::string DeletedKey(const std::string& parent, const std::string& class_name) {
  return Key("component-deleted", "in " + parent + " " + class_name, "");
}

void AddDeleted(const Object& object, const std::string& path, std::vector<std::string>& keys) {
  keys.push_back(DeletedKey(ParentOf(path), object.class_name));
  for (const Object& child : object.children) AddDeleted(child, Join(path, Segment(child)), keys);
}

// The changes an edit makes, as keys; `before` is the tree the edit was drawn on.
void AddExpected(const Edit& edit, const FormTree& before, std::vector<std::string>& keys) {
  switch (edit.kind) {
    case EditKind::kPropertyChanged:
    case EditKind::kBinaryChanged:
      keys.push_back(Key("property-changed", edit.path, edit.property));
      break;
    case EditKind::kPropertyAdded:
      keys.push_back(Key("property-added", edit.path, edit.property));
      break;
    case EditKind::kPropertyDeleted:
      keys.push_back(Key("property-deleted", edit.path, edit.property));
      break;
    case EditKind::kComponentAdded:
      keys.push_back(Key("component-added", Join(edit.path, edit.component.name), ""));
      break;
    case EditKind::kComponentDeleted: {
      FormTree copy = before;
      const Object* object = FindObject(copy.root, edit.path);
      ASSERT_NE(object, nullptr) << edit.path;
      AddDeleted(*object, edit.path, keys);
      break;
    }
    case EditKind::kComponentMoved:
    case EditKind::kComponentReordered:
      keys.push_back(Key("component-moved", "in " + edit.target, ""));
      break;
    case EditKind::kComponentRenamed:
      keys.push_back(Key("component-renamed", Join(ParentOf(edit.path), edit.target), ""));
      break;
    case EditKind::kComponentRenamedAndEdited:
      keys.push_back(Key("component-renamed", Join(ParentOf(edit.path), edit.target), ""));
      keys.push_back(Key("property-changed", Join(ParentOf(edit.path), edit.target), edit.property));
      break;
    case EditKind::kListLinesInserted:
      for (std::size_t i = 0; i < edit.lines.size(); ++i) {
        keys.push_back(Key("line-inserted", edit.path, edit.property));
      }
      break;
    case EditKind::kListLinesDeleted:
      for (int i = 0; i < edit.count; ++i) keys.push_back(Key("line-deleted", edit.path, edit.property));
      break;
    case EditKind::kItemAdded:
    case EditKind::kReferenceItemAdded:
      keys.push_back(Key("item-added", edit.path, edit.property));
      break;
    case EditKind::kItemDeleted:
      keys.push_back(Key("item-deleted", edit.path, edit.property));
      break;
    case EditKind::kItemChanged:
      keys.push_back(Key("property-changed", edit.path, edit.property + "." + edit.item_property));
      break;
    case EditKind::kItemsSwapped:
      ADD_FAILURE() << "a swap of items is told as the items' sequence shows it, not drawn here";
      break;
  }
}

std::vector<std::string> Listed(const std::vector<Change>& changes) {
  std::vector<std::string> keys;
  for (const Change& change : changes) {
    if (change.kind == ChangeKind::kComponentDeleted) {
      keys.push_back(DeletedKey(change.old_parent, change.old_text));
      continue;
    }
    const std::string where =
        change.kind == ChangeKind::kComponentMoved ? "in " + change.new_parent : change.path;
    keys.push_back(Key(ChangeKindName(change.kind), where, change.property));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::string Described(const std::vector<Edit>& edits, const std::vector<Change>& changes) {
  std::string text = "edits:\n";
  for (const Edit& edit : edits) text += "  " + Describe(edit) + "\n";
  text += "changes:\n";
  for (const Change& change : changes) text += "  " + ChangeLine(change);
  return text;
}

// Applies the edits drawn by `draw` to a copy of `form` and checks the change list against them.
template <typename Draw>
void ExpectChangesOfEdits(const FormTree& form, Draw draw) {
  FormTree edited = form;
  std::vector<std::string> expected;
  std::vector<Edit> edits;
  for (Edit& edit : draw(edited)) {
    edits.push_back(std::move(edit));
  }
  // Each edit's expected changes are worked out on the tree it was drawn on: replay them.
  FormTree replayed = form;
  for (const Edit& edit : edits) {
    AddExpected(edit, replayed, expected);
    ASSERT_TRUE(ApplyEdit(replayed, edit)) << Describe(edit);
  }
  std::sort(expected.begin(), expected.end());
  const std::vector<Change> changes = ListChanges(form, edited);
  EXPECT_EQ(Listed(changes), expected) << Described(edits, changes);
}

// The kinds whose changes are known one by one: a swap of two items is told as the sequence of
// the items shows it (an item deleted and one added, or both items changed).
std::vector<EditKind> ListedKinds() {
  std::vector<EditKind> kinds;
  for (EditKind kind : kEveryEditKind) {
    if (kind != EditKind::kItemsSwapped) kinds.push_back(kind);
  }
  return kinds;
}

class ChangeListEditsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const auto& path : CorpusForms()) forms_->push_back(ReadFormTree(ReadCorpusFile(path)));
  }
  static void TearDownTestSuite() { forms_->clear(); }

  static inline std::vector<FormTree>* forms_ = new std::vector<FormTree>;
};

TEST_F(ChangeListEditsTest, EachKindOfEditAloneOnEveryRealForm) {
  ASSERT_EQ(forms_->size(), 390u);
  for (std::size_t f = 0; f < forms_->size(); ++f) {
    for (EditKind kind : ListedKinds()) {
      SCOPED_TRACE("form " + std::to_string(f) + ", kind " + std::to_string(static_cast<int>(kind)));
      TreeEditor editor(f * 31 + static_cast<std::uint64_t>(kind), "C");
      ExpectChangesOfEdits((*forms_)[f], [&](FormTree& tree) {
        std::vector<Edit> edits;
        if (std::optional<Edit> edit = editor.Draw(tree, kind)) edits.push_back(std::move(*edit));
        return edits;
      });
    }
  }
}

TEST_F(ChangeListEditsTest, ScriptsOfSeveralEditsOnEveryRealForm) {
  for (std::size_t f = 0; f < forms_->size(); ++f) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("form " + std::to_string(f) + ", seed " + std::to_string(seed));
      TreeEditor editor(f * 1000 + seed, "S");
      ExpectChangesOfEdits((*forms_)[f],
                           [&](FormTree& tree) { return editor.DrawScript(tree, 8, {}, ListedKinds()); });
    }
  }
}

}  // namespace
}  // namespace lintark
