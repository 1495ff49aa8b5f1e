// The merge over every real form of the corpus: two independent edit scripts, one on each side,
// merge cleanly into the base with both applied, byte for byte in the form's own storage kind;
// the same change made differently on both sides is a conflict at its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "corpus_forms.h"
#include "form_findings_text.h"
#include "form_lines.h"
#include "form_tree_matchers.h"
#include "merge/conflict_sides.h"
#include "merge/tree_merge.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"
#include "formtree/tree_writer.h"
#include "tree_builder.h"
#include "tree_edits.h"

namespace lintark {
namespace {

void CollectObjects(Object& object, std::vector<Object*>& objects) {
  objects.push_back(&object);
  for (Object& child : object.children) CollectObjects(child, objects);
}

std::vector<Object*> Objects(FormTree& tree) {
  std::vector<Object*> objects;
  CollectObjects(tree.root, objects);
  return objects;
}

constexpr int kEditsPerSide = 10;

Object Button(const std::string& name) {
  Object button;
  button.name = name;
  button.class_name = "TButton";
  return button;
}

// Ours changes the first one-atom property of every third object; theirs adds a property to
// the objects after those; each side appends a button of its own to the root. The scripts never
// touch the same node; the objects are counted in the base's order.
void ApplyEdits(FormTree& tree, bool ours, bool theirs) {
  std::vector<Object*> objects = Objects(tree);
  for (std::size_t i = 0, edits = 0; ours && i < objects.size() && edits < kEditsPerSide; i += 3) {
    for (Property& property : objects[i]->properties) {
      if (property.value.kind != Value::Kind::kAtom) continue;
      property = Prop(property.name.str(), "4242");
      ++edits;
      break;
    }
  }
  for (std::size_t i = 1, edits = 0; theirs && i < objects.size() && edits < kEditsPerSide;
       i += 3, ++edits) {
    objects[i]->properties.push_back(Prop("MergedTag", "77"));
  }
  if (ours) {
    tree.root.children.push_back(Button("MergedOursButton"));
    tree.root.children.back().properties.push_back(Prop("Caption", "'Ours'"));
  }
  if (theirs) tree.root.children.push_back(Button("MergedTheirsButton"));
}

// Where two byte strings first differ, for a short failure message.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()),
                                                b.begin()).first - a.begin());
}

// The corpus forms that read as trees, with their paths; the tree's own corpus test covers the
// ones that do not.
std::vector<std::pair<std::filesystem::path, FormTree>> ReadableForms() {
  std::vector<std::pair<std::filesystem::path, FormTree>> forms;
  for (const std::filesystem::path& path : CorpusForms()) {
    try {
      forms.emplace_back(path, ReadFormTree(ReadCorpusFile(path)));
    } catch (const Exception&) {
    }
  }
  return forms;
}

TEST(TreeMergeCorpusTest, IndependentEditsMergeIntoBothApplied) {
  int merged_forms = 0;
  for (const auto& [path, base] : ReadableForms()) {
    SCOPED_TRACE(path.string());
    FormTree ours = base, theirs = base, both = base;
    ApplyEdits(ours, true, false);
    ApplyEdits(theirs, false, true);
    ApplyEdits(both, true, true);
    // Each side as it would be stored and read again, the others' source lines and bytes kept.
    ours = ReadFormTree(Written(ours, base.storage));
    theirs = ReadFormTree(Written(theirs, base.storage));
    const MergedForm merged = MergeFormTrees(&base, ours, theirs);
    ASSERT_TRUE(merged.conflicts.empty()) << merged.conflicts[0].place;
    const std::string result = Written(MergedFormTree(merged), merged.storage);
    const std::string expected = Written(both, base.storage);
    EXPECT_TRUE(result == expected) << "differ from byte " << FirstDifference(result, expected);
    ++merged_forms;
  }
  EXPECT_GT(merged_forms, 300);
}

