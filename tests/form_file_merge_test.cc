// The whole merge of three form files as version control calls for it, without a platform:
// which way each kind of three versions goes, what is written and what the user is told.
#include "merge/form_file_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "binary_form_of.h"
#include "merge_forms.h"

namespace lintark {
namespace {

constexpr char kMarked[] = "object F: TF\n<<<<<<< ours\n  Left = 5\n=======\n  Left = 9\n"
                           ">>>>>>> theirs\n  Top = 2\nend\n";

// The base section runs from ||||||| to =======, so this text counts as Left = 1 and Top = 2, and
// the values 3 and 4 must not reach the merge. Its row expects kBoth, the same as the row with
// kBase.
constexpr char kMarkedBase[] = "object F: TF\n<<<<<<< a\n  Left = 3\n||||||| b\n  Left = 1\n"
                               "=======\n  Left = 4\n>>>>>>> c\n  Top = 2\nend\n";

struct FileMergeCase {
  const char* what;
  std::string base, ours, theirs;
  std::optional<std::string> merged;  // nullopt: nothing is written
  // Independent of messages: a conflict settled to theirs is clean and still reports what was
  // settled.
  bool clean;
  std::vector<std::string> messages;
  ConflictHandling handling = {};
};

TEST(FormFileMergeTest, EachKindOfVersionsGoesItsWay) {
  const std::string binary_ours = BinaryOf(kOurs);
  std::string broken = BinaryOf(kTheirs);
  // With three bytes cut from its end, the file still starts as a binary form, but the reader runs
  // out of bytes.
  broken.resize(broken.size() - 3);
  const FileMergeCase cases[] = {
      {"ours unchanged: theirs byte for byte, unread", kBase, kBase, "not a form", "not a form",
       true, {}},
      {"theirs unchanged: ours byte for byte", kBase, binary_ours, kBase, binary_ours, true, {}},
      {"both alike: ours", kBase, kOurs, kOurs, kOurs, true, {}},
      {"both changed: merged as trees", kBase, kOurs, kTheirs, kBoth, true, {}},
      {"ours binary: the merge stored binary", kBase, binary_ours, kTheirs, BinaryOf(kBoth),
       true, {}},
      {"both added the form", "", kOurs, kTheirs, std::nullopt, false,
       {"F.Left added on both sides with different values",
        "F.Top added on both sides with different values"}},
      {"a conflict: the text with markers", kBase, kOurs, kTheirsLeft, std::nullopt, false,
       {"F.Left changed on both sides"}},
      {"text that does not read: line by line, a conflict while it does not read", kBase, kMarked,
       "object F: TF\n  Left = 1\n  Top = 2\n  Width = 3\nend\n",
       "object F: TF\n<<<<<<< ours\n  Left = 5\n=======\n  Left = 9\n>>>>>>> theirs\n"
       "  Top = 2\n  Width = 3\nend\n",
       false,
       {"ours (ours.dfm) does not read as a form: conflict marker in line 2 "
       "(Konfliktmarke in Zeile 2, EParserError)",
        "merged line by line, but the result does not read as a form: conflict marker in line 2 "
       "(Konfliktmarke in Zeile 2, EParserError)"}},
      {"a conflict settled to theirs", kBase, kOurs, kTheirsLeft, kTheirsLeft, true,
       {"F.Left changed on both sides; theirs taken"}, {{}, ConflictSide::kTheirs}},
      {"a base with markers: its base sections", kMarkedBase, kOurs, kTheirs, kBoth, true,
       {"the base holds conflict markers (git's merge of two merge bases); each conflict is "
        "taken as its base section"}},
      {"a binary that does not read: nothing", kBase, kOurs, broken, std::nullopt, false,
       {"theirs (theirs.dfm) does not read as a form: the form breaks off (Stream-Read-Fehler, "
        "EReadError)",
        "not merged; ours is left as it was"}},
  };
  for (const FileMergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FormFileMergeResult result = MergeFormFiles(
        {"base.dfm", c.base}, {"ours.dfm", c.ours}, {"theirs.dfm", c.theirs}, c.handling);
    EXPECT_EQ(result.clean, c.clean);
    EXPECT_EQ(result.messages, c.messages);
    // A row with nullopt stands for one of two outcomes, told apart by its last message: "not
    // merged" wants no result, any other wants a text with markers. Such a row needs at least one
    // message, since back() on an empty vector is undefined.
    if (c.merged) {
      EXPECT_EQ(result.merged, c.merged);
    } else if (c.messages.back().starts_with("not merged")) {
      EXPECT_EQ(result.merged, std::nullopt);
    } else {
      // A failed ASSERT leaves the whole test, so later rows do not run; the next line
      // dereferences the value.
      ASSERT_TRUE(result.merged.has_value());
      EXPECT_NE(result.merged->find("<<<<<<< ours\n"), std::string::npos) << *result.merged;
    }
  }
}

// A binary version may hold a name with a byte no identifier has, which the text result of a
// clean merge cannot hold: it is written, but counts as a conflict.
TEST(FormFileMergeTest, ACleanTextResultThatDoesNotReadIsNoCleanMerge) {
  std::string theirs = BinaryOf(kTheirs);
  // The length byte 3 in front ties the search to the stored name rather than to the same letters
  // elsewhere.
  const std::size_t top = theirs.find("\x03Top");
  ASSERT_NE(top, std::string::npos);
  // The index top is that of the length byte, so top + 2 is the 'o' and the name becomes "T,p".
  // The length stays 3, which keeps the binary form readable.
  theirs[top + 2] = ',';
  // Ours made the binary form text, so the result is text.
  const FormFileMergeResult result = MergeFormFiles(
      {"base.dfm", BinaryOf(kBase)}, {"ours.dfm", kOurs}, {"theirs.dfm", theirs}, {});
  EXPECT_FALSE(result.clean);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_TRUE(result.messages[0].starts_with("merged, but the result does not read as a text form: "))
      << result.messages[0];
  EXPECT_TRUE(result.merged.has_value());
}

TEST(FormFileMergeTest, TheMarkersTakeTheirSizeAndLabels) {
  // First the marker length, then the labels of ours, base and theirs. The empty second part picks
  // no side, so the conflict stays in the result.
  const ConflictHandling handling{{3, "HEAD", "merged common ancestors", "topic"}, {}};
  const FormFileMergeResult result =
      MergeFormFiles({"b", kBase}, {"o", kOurs}, {"t", kTheirsLeft}, handling);
  ASSERT_TRUE(result.merged.has_value());
  EXPECT_EQ(*result.merged,
            "object F: TF\n<<< HEAD\n  Left = 5\n||| merged common ancestors\n  Left = 1\n===\n"
            "  Left = 9\n>>> topic\n  Top = 2\nend\n");
}

}  // namespace
}  // namespace lintark
