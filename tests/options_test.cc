/*
 * Checks how command-line words become a chosen command, and how the usage, help and error texts
 * are made, all from small tables of options. A table row joins an option's names, its modifiers,
 * its operand names, a help text and a handler. ChooseCommand takes a table and the words and
 * gives back a kind, the matched row, the modifiers and operands found, and an error text. The
 * tests look at that result and never run a handler. Two tables are shared: one with plain
 * modifiers, and one whose modifiers have separate values, second spellings and repeats.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

namespace lintark {
namespace {

// Fills the handler column of the tables. Its result plays no part, since the tests end at the
// choice.
int Nothing(Platform&, const OptionArguments&) { return 0; }

// An empty second field makes a modifier a bare flag, so "--stream=1" is refused. A value name
// allows a value after "=" but does not demand one: "--utf8" and "--utf8=1251" are both accepted.
constexpr Modifier kTextModifiers[] = {{"--stream", "", "bare"}, {"--utf8", "CODEPAGE", "utf8"}};
constexpr std::string_view kFile[] = {"FILE"};
constexpr std::string_view kFromTo[] = {"FROM", "TO"};
// The rows cover one operand with modifiers, two operands without, and neither. Only --help has a
// second name, and choosing by "-h" yields the row named "--help".
constexpr Option kTable[] = {
    {"--text", "", kTextModifiers, kFile, "text", Nothing},
    {"--copy", "", {}, kFromTo, "copy", Nothing},
    {"--help", "-h", {}, {}, "help", Nothing},
};
// The span refers to the constant array, which lives as long as the program, so rows found through
// it stay valid after the call.
std::span<const Option> Table() { return kTable; }

using Kind = ChosenCommand::Kind;

struct ChoiceCase {
  std::vector<std::string> arguments;
  Kind kind;
  std::string_view option;  // for kOption
};

TEST(OptionsTest, TheFirstArgumentChoosesTheCommand) {
  // A first word that neither starts with two dashes nor is a second name means a comparison,
  // whatever follows; even no words or a single file name are left for the comparison to judge. A
  // first word of two dashes must match a row exactly, letter case included, so "--HELP" and a
  // bare "--" are usage errors. After a match the remaining words must fit the row: known
  // modifiers, none given twice, and the right number of operands, none of them empty.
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
    // Brackets around each word keep an empty argument visible in a failure: "--text" and "" show
    // as [--text][].
    for (const std::string& argument : c.arguments) trace += "[" + argument + "]";
    SCOPED_TRACE(trace);
    const ChosenCommand command = ChooseCommand(Table(), c.arguments);
    EXPECT_EQ(command.kind, c.kind);
    if (c.kind == Kind::kOption) {
      EXPECT_EQ(command.option->name, c.option);
    }
  }
}

TEST(OptionsTest, ModifiersAndOperandsReachTheOption) {
  const ChosenCommand command =
      ChooseCommand(Table(), {"--text", "--utf8=", "--stream", "-"});
  // The checks below read the parsed arguments, which mean something only once an option is
  // chosen, so the test stops here otherwise.
  ASSERT_EQ(command.kind, Kind::kOption);
  EXPECT_TRUE(command.arguments.Has("--stream"));
  EXPECT_EQ(command.arguments.Value("--stream"), std::nullopt);
  // "--utf8=" carries an empty value, which is not the same as no value: an empty string is
  // expected here, but nullopt for "--utf8" below. The presence of a modifier must therefore be
  // asked with Has.
  EXPECT_EQ(command.arguments.Value("--utf8"), std::string());
  EXPECT_EQ(command.arguments.operands, std::vector<std::string>{"-"});

  const ChosenCommand plain = ChooseCommand(Table(), {"--text", "--utf8", "a"});
  EXPECT_TRUE(plain.arguments.Has("--utf8"));
  EXPECT_EQ(plain.arguments.Value("--utf8"), std::nullopt);
  EXPECT_FALSE(plain.arguments.Has("--stream"));

  // A modifier after the file name is a modifier, not a second file name; after "--" a word
  // that starts with "--" is a file name.
  const ChosenCommand after = ChooseCommand(Table(), {"--copy", "a", "--", "--b"});
  // The "--" itself is dropped and does not count as an operand, so --copy still gets exactly its
  // two.
  EXPECT_EQ(after.arguments.operands, (std::vector<std::string>{"a", "--b"}));
  const ChosenCommand late = ChooseCommand(Table(), {"--text", "a", "--utf8=1251"});
  EXPECT_EQ(late.arguments.Value("--utf8"), std::string("1251"));
  EXPECT_EQ(late.arguments.operands, std::vector<std::string>{"a"});
}

TEST(OptionsTest, UsageAndHelpAreMadeFromTheTable) {
  // Rows stand in table order after the comparison, which belongs to no row. A second name such as
  // "-h" is left out here and appears only in the help's list.
  EXPECT_EQ(UsageLine(Table()),
            "usage: lintark FORMFILE1 FORMFILE2 | --text [--stream] [--utf8[=CODEPAGE]] FILE | "
            "--copy FROM TO | --help\n");
  const std::string help = HelpText(Table());
  // A search with rfind from position 0 can match only at the very start, so this demands that the
  // help begins with the usage, one line for each form.
  EXPECT_EQ(help.rfind("usage: lintark FORMFILE1 FORMFILE2\n"
                       "       lintark --text [--stream] [--utf8[=CODEPAGE]] FILE\n"
                       "       lintark --copy FROM TO\n"
                       "       lintark --help\n", 0),
            0u);
  // The descriptions line up two spaces after the widest entry: "--utf8[=CODEPAGE]" is 17
  // characters behind an indent of 4, so they start at column 23, counted from 0, in option rows
  // and modifier rows alike.
  EXPECT_NE(help.find("\n  --text FILE          text\n"
                      "    --stream           bare\n"
                      "    --utf8[=CODEPAGE]  utf8\n"
                      "  --copy FROM TO       copy\n"
                      "  --help, -h           help\n"),
            std::string::npos);
}

TEST(OptionsTest, AnOperandMayBeOptionalOrTheLastRepeated) {
  // Brackets around a name make the operand optional, and a closing "..." lets it repeat. The
  // arrays are static because a constexpr table may refer only to objects of static storage.
  static constexpr std::string_view kWriteOperands[] = {"FROM", "[TO]"};
  static constexpr std::string_view kDrawOperands[] = {"[OLD]", "NEW", "OUT"};
  static constexpr Modifier kEachModifiers[] = {{"--dry-run", "", "dry"}};
  static constexpr std::string_view kEachOperands[] = {"PATH..."};
  static constexpr Option table[] = {
      {"--write", "", {}, kWriteOperands, "write", Nothing},
      {"--draw", "", {}, kDrawOperands, "draw", Nothing},
      {"--each", "", kEachModifiers, kEachOperands, "each", Nothing},
  };
  // --write takes one or two operands, --draw two or three although its optional one comes first,
  // and --each one or more. An empty word is refused even where the operand could have been left
  // out.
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
      // No word may get lost: the option's name, the modifiers and the operands must add up to the
      // words given. "--each --dry-run a b c" gives 3 + 1 + 1 = 5. The sum holds because no case
      // here uses "--", a separate value or a repeated modifier.
      EXPECT_EQ(command.arguments.operands.size() + 1 + command.arguments.modifiers.size(),
                c.arguments.size());
    }
  }
}

// Modifiers with a separate value, a second spelling, repeated, and one left out of the help,
// as the merge has them.
constexpr Modifier kMergeModifiers[] = {
    Valued("--size", "N", "size"), Valued("--output", "FILE", "output", "-o"),
    Valued("-L", "LABEL", "label", "--label", 2), Flag("--stdout", "", "-p")};
constexpr std::string_view kTwoOperands[] = {"A", "B"};
constexpr Modifier kUtf8Modifiers[] = {{"--utf8", "CODEPAGE", "utf8"}};
// Two rows are needed to tell a modifier of another option from an unknown one: --utf8 belongs to
// --text alone. Only --merge has spellings of one dash, which changes how "-x" is read: as an
// unknown option there, as a file name for --text.
constexpr Option kMergeTable[] = {
    {"--merge", "", kMergeModifiers, kTwoOperands, "merge", Nothing},
    {"--text", "", kUtf8Modifiers, kFile, "text", Nothing},
};
std::span<const Option> MergeTable() { return kMergeTable; }

struct ModifierCase {
  std::vector<std::string> arguments;
  std::string error;  // empty: the command is chosen
  // Keys are the first spelling of a modifier, whichever was typed: "-o" is found under "--output"
  // and "--label" under "-L". An empty list means given without a value.
  std::map<std::string, std::vector<std::string>, std::less<>> modifiers;
  std::vector<std::string> operands;
};

TEST(OptionsTest, AModifierMayTakeASeparateValueAndRepeat) {
  // A modifier with a separate value takes the next word whatever it looks like, so in "--size --
  // a b" the "--" is the value and does not end the modifiers. Values of a repeated modifier keep
  // their order across spellings: "-L x --label=y" gives x, y, and a third goes beyond its limit
  // of 2. "-" is an operand, but only one operand can be standard input.
  const ModifierCase cases[] = {
      {{"--merge", "--size", "7", "a", "b"}, "", {{"--size", {"7"}}}, {"a", "b"}},
      {{"--merge", "a", "--size=7", "b"}, "", {{"--size", {"7"}}}, {"a", "b"}},
      {{"--merge", "--size", "--", "a", "b"}, "", {{"--size", {"--"}}}, {"a", "b"}},
      {{"--merge", "-o", "out", "a", "b"}, "", {{"--output", {"out"}}}, {"a", "b"}},
      {{"--merge", "--output", "-", "a", "b"}, "", {{"--output", {"-"}}}, {"a", "b"}},
      {{"--merge", "-L", "x", "--label=y", "a", "b"}, "", {{"-L", {"x", "y"}}}, {"a", "b"}},
      {{"--merge", "-p", "a", "b"}, "", {{"--stdout", {}}}, {"a", "b"}},
      {{"--merge", "-", "--", "-L"}, "", {}, {"-", "-L"}},
      {{"--merge", "a", "b", "--size"}, "--size needs a value", {}, {}},
      {{"--merge", "--size", "1", "--size", "2", "a", "b"}, "--size given twice", {}, {}},
      {{"--merge", "-L", "x", "-L", "y", "-L", "z", "a", "b"}, "-L given more than 2 times",
       {}, {}},
      {{"--merge", "-x", "a", "b"}, "unknown option -x", {}, {}},
      {{"--merge", "--stdout=1", "a", "b"}, "--stdout takes no value", {}, {}},
      {{"--merge", "a"}, "missing operand B", {}, {}},
      {{"--merge"}, "missing operands A B", {}, {}},
      {{"--merge", "a", "b", "c"}, "extra operand c", {}, {}},
      {{"--merge", "--utf8", "a", "b"}, "--utf8 is an option of --text, not of --merge", {}, {}},
      {{"--merge", "-", "-"}, "- (standard input) given for more than one operand", {}, {}},
      {{"--mrege", "a", "b"}, "unknown option --mrege (did you mean --merge?)", {}, {}},
      {{"--frobnicate", "a", "b"}, "unknown option --frobnicate", {}, {}},
      {{"--merge", "a", ""}, "a file name is empty", {}, {}},
      // Without modifiers of one dash, a word of one dash is a file name, as it always was.
      {{"--text", "-x.dfm"}, "", {}, {"-x.dfm"}},
      {{"--text", "--utf8", "-x.dfm"}, "", {{"--utf8", {}}}, {"-x.dfm"}},
  };
  for (const ModifierCase& c : cases) {
    std::string trace;
    for (const std::string& argument : c.arguments) trace += "[" + argument + "]";
    SCOPED_TRACE(trace);
    const ChosenCommand command = ChooseCommand(MergeTable(), c.arguments);
    EXPECT_EQ(command.error, c.error);
    // An empty expected error stands for success, so the kind follows from it. A mismatch ends the
    // test, because the checks below need a chosen option.
    ASSERT_EQ(command.kind, c.error.empty() ? Kind::kOption : Kind::kUsageError);
    // After a usage error nothing is asked of the modifiers and operands.
    if (!c.error.empty()) continue;
    EXPECT_EQ(command.arguments.modifiers, c.modifiers);
    EXPECT_EQ(command.arguments.operands, c.operands);
  }
}

TEST(OptionsTest, ASeparateValueIsShownAfterASpaceAndASecondSpellingNotAtAll) {
  // A separate value shows as "--size N", an optional one as "[=CODEPAGE]". That -L may be given
  // twice is not shown.
  EXPECT_EQ(UsageLine(MergeTable()),
            "usage: lintark FORMFILE1 FORMFILE2 | --merge [--size N] [--output FILE] [-L LABEL] "
            "A B | --text [--utf8[=CODEPAGE]] FILE\n");
  const std::string help = HelpText(MergeTable());
  // The rows are matched together with their line breaks, so "-o" or "--label" slipping into one
  // of them would fail.
  EXPECT_NE(help.find("\n    --size N           size\n"
                      "    --output FILE      output\n"
                      "    -L LABEL           label\n"
                      "  --text FILE"),
            std::string::npos)
      << help;
  // The whole help is searched, so the hidden flag must be missing from its usage lines as well as
  // from the list.
  EXPECT_EQ(help.find("stdout"), std::string::npos);
}

TEST(OptionsTest, AUsageErrorSaysWhatIsWrongAndThenTheUsageOfThatOptionAlone) {
  const Option& merge = MergeTable()[0];
  // With a row given, its name stands before the message and only its own usage follows.
  EXPECT_EQ(UsageErrorText(MergeTable(), &merge, "missing operand B"),
            "lintark: --merge: missing operand B\n"
            "usage: lintark --merge [--size N] [--output FILE] [-L LABEL] A B\n");
  // Without a row the long usage gives way to a short line that points to --help.
  EXPECT_EQ(UsageErrorText(MergeTable(), nullptr, "unknown option --x"),
            "lintark: unknown option --x\n"
            "usage: lintark FORMFILE1 FORMFILE2, or lintark OPTION ... (lintark --help lists the "
            "options)\n");
  // With no message either, the "lintark:" line is dropped and the full usage is the whole text.
  EXPECT_EQ(UsageErrorText(MergeTable(), nullptr, ""), UsageLine(MergeTable()));
}

}  // namespace
}  // namespace lintark