TEST(TreeMergeCorpusTest, TheSameValueChangedDifferentlyIsAConflictAtItsPlace) {
  int checked = 0;
  for (const auto& [path, base] : ReadableForms()) {
    FormTree probe = base;
    const Object& last = *Objects(probe).back();
    if (last.properties.empty() || last.name.empty()) continue;
    SCOPED_TRACE(path.string());
    FormTree ours = base, theirs = base;
    Objects(ours).back()->properties[0].value = ReadValue("-12345");
    Objects(theirs).back()->properties[0].value = ReadValue("-54321");
    const MergedForm merged = MergeFormTrees(&base, ours, theirs);
    ASSERT_EQ(merged.conflicts.size(), 1u);
    EXPECT_TRUE(merged.conflicts[0].place.ends_with(last.name + "." + last.properties[0].name))
        << merged.conflicts[0].place;
    EXPECT_EQ(merged.conflicts[0].description, "changed on both sides");
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

std::string Described(const std::vector<Edit>& edits) {
  std::string text;
  for (const Edit& edit : edits) text += "\n  " + Describe(edit);
  return text;
}

bool Moves(const std::vector<Edit>& edits) {
  return std::any_of(edits.begin(), edits.end(),
                     [](const Edit& edit) {
                       return edit.kind == EditKind::kComponentMoved ||
                              edit.kind == EditKind::kComponentReordered;
                     });
}

constexpr int kScriptLength = 6;
constexpr std::uint64_t kSeeds = 3;

// Random scripts of every kind of edit, drawn to touch disjoint places.
TEST(TreeMergeCorpusTest, RandomIndependentScriptsMergeIntoBothApplied) {
  int merged_forms = 0;
  for (const auto& [path, base] : ReadableForms()) {
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const ScriptPair scripts = DrawIndependentScripts(base, kScriptLength, seed);
      SCOPED_TRACE(path.filename().string() + " seed " + std::to_string(seed) + "\nours:" +
                   Described(scripts.ours_edits) + "\ntheirs:" + Described(scripts.theirs_edits));
      const MergedForm merged = MergeFormTrees(&base, scripts.ours, scripts.theirs);
      ASSERT_TRUE(merged.conflicts.empty())
          << merged.conflicts[0].place << " " << merged.conflicts[0].description;
      const std::string result = Written(MergedFormTree(merged), merged.storage);
      const std::string expected = Written(scripts.both, base.storage);
      // A moved object keeps its own lines, indented for its new depth, where the scripts
      // write it anew: the two then hold the same tree.
      if (Moves(scripts.ours_edits) || Moves(scripts.theirs_edits)) {
        ExpectSameTexts(ReadFormTree(result).root, scripts.both.root);
      } else {
        ASSERT_TRUE(result == expected) << "differ from byte " << FirstDifference(result, expected);
      }
    }
    ++merged_forms;
  }
  EXPECT_GT(merged_forms, 300);
}

TEST(TreeMergeCorpusTest, RandomCollidingScriptsConflictAtTheirPlace) {
  int checked = 0;
  for (const auto& [path, base] : ReadableForms()) {
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const std::optional<ScriptPair> scripts = DrawCollidingScripts(base, kScriptLength, seed);
      if (!scripts) break;
      SCOPED_TRACE(path.filename().string() + " seed " + std::to_string(seed) + "\nours:" +
                   Described(scripts->ours_edits) + "\ntheirs:" + Described(scripts->theirs_edits));
      const MergedForm merged = MergeFormTrees(&base, scripts->ours, scripts->theirs);
      const std::string place = scripts->conflict_property.empty()
                                    ? scripts->conflict_path
                                    : scripts->conflict_path + "." + scripts->conflict_property;
      ASSERT_FALSE(merged.conflicts.empty()) << place;
      // A deleted component's conflict is the component's, not the property's.
      const bool found = std::any_of(merged.conflicts.begin(), merged.conflicts.end(),
                                     [&](const MergeConflict& conflict) {
                                       return conflict.place == place ||
                                              conflict.place == scripts->conflict_path;
                                     });
      EXPECT_TRUE(found) << place << " is not among the conflicts, the first is "
                         << merged.conflicts[0].place;
      // Either side of every conflict kept gives a form the check finds sound.
      for (const ConflictSide side : {ConflictSide::kOurs, ConflictSide::kTheirs}) {
        EXPECT_EQ(FindingsText(Written(SettledFormTree(merged, side), StorageKind::kText)),
                  std::vector<std::string>{})
            << (side == ConflictSide::kOurs ? "ours" : "theirs");
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace lintark
