// Taking a text with conflict markers apart into its three versions, and the base of a merge
// git made from two merge bases.
#include "merge/conflict_split.h"

#include <gtest/gtest.h>

#include <string>

namespace lintark {
namespace {

// One row of the table. The strings hold the text as it should come out for each side, line ends
// included. The two counts differ in scope: conflicts takes in every conflict of the text,
// without_base just those with no ||||||| section, so a row such as "crlf_and_two_conflicts"
// expects 2 and 1.
struct SplitCase {
  const char* name;
  std::string text;
  // Matters where a conflict has no ||||||| section: kNothing adds no lines to the base for it,
  // kOurs adds the lines of ours. With O against T the base is thus "" or "O\n".
  MissingBase missing;
  std::string ours, base, theirs;
  int conflicts;
  int without_base;
};

class SplitConflictsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitConflictsTest, GivesTheThreeVersions) {
  const SplitCase& c = GetParam();
  std::string error;
  const std::optional<ConflictVersions> versions = SplitConflicts(c.text, c.missing, error);
  // Must stop the test here, as the lines below dereference the optional; the splitter's error is
  // shown as the reason.
  ASSERT_TRUE(versions) << error;
  EXPECT_EQ(versions->ours, c.ours);
  EXPECT_EQ(versions->base, c.base);
  EXPECT_EQ(versions->theirs, c.theirs);
  EXPECT_EQ(versions->conflicts, c.conflicts);
  EXPECT_EQ(versions->without_base, c.without_base);
}

// Sections may be empty and line ends are kept as they are, CRLF and lone CR too. In the row with
// two conflicts, the first has an empty theirs and the second an empty ours, so m comes last in
// ours but first in theirs. The lambda makes the row's name part of the test's name, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitConflictsTest,
    ::testing::Values(
        SplitCase{"no_markers", "a\nb\n", MissingBase::kNothing, "a\nb\n", "a\nb\n", "a\nb\n", 0, 0},
        SplitCase{"diff3_style",
                  "a\n<<<<<<< ours\nO\n||||||| base\nB\n=======\nT\n>>>>>>> theirs\nz\n",
                  MissingBase::kNothing, "a\nO\nz\n", "a\nB\nz\n", "a\nT\nz\n", 1, 0},
        SplitCase{"plain_markers_base_empty", "a\n<<<<<<< HEAD\nO\n=======\nT\n>>>>>>> topic\n",
                  MissingBase::kNothing, "a\nO\n", "a\n", "a\nT\n", 1, 1},
        SplitCase{"plain_markers_base_ours", "<<<<<<< HEAD\nO\n=======\nT\n>>>>>>> topic\n",
                  MissingBase::kOurs, "O\n", "O\n", "T\n", 1, 1},
        SplitCase{"crlf_and_two_conflicts",
                  "<<<<<<< a\r\nO\r\n||||||| b\r\nB\r\n=======\r\n>>>>>>> c\r\nm\r\n"
                  "<<<<<<<\r\n=======\r\nT\r\n>>>>>>>\r\n",
                  MissingBase::kNothing, "O\r\nm\r\n", "B\r\nm\r\n", "m\r\nT\r\n", 2, 1},
        SplitCase{"lone_cr_line_ends", "a\r<<<<<<< ours\rO\r=======\rT\r>>>>>>> theirs\rz",
                  MissingBase::kOurs, "a\rO\rz", "a\rO\rz", "a\rT\rz", 1, 1},
        // Inside a conflict of seven, markers of nine are lines of the text.
        SplitCase{"longer_markers_inside",
                  "<<<<<<< ours\nO\n||||||| base\n<<<<<<<<< x\nX\n========= \nY\n>>>>>>>>> y\n"
                  "=======\nT\n>>>>>>> theirs\n",
                  MissingBase::kNothing, "O\n", "<<<<<<<<< x\nX\n========= \nY\n>>>>>>>>> y\n",
                  "T\n", 1, 0},
        // Not markers: a lone character, or more on the line without a blank.
        SplitCase{"not_markers", "< one\n=======x\n", MissingBase::kNothing,
                  "< one\n=======x\n", "< one\n=======x\n", "< one\n=======x\n", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitConflictsTest, MarkersThatMakeNoWholeConflictAreRefusedWithTheirLine) {
  std::string error;
  EXPECT_FALSE(SplitConflicts("a\n<<<<<<< ours\nO\n", MissingBase::kNothing, error));
  EXPECT_EQ(error, "line 2: conflict without its end marker");
  EXPECT_FALSE(SplitConflicts("a\n=======\n", MissingBase::kNothing, error));
  EXPECT_EQ(error, "line 2: conflict marker outside a conflict");
  EXPECT_FALSE(SplitConflicts("<<<<<<<\n>>>>>>>\n", MissingBase::kNothing, error));
  EXPECT_EQ(error, "line 2: conflict marker out of order");
}

TEST(SplitConflictsTest, KeepsTheFirstConflictsLabels) {
  std::string error;
  const auto versions = SplitConflicts(
      "<<<<<<< HEAD\nO\n||||||| merged common ancestors\n=======\n>>>>>>> topic\n",
      MissingBase::kNothing, error);
  ASSERT_TRUE(versions);
  EXPECT_EQ(versions->ours_label, "HEAD");
  EXPECT_EQ(versions->base_label, "merged common ancestors");
  EXPECT_EQ(versions->theirs_label, "topic");
}

// Zero means that no line is a marker. A single marker is enough, with no whole conflict around
// it, and it may be longer than seven characters or end in CRLF.
TEST(FirstConflictMarkerLineTest, CountsLinesFromOne) {
  EXPECT_EQ(FirstConflictMarkerLine("object A: T\nend\n"), 0);
  EXPECT_EQ(FirstConflictMarkerLine("object A: T\n  X = 1\n>>>>>>>>> theirs\nend\n"), 3);
  EXPECT_EQ(FirstConflictMarkerLine("=======\r\n"), 1);
}

TEST(BaseOfConflictsTest, TakesEachConflictAsItsBaseAgainWhileMarkersAreLeft) {
  int without_base = 0;
  EXPECT_EQ(BaseOfConflicts("a\n", without_base), std::nullopt);
  // A base of bases: the outer conflict's base holds a conflict of longer markers.
  const std::string nested =
      "a\n<<<<<<<<< one\nO\n||||||||| base\n<<<<<<<<<<< x\nX\n||||||||||| y\nY\n"
      "===========\nZ\n>>>>>>>>>>> z\n=========\nT\n>>>>>>>>> two\n"
      "<<<<<<<<< one\nP\n=========\nQ\n>>>>>>>>> two\n";
  // The first pass takes the conflicts of nine: one leaves its base, which is the whole conflict
  // of eleven, and the other, having no base, leaves its ours, P. The second pass takes the
  // conflict of eleven as its base Y. The count is 1 for the conflict that fell back to P.
  EXPECT_EQ(BaseOfConflicts(nested, without_base), "a\nY\nP\n");
  EXPECT_EQ(without_base, 1);
}

}  // namespace
}  // namespace lintark
