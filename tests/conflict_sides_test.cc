// Every conflict of a merge settled to one side, as --ours, --theirs and --union settle them:
// the clean changes of both sides stay, and each conflict's place holds what the rule takes.
#include "merge/conflict_sides.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_lines.h"
#include "merge/stored_values.h"
#include "merge/tree_merge.h"

namespace lintark {
namespace {

using Lines = std::vector<std::string>;

std::string TextOf(const FormTree& tree) { return Written(tree, StorageKind::kText); }

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

struct SideCase {
  const char* name;
  Lines base, ours, theirs;
  ConflictSide side;
  Lines expected;
};

class SettledFormTreeTest : public ::testing::TestWithParam<SideCase> {};

TEST_P(SettledFormTreeTest, TakesTheSideAndKeepsTheCleanChanges) {
  const SideCase& c = GetParam();
  const FormTree base = FormOfLines(c.base), ours = FormOfLines(c.ours),
                 theirs = FormOfLines(c.theirs);
  const MergedForm merged = MergeFormTrees(&base, ours, theirs);
  ASSERT_FALSE(merged.conflicts.empty());
  EXPECT_EQ(TextOf(SettledFormTree(merged, c.side)), Joined(c.expected));
}

const Lines kBase = {"object F: TF", "  Left = 0", "  Top = 0", "  Caption = 'Base'", "end"};
const Lines kOurs = {"object F: TF", "  Left = 1", "  Top = 0", "  Caption = 'Ours'", "end"};
const Lines kTheirs = {"object F: TF", "  Left = 0", "  Top = 2", "  Caption = 'Theirs'", "end"};

const Lines kListBase = {"object F: TF", "  L.Strings = (", "    'a'", "    'b'", "    'c')",
                         "end"};
const Lines kListOurs = {"object F: TF", "  L.Strings = (", "    'A'", "    'b'", "    'c'",
                         "    'o')", "end"};
const Lines kListTheirs = {"object F: TF", "  L.Strings = (", "    'T'", "    'b'", "    'c')",
                           "end"};

const Lines kObjectBase = {"object F: TF", "end"};
const Lines kObjectOurs = {"object F: TF", "  object B: TButton", "    Left = 1", "  end",
                           "  object O: TEdit", "  end", "end"};
const Lines kObjectTheirs = {"object F: TF", "  object B: TButton", "    Left = 2", "  end",
                             "  object T: TMemo", "  end", "end"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SettledFormTreeTest,
    ::testing::Values(
        SideCase{"ours", kBase, kOurs, kTheirs, ConflictSide::kOurs,
                 {"object F: TF", "  Left = 1", "  Top = 2", "  Caption = 'Ours'", "end"}},
        SideCase{"theirs", kBase, kOurs, kTheirs, ConflictSide::kTheirs,
                 {"object F: TF", "  Left = 1", "  Top = 2", "  Caption = 'Theirs'", "end"}},
        // One value cannot hold two: ours'.
        SideCase{"union_of_one_value", kBase, kOurs, kTheirs, ConflictSide::kUnion,
                 {"object F: TF", "  Left = 1", "  Top = 2", "  Caption = 'Ours'", "end"}},
        // A string list: the conflicting line settled, theirs' other changes kept.
        SideCase{"list_theirs", kListBase, kListOurs, kListTheirs, ConflictSide::kTheirs,
                 {"object F: TF", "  L.Strings = (", "    'T'", "    'b'", "    'c'",
                  "    'o')", "end"}},
        SideCase{"list_union", kListBase, kListOurs, kListTheirs, ConflictSide::kUnion,
                 {"object F: TF", "  L.Strings = (", "    'A'", "    'T'", "    'b'",
                  "    'c'", "    'o')", "end"}},
        // Both added B: union keeps ours' B, theirs' under a name the form does not hold.
        SideCase{"objects_union", kObjectBase, kObjectOurs, kObjectTheirs, ConflictSide::kUnion,
                 {"object F: TF", "  object B: TButton", "    Left = 1", "  end",
                  "  object O: TEdit", "  end", "  object T: TMemo", "  end", "end"}},
        SideCase{"objects_theirs", kObjectBase, kObjectOurs, kObjectTheirs,
                 ConflictSide::kTheirs,
                 {"object F: TF", "  object B: TButton", "    Left = 2", "  end",
                  "  object O: TEdit", "  end", "  object T: TMemo", "  end", "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettledFormTreeTest, OursWhereTheirsOnlyChangeConflictsIsOursByteForByte) {
  // An LF form with a value the text writer would write otherwise: ours' node is kept as is.
  const std::string base = "object F: TF\n  Left = $10\n  Caption = 'B'\nend\n";
  const std::string ours = "object F: TF\n  Left = $10\n  Caption = 'O'\n  Top = 1\nend\n";
  const std::string theirs = "object F: TF\n  Left = $10\n  Caption = 'T'\nend\n";
  const FormTree b = ReadFormTree(base), o = ReadFormTree(ours), t = ReadFormTree(theirs);
  const MergedForm merged = MergeFormTrees(&b, o, t);
  EXPECT_EQ(Written(SettledFormTree(merged, ConflictSide::kOurs), merged.storage), ours);
  EXPECT_EQ(Written(SettledFormTree(merged, ConflictSide::kTheirs), merged.storage),
            "object F: TF\n  Left = $10\n  Caption = 'T'\n  Top = 1\nend\n");
}

TEST(ResolvedFormFileTest, ValuesAsAVersionHasThemKeepItsSourceAndTheFormItsLineEnds) {
  const std::string base = "object F: TF\n  Left = $10\n  Caption = 'B'\nend\n";
  const std::string ours = "object F: TF\n  Left = $10\n  Caption = 'O'\nend\n";
  const std::string theirs = "object F: TF\n  Left = $10\n  Caption = 'T'\nend\n";
  const FormTree b = ReadFormTree(base), o = ReadFormTree(ours), t = ReadFormTree(theirs);
  // The editor wrote CR LF and the person typed a caption of their own.
  EXPECT_EQ(ResolvedFormFile(&b, o, t, "object F: TF\r\n  Left = 16\r\n  Caption = 'X'\r\nend\r\n"),
            "object F: TF\n  Left = $10\n  Caption = 'X'\nend\n");
}

}  // namespace
}  // namespace lintark
