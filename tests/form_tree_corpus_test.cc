// The form tree over every real form file of the corpus: each form read and written in its own
// storage kind gives its bytes again; a binary form's tree and the tree of its text are equal;
// and writing a tree in the other kind gives what --text and --binary write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "binary_form_of.h"
#include "corpus_forms.h"
#include "form_lines.h"
#include "form_tree_matchers.h"
#include "formconv/form_file.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {
namespace {

// Reads every form of the corpus's `folder` as a tree and hands it with the file to `check`;
// returns how many files `check` found written back exactly.
template <class Check>
int ForEachTree(const char* folder, StorageKind storage, Check check) {
  int exact = 0;
  for (const auto& path : CorpusForms(folder)) {
    SCOPED_TRACE(path.filename().string());
    const std::string file = ReadCorpusFile(path);
    FormTree tree;
    try {
      tree = ReadFormTree(file);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
      continue;
    }
    EXPECT_EQ(tree.storage, storage);
    const bool same = Written(tree, storage) == file;
    EXPECT_TRUE(same) << "round trip in its own kind";
    exact += same;
    check(file, tree);
  }
  return exact;
}

TEST(FormTreeCorpusTest, BinaryFormsRoundTripAndMatchTheirText) {
  ASSERT_EQ(CorpusForms("binary").size(), 139u);
  const int exact = ForEachTree("binary", StorageKind::kBinary, [](const std::string& file, const FormTree& tree) {
    const std::string text = TextOf(file);
    EXPECT_EQ(Written(tree, StorageKind::kText), text);
    ExpectSameTexts(tree.root, ReadFormTree(text).root);
  });
  EXPECT_EQ(exact, 139);
}

TEST(FormTreeCorpusTest, TextFormsRoundTripAndWriteAsBinaryAsConverted) {
  ASSERT_EQ(CorpusForms("text").size(), 251u);
  const int exact = ForEachTree("text", StorageKind::kText, [](const std::string& file, const FormTree& tree) {
    EXPECT_TRUE(Written(tree, StorageKind::kBinary) == BinaryOf(file)) << "as --binary";
  });
  EXPECT_EQ(exact, 251);
}

}  // namespace
}  // namespace lintark
