// The edit scripts over the real forms of the corpus: every kind of edit finds places, the
// trees it makes are written and read again alike in both storage kinds, a script replays, and
// two scripts are drawn independent or colliding as asked.
#include "tree_edits.h"

#include <gtest/gtest.h>

#include <map>

#include "base/memory_stream.h"
#include "corpus_forms.h"
#include "form_tree_matchers.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {
namespace {

// Reads the corpus forms, binary folder first, into one const list and draws edit scripts on
// copies of its trees. Each script is checked by replaying it with ApplyEdit, by comparing edits
// pairwise with EditsCollide, or by writing the edited tree and reading it back. Both corpus tests
// share the list, so neither can leave an edit behind for the other. The seed grows by one per
// tree, skipped trees included, so a form keeps its seed while the list keeps its order. The last
// test uses a small literal form, whose whole output can be compared.
std::vector<FormTree> CorpusTrees() {
  std::vector<FormTree> trees;
  for (const char* folder : {"binary", "text"}) {
    for (const auto& path : CorpusForms(folder)) trees.push_back(ReadFormTree(ReadCorpusFile(path)));
  }
  return trees;
}

// The list is built on the first call and kept for the whole run, so the corpus is parsed once.
const std::vector<FormTree>& Trees() {
  static const std::vector<FormTree> trees = CorpusTrees();
  return trees;
}

FormTree Reread(const FormTree& tree, StorageKind kind) {
  TMemoryStream output;
  WriteFormTree(tree, kind, output);
  return ReadFormTree(output.Data());
}

// An edited tree written in either kind reads as the same tree: its values' bytes and texts
// agree, and the text form's kept and new lines fit together.
void ExpectWrittenAlike(const FormTree& tree) {
  ExpectSameTexts(tree.root, Reread(tree, StorageKind::kBinary).root);
  ExpectSameTexts(tree.root, Reread(tree, StorageKind::kText).root);
}

TEST(TreeEditsTest, IndependentScriptsReplayAndWriteAlike) {
  std::map<EditKind, int> drawn;
  std::uint64_t seed = 1;
  for (const FormTree& base : Trees()) {
    // The trace is built before the next line advances the seed, so a failure names the seed that
    // was used.
    SCOPED_TRACE(base.root.name + " seed " + std::to_string(seed));
    const ScriptPair pair = DrawIndependentScripts(base, 10, seed++);
    ASSERT_FALSE(pair.ours_edits.empty());
    ASSERT_EQ(pair.both.root.class_name, base.root.class_name) << "both scripts replay";
    for (const Edit& a : pair.ours_edits) {
      ++drawn[a.kind];
      for (const Edit& b : pair.theirs_edits) EXPECT_FALSE(EditsCollide(a, b)) << Describe(a) << " / " << Describe(b);
    }
    for (const Edit& b : pair.theirs_edits) ++drawn[b.kind];
    // The edits are replayed in the order they were drawn, because each was applied to the tree
    // that the earlier ones had left.
    FormTree replayed = base;
    for (const Edit& edit : pair.ours_edits) ASSERT_TRUE(ApplyEdit(replayed, edit)) << Describe(edit);
    ExpectSameTexts(pair.ours.root, replayed.root);
    ExpectWrittenAlike(pair.ours);
    ExpectWrittenAlike(pair.both);
  }
  // The counts run over all trees, as a single form may have no place for some kind. Indexing the
  // map gives 0 for a kind that was never drawn, so it fails here with its number.
  for (EditKind kind : kEveryEditKind) EXPECT_GT(drawn[kind], 0) << static_cast<int>(kind);
}

TEST(TreeEditsTest, CollidingScriptsMeetAtOnePlace) {
  int drawn = 0;
  std::set<std::string> kinds;
  std::uint64_t seed = 7;
  for (const FormTree& base : Trees()) {
    const std::optional<ScriptPair> pair = DrawCollidingScripts(base, 5, seed++);
    if (!pair) continue;
    ++drawn;
    SCOPED_TRACE(Describe(pair->ours_edits[0]) + " / " + Describe(pair->theirs_edits[0]));
    EXPECT_TRUE(EditsCollide(pair->ours_edits[0], pair->theirs_edits[0]));
    for (std::size_t i = 1; i < pair->theirs_edits.size(); ++i) {
      for (const Edit& a : pair->ours_edits) EXPECT_FALSE(EditsCollide(a, pair->theirs_edits[i]));
    }
    // The place is an object of the base, or the one both sides added.
    FormTree copy = base;
    FormTree ours = pair->ours;
    EXPECT_TRUE(FindObject(copy.root, pair->conflict_path) != nullptr ||
                FindObject(ours.root, pair->conflict_path) != nullptr)
        << pair->conflict_path;
    const EditKind kind = pair->ours_edits[0].kind;
    if (kind == EditKind::kPropertyChanged || kind == EditKind::kBinaryChanged) {
      EXPECT_FALSE(pair->conflict_property.empty());
      EXPECT_NE(pair->ours_edits[0].new_text, pair->theirs_edits[0].new_text);
    }
    kinds.insert(Describe(pair->ours_edits[0]).substr(0, 12) + "/" +
                 Describe(pair->theirs_edits[0]).substr(0, 12));
  }
  EXPECT_GT(drawn, 300);
  // Every kind of collision is drawn: changed, deleted or binary against changed, a deletion
  // against a change below or a reorder or an item naming it, two adds, crossed moves.
  EXPECT_GE(kinds.size(), 7u);
}

TEST(TreeEditsTest, EditsOfATextFormChangeOnlyTheirLines) {
  const FormTree base = ReadFormTree(std::string(
      "object Form1: TForm1\n"
      "  Caption = 'a'\n"
      "  object Panel1: TPanel\n"
      "    Left = 1\n"
      "    object OKBtn: TButton\n"
      "      Caption = 'OK'\n"
      "    end\n"
      "  end\n"
      "  object Panel2: TPanel\n"
      "  end\n"
      "end\n"));
  FormTree tree = base;
  Edit move;
  move.kind = EditKind::kComponentMoved;
  move.path = "Form1.Panel1.OKBtn";
  move.target = "Form1.Panel2";
  move.index = 0;
  ASSERT_TRUE(ApplyEdit(tree, move));
  EXPECT_EQ(Describe(move), "component moved Form1.Panel1.OKBtn to Form1.Panel2 at 0");
  Edit rename;
  rename.kind = EditKind::kComponentRenamed;
  // The button has already left Panel1, so this rename does not alter its path. Once applied,
  // "Form1.Panel1" names nothing, which is why the second call returns false; the text compared
  // below also shows that the failed call changed nothing.
  rename.path = "Form1.Panel1";
  rename.target = "Top1";
  ASSERT_TRUE(ApplyEdit(tree, rename));
  EXPECT_FALSE(ApplyEdit(tree, rename)) << "its place is gone";
  TMemoryStream output;
  WriteFormTree(tree, StorageKind::kText, output);
  EXPECT_EQ(output.Data(),
            "object Form1: TForm1\n"
            "  Caption = 'a'\n"
            "  object Top1: TPanel\n"
            "    Left = 1\n"
            "  end\n"
            "  object Panel2: TPanel\n"
            "    object OKBtn: TButton\n"
            "      Caption = 'OK'\n"
            "    end\n"
            "  end\n"
            "end\n");
}

}  // namespace
}  // namespace lintark
