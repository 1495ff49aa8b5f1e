// A conflict settled to a side, and one resolved by hand, on the real binary forms whose text
// cannot hold all their bits (a float with more bits than its text shows, an integral float,
// an empty wide string): a caption changed on both sides, and the form comes back as the side
// taken, byte for byte, every value nobody touched with its stored bits.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "corpus_forms.h"
#include "form_lines.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"
#include "merge/conflict_sides.h"
#include "merge/conflict_split.h"
#include "merge/merge_text_writer.h"
#include "merge/stored_values.h"
#include "merge/tree_merge.h"

namespace lintark {
namespace {

// The first object's caption, or null when no object has one of one string.
Property* FirstCaption(Object& object) {
  for (Property& property : object.properties) {
    if (property.name == "Caption" && property.value.kind == Value::Kind::kAtom &&
        property.value.Text().starts_with('\'')) {
      return &property;
    }
  }
  for (Object& child : object.children) {
    if (Property* caption = FirstCaption(child)) return caption;
  }
  return nullptr;
}

// The form file with its first caption set to `text`, everything else as stored.
std::string WithCaption(const FormTree& form, const std::string& text) {
  FormTree edited = form;
  FirstCaption(edited.root)->value = ReadValue(text);
  return Written(edited, StorageKind::kBinary);
}

TEST(ConflictResolutionCorpusTest, SidesAndHandResolutionGiveTheSideByteForByte) {
  int lossy = 0, checked = 0;
  for (const std::filesystem::path& path : CorpusForms("binary")) {
    const std::string bytes = ReadCorpusFile(path);
    FormTree base;
    try {
      base = ReadFormTree(bytes);
    } catch (const Exception&) {
      continue;
    }
    const std::string through_text =
        Written(ReadFormTree(Written(base, StorageKind::kText)), StorageKind::kBinary);
    if (through_text == bytes) continue;
    ++lossy;
    FormTree probe = base;
    if (FirstCaption(probe.root) == nullptr) continue;
    SCOPED_TRACE(path.string());
    const std::string ours_bytes = WithCaption(base, "'Ours caption'");
    const std::string theirs_bytes = WithCaption(base, "'Theirs caption'");
    const FormTree ours = ReadFormTree(ours_bytes), theirs = ReadFormTree(theirs_bytes);
    const MergedForm merged = MergeFormTrees(&base, ours, theirs);
    ASSERT_EQ(merged.conflicts.size(), 1u);
    EXPECT_TRUE(Written(SettledFormTree(merged, ConflictSide::kOurs), merged.storage) ==
                ours_bytes);
    EXPECT_TRUE(Written(SettledFormTree(merged, ConflictSide::kTheirs), merged.storage) ==
                theirs_bytes);
    // The person keeps ours' side of the conflict text.
    std::string error;
    const std::optional<ConflictVersions> sides =
        SplitConflicts(MergedFormText(merged, {}), MissingBase::kOurs, error);
    ASSERT_TRUE(sides) << error;
    EXPECT_TRUE(ResolvedFormFile(&base, ours, theirs, sides->ours) == ours_bytes);
    EXPECT_TRUE(ResolvedFormFile(&base, ours, theirs, sides->theirs) == theirs_bytes);
    ++checked;
  }
  std::cout << "binary forms whose text cannot hold all their bits: " << lossy
            << ", with a caption and checked: " << checked << "\n";
  EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace lintark
