// The form tree over every real form file of the corpus: each form read and written in its own
// storage kind gives its bytes again; a binary form's tree and the tree of its text are equal;
// and writing a tree in the other kind gives what --text and --binary write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "form_tree_matchers.h"
#include "formconv/form_file.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {
namespace {

const std::filesystem::path kCorpus(LINTARK_CORPUS_DIR);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> FormsIn(const char* folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus / folder)) {
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string Written(const FormTree& tree, StorageKind kind) {
  TMemoryStream output;
  WriteFormTree(tree, kind, output);
  return output.Data();
}

std::string TextOf(const std::string& file) {
  TMemoryStream input(file);
  TMemoryStream output;
  ConvertFormFile(input, output);
  return output.Data();
}

std::string BinaryOf(const std::string& file) {
  TMemoryStream input(file);
  TMemoryStream output;
  ConvertFormFileToBinary(input, output);
  return output.Data();
}

TEST(FormTreeCorpusTest, BinaryFormsRoundTripAndMatchTheirText) {
  const std::vector<std::filesystem::path> forms = FormsIn("binary");
  ASSERT_EQ(forms.size(), 139u);
  int exact = 0;
  for (const auto& path : forms) {
    SCOPED_TRACE(path.filename().string());
    const std::string file = ReadFile(path);
    FormTree tree;
    try {
      tree = ReadFormTree(file);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
      continue;
    }
    EXPECT_EQ(tree.storage, StorageKind::kBinary);
    const bool same = Written(tree, StorageKind::kBinary) == file;
    EXPECT_TRUE(same) << "binary round trip";
    exact += same;
    const std::string text = TextOf(file);
    EXPECT_EQ(Written(tree, StorageKind::kText), text);
    const FormTree text_tree = ReadFormTree(text);
    ExpectSameTexts(tree.root, text_tree.root);
  }
  EXPECT_EQ(exact, 139);
}

TEST(FormTreeCorpusTest, TextFormsRoundTripAndWriteAsBinaryAsConverted) {
  const std::vector<std::filesystem::path> forms = FormsIn("text");
  ASSERT_EQ(forms.size(), 251u);
  int exact = 0;
  for (const auto& path : forms) {
    SCOPED_TRACE(path.filename().string());
    const std::string file = ReadFile(path);
    FormTree tree;
    try {
      tree = ReadFormTree(file);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message();
      continue;
    }
    EXPECT_EQ(tree.storage, StorageKind::kText);
    const bool same = Written(tree, StorageKind::kText) == file;
    EXPECT_TRUE(same) << "text round trip";
    exact += same;
    EXPECT_TRUE(Written(tree, StorageKind::kBinary) == BinaryOf(file)) << "as --binary";
  }
  EXPECT_EQ(exact, 251);
}

}  // namespace
}  // namespace lintark
