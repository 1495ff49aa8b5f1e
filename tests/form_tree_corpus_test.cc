// The form tree over every real form file of the corpus: each form read and written in its own
// storage kind gives its bytes again; a binary form's tree and the tree of its text are equal;
// and writing a tree in the other kind gives what --text and --binary write.
#include <gtest/gtest.h>

#include <algorithm>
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

// What a value's stored tag tells of it agrees with its text: a string's text begins with a
// quote or a #-code (a long string's on its second line), binary data's with "{" and holds two
// hex digits a byte, and only a name's text (or Null) may be a name.
void ExpectKindsAgreeWithTexts(const Value& value) {
  for (const Value& element : value.elements()) ExpectKindsAgreeWithTexts(element);
  for (const CollectionItem& item : value.items()) {
    for (const Property& property : item.properties) ExpectKindsAgreeWithTexts(property.value);
  }
  if (value.kind != Value::Kind::kAtom) return;
  const std::string text = value.Text();
  const std::size_t start = text.find_first_not_of("\r\n ");
  const char first = start == std::string::npos ? '\0' : text[start];
  EXPECT_EQ(IsStringValue(value), first == '\'' || first == '#') << text;
  EXPECT_EQ(IsBinaryValue(value), text.starts_with('{')) << text.substr(0, 40);
  if (IsBinaryValue(value)) {
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    });
    EXPECT_EQ(BinaryByteCount(value), static_cast<std::size_t>(digits) / 2);
  }
  const bool name_like = first == '_' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  if (!MayBeName(value)) {
    EXPECT_FALSE(name_like) << text.substr(0, 40);
  }
}

void ExpectKindsAgreeWithTexts(const Object& object) {
  for (const Property& property : object.properties) ExpectKindsAgreeWithTexts(property.value);
  for (const Object& child : object.children) ExpectKindsAgreeWithTexts(child);
}

TEST(FormTreeCorpusTest, WhatAValuesStoredKindTellsAgreesWithItsText) {
  for (const char* folder : {"binary", "text"}) {
    for (const auto& path : CorpusForms(folder)) {
      SCOPED_TRACE(path.filename().string());
      ExpectKindsAgreeWithTexts(ReadFormTree(ReadCorpusFile(path)).root);
    }
  }
}

}  // namespace
}  // namespace lintark
