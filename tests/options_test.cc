/*
 * Checks how a command line is matched against a table of options and how the usage and help texts
 * are built from that same table. The tests pass small tables and argument lists to ChooseCommand
 * and look at the kind it returns, the option it points to, and the modifiers and operands it
 * collected. The rows share one stub handler, since only parsing and the two text builders matter
 * here.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

namespace lintark {
namespace {

int Nothing(Platform&, const OptionArguments&) { return 0; }

const std::vector<Option>& Table() {
  // Static, so that the returned reference, and whatever a ChosenCommand still refers to in the
  // table, stays valid after the call.
  static const std::vector<Option> table = {
      {"--text", "", {{"--stream", "", "bare"}, {"--utf8", "CODEPAGE", "utf8"}}, {"FILE"},
       "text", Nothing},
      {"--copy", "", {}, {"FROM", "TO"}, "copy", Nothing},
      {"--help", "-h", {}, {}, "help", Nothing},
  };
  return table;
}

using Kind = ChosenCommand::Kind;

struct ChoiceCase {
  std::vector<std::string> arguments;
  Kind kind;
  std::string_view option;  // for kOption
};

TEST(OptionsTest, TheFirstArgumentChoosesTheCommand) {
  // A comparison is chosen whatever the number of file names, even none. With --text, "-" counts
  // as an operand although it starts with a dash, while in {"--text", "--stream"} the second word
  // is taken as a modifier, which leaves nothing for FILE and so gives a usage error. An empty
  // operand, a repeated modifier and a value given to a modifier that takes none are refused too.
  const ChoiceCase cases[] = {
      {{}, Kind::kComparison, ""},
      {{"a.dfm", "b.dfm"}, Kind::kComparison, ""},
      {{"a.dfm"}, Kind::kComparison, ""},
      {{"a.dfm", "--text", "x"}, Kind::kComparison, ""},  // only the first argument counts
      {{"-x.dfm", "b.dfm"}, Kind::kComparison, ""},        // one dash and no short name
      {{"-", "b.dfm"}, Kind::kComparison, ""},
      {{"--text", "a.dfm"}, Kind::kOption, "--text"},
      {{"--text", "-"}, Kind::kOption, "--text"},
      {{"--text", "--stream", "a.bin"}, Kind::kOption, "--text"},
      {{"--text", "--utf8", "--stream", "a.bin"}, Kind::kOption, "--text"},
      {{"--text", "--utf8=1251", "a.dfm"}, Kind::kOption, "--text"},
      {{"--copy", "a", "b"}, Kind::kOption, "--copy"},
      {{"--text", "a.dfm", "--utf8"}, Kind::kOption, "--text"},  // a modifier after the file
      {{"--copy", "--", "--a", "b"}, Kind::kOption, "--copy"},
      {{"--help"}, Kind::kOption, "--help"},
      {{"-h"}, Kind::kOption, "--help"},
      {{"--frobnicate"}, Kind::kUsageError, ""},
      {{"--"}, Kind::kUsageError, ""},
      {{"--HELP"}, Kind::kUsageError, ""},
      {{"--text"}, Kind::kUsageError, ""},
      {{"--text", ""}, Kind::kUsageError, ""},
      {{"--text", "--stream"}, Kind::kUsageError, ""},
      {{"--text", "a.dfm", "extra"}, Kind::kUsageError, ""},
      {{"--text", "--stream", "--stream", "a"}, Kind::kUsageError, ""},
      {{"--text", "--stream=1", "a"}, Kind::kUsageError, ""},
      {{"--text", "--strem", "a"}, Kind::kUsageError, ""},
      {{"--copy", "a"}, Kind::kUsageError, ""},
      {{"--help", "x"}, Kind::kUsageError, ""},
      {{"-h", "--stream"}, Kind::kUsageError, ""},
  };
  for (const ChoiceCase& c : cases) {
    std::string trace;
    // The brackets make an empty argument visible in a failure message: {"--text", ""} shows as
    // [--text][].
    for (const std::string& argument : c.arguments) trace += "[" + argument + "]";
    SCOPED_TRACE(trace);
    const ChosenCommand command = ChooseCommand(Table(), c.arguments);
    EXPECT_EQ(command.kind, c.kind);
    // For the other kinds the option pointer is not followed, as no option was chosen.
    if (c.kind == Kind::kOption) {
      EXPECT_EQ(command.option->name, c.option);
    }
  }
}

TEST(OptionsTest, ModifiersAndOperandsReachTheOption) {
  const ChosenCommand command =
      ChooseCommand(Table(), {"--text", "--utf8=", "--stream", "-"});
  // Stops the test on another kind, because the checks below make sense only for a chosen option.
  ASSERT_EQ(command.kind, Kind::kOption);
  EXPECT_TRUE(command.arguments.Has("--stream"));
  // Value gives nullopt both for a modifier without a value and for one that is absent, so Has is
  // needed to tell the two apart. "--utf8=" is a third state: a value is present, but it is empty.
  EXPECT_EQ(command.arguments.Value("--stream"), std::nullopt);
  EXPECT_EQ(command.arguments.Value("--utf8"), std::string());
  EXPECT_EQ(command.arguments.operands, std::vector<std::string>{"-"});

  const ChosenCommand plain = ChooseCommand(Table(), {"--text", "--utf8", "a"});
  EXPECT_TRUE(plain.arguments.Has("--utf8"));
  EXPECT_EQ(plain.arguments.Value("--utf8"), std::nullopt);
  EXPECT_FALSE(plain.arguments.Has("--stream"));

  // A modifier after the file name is a modifier, not a second file name; after "--" a word
  // that starts with "--" is a file name.
  const ChosenCommand after = ChooseCommand(Table(), {"--copy", "a", "--", "--b"});
  // The "--" itself is not kept as an operand.
  EXPECT_EQ(after.arguments.operands, (std::vector<std::string>{"a", "--b"}));
  const ChosenCommand late = ChooseCommand(Table(), {"--text", "a", "--utf8=1251"});
  EXPECT_EQ(late.arguments.Value("--utf8"), std::string("1251"));
  EXPECT_EQ(late.arguments.operands, std::vector<std::string>{"a"});
}

TEST(OptionsTest, UsageAndHelpAreMadeFromTheTable) {
  EXPECT_EQ(UsageLine(Table()),
            "usage: lintark FORMFILE1 FORMFILE2 | --text [--stream] [--utf8[=CODEPAGE]] FILE | "
            "--copy FROM TO | --help\n");
  const std::string help = HelpText(Table());
  // rfind with position 0 can match only at the start, so a result of 0 means that the help begins
  // with these lines.
  EXPECT_EQ(help.rfind("usage: lintark FORMFILE1 FORMFILE2\n"
                       "       lintark --text [--stream] [--utf8[=CODEPAGE]] FILE\n"
                       "       lintark --copy FROM TO\n"
                       "       lintark --help\n", 0),
            0u);
  // The descriptions line up two columns after the widest left part: the --utf8 entry has 4 spaces
  // and 17 characters, so all texts start after 23 columns.
  EXPECT_NE(help.find("\n  --text FILE          text\n"
                      "    --stream           bare\n"
                      "    --utf8[=CODEPAGE]  utf8\n"
                      "  --copy FROM TO       copy\n"
                      "  --help, -h           help\n"),
            std::string::npos);
}

TEST(OptionsTest, AnOperandMayBeOptionalOrTheLastRepeated) {
  // The optional operand comes last in one row and first in another; --draw therefore takes two or
  // three words. A trailing "..." asks for at least one word and sets no upper limit in these
  // cases.
  const std::vector<Option> table = {
      {"--write", "", {}, {"FROM", "[TO]"}, "write", Nothing},
      {"--draw", "", {}, {"[OLD]", "NEW", "OUT"}, "draw", Nothing},
      {"--each", "", {{"--dry-run", "", "dry"}}, {"PATH..."}, "each", Nothing},
  };
  const ChoiceCase cases[] = {
      {{"--write", "a"}, Kind::kOption, "--write"},
      {{"--write", "a", "b"}, Kind::kOption, "--write"},
      {{"--write"}, Kind::kUsageError, ""},
      {{"--write", "a", "b", "c"}, Kind::kUsageError, ""},
      {{"--write", "a", ""}, Kind::kUsageError, ""},
      {{"--draw", "a", "b"}, Kind::kOption, "--draw"},
      {{"--draw", "a", "b", "c"}, Kind::kOption, "--draw"},
      {{"--draw", "a"}, Kind::kUsageError, ""},
      {{"--draw", "a", "b", "c", "d"}, Kind::kUsageError, ""},
      {{"--each", "a"}, Kind::kOption, "--each"},
      {{"--each", "--dry-run", "a", "b", "c"}, Kind::kOption, "--each"},
      {{"--each"}, Kind::kUsageError, ""},
      {{"--each", "--dry-run"}, Kind::kUsageError, ""},
      {{"--each", "a", ""}, Kind::kUsageError, ""},
  };
  for (const ChoiceCase& c : cases) {
    std::string trace;
    for (const std::string& argument : c.arguments) trace += "[" + argument + "]";
    SCOPED_TRACE(trace);
    const ChosenCommand command = ChooseCommand(table, c.arguments);
    EXPECT_EQ(command.kind, c.kind);
    if (c.kind == Kind::kOption) {
      EXPECT_EQ(command.option->name, c.option);
      // Each argument must be accounted for once, as the option name, a modifier or an operand:
      // --each --dry-run a b c gives 3 + 1 + 1 = 5. This holds because no row contains "--", which
      // would be counted nowhere.
      EXPECT_EQ(command.arguments.operands.size() + 1 + command.arguments.modifiers.size(),
                c.arguments.size());
    }
  }
}

}  // namespace
}  // namespace lintark
