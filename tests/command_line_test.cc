/*
 * Checks how program arguments are found, either by splitting a raw Windows command line or from a
 * list that is already split. CommandLineArgument does the splitting, and ProgramArgument picks
 * the source by the split flag. ArgumentOutsideCodePage then compares two marked forms of the same
 * command line to find an argument whose characters were changed on the way.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace lintark {
namespace {

struct SplitCase {
  std::string command_line;
  std::string first;
  std::string second;
};

TEST(CommandLineTest, SplitsTheWindowsCommandLine) {
  // Quotes group characters and are dropped, even in the middle of a token, so a""b is ab. A token
  // that is empty after that is skipped and takes no index. Outside quotes, control characters
  // such as \x01 and \x1F separate like blanks, and a zero byte ends the line: in the last row the
  // b and c after it are lost. An open quote runs to the end.
  const SplitCase cases[] = {
      {"lintark.exe a.dfm b.dfm", "a.dfm", "b.dfm"},
      {"lintark.exe", "", ""},
      {"lintark.exe a.dfm", "a.dfm", ""},
      {"lintark.exe  \t a.dfm\r\nb.dfm  ", "a.dfm", "b.dfm"},
      {"lintark.exe \"C:\\My Forms\\a.dfm\" b.dfm", "C:\\My Forms\\a.dfm", "b.dfm"},
      {"lintark.exe C:\\\"My Forms\"\\a.dfm b.dfm", "C:\\My Forms\\a.dfm", "b.dfm"},
      {"lintark.exe \"\" a.dfm b.dfm", "a.dfm", "b.dfm"},
      {"lintark.exe \"\"\"\" \"\"a.dfm b.dfm", "a.dfm", "b.dfm"},
      {"lintark.exe a\"\"b c", "ab", "c"},
      {"lintark.exe a.dfm b.dfm c.dfm d.dfm", "a.dfm", "b.dfm"},
      {"\"C:\\Program Files\\lintark.exe\" a.dfm b.dfm", "a.dfm", "b.dfm"},
      {"lintark.exe \"C:\\open ended", "C:\\open ended", ""},
      {"lintark.exe \"a\tb\" c", "a\tb", "c"},
      {"lintark.exe \xC4rger.dfm \xFF", "\xC4rger.dfm", "\xFF"},
      {"lintark.exe \x01" "a\x1F" "b", "a", "b"},
      {std::string("lintark.exe a\0b c", 17), "a", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.command_line);
    // An index past the last token gives an empty string, not a failure.
    EXPECT_EQ(CommandLineArgument(c.command_line, 1), c.first);
    EXPECT_EQ(CommandLineArgument(c.command_line, 2), c.second);
  }
}

TEST(CommandLineTest, ProgramPathIsArgumentZero) {
  EXPECT_EQ(CommandLineArgument("\"C:\\x y\\lintark.exe\" a", 0), "C:\\x y\\lintark.exe");
}

TEST(CommandLineTest, LongTokenIsKeptWhole) {
  const std::string path = "C:\\" + std::string(400, 'x') + ".dfm";
  EXPECT_EQ(CommandLineArgument("lintark.exe " + path + " b.dfm", 1), path);
}

TEST(CommandLineTest, SplitArgumentsAreTakenAsTheyAre) {
  ProgramArguments arguments;
  arguments.split = true;
  arguments.argv = {"lintark", "my \"a\".dfm", ""};
  // Quotes inside a split argument belong to the name and stay, and an empty argument keeps its
  // index.
  EXPECT_EQ(ProgramArgument(arguments, 1), "my \"a\".dfm");
  EXPECT_EQ(ProgramArgument(arguments, 2), "");
  EXPECT_EQ(ProgramArgument(arguments, 3), "");
}

TEST(CommandLineTest, UnsplitArgumentsAreSplitFromTheCommandLine) {
  ProgramArguments arguments;
  arguments.command_line = "lintark.exe \"a b\" c";
  EXPECT_EQ(ProgramArgument(arguments, 1), "a b");
  EXPECT_EQ(ProgramArgument(arguments, 2), "c");
}

TEST(CommandLineTest, AnArgumentHandedOverChangedIsNamedWithItsMarks) {
  ProgramArguments arguments;
  arguments.command_line = "C:\\O\\lintark.exe \"a?.dfm\" --binary \"x Omega.dfm\"";
  // The program's own path does not count; a "?" typed as such is the same in both forms.
  const UnheldCharactersMarked marked = {
      "C:\\?\\lintark.exe \"a?.dfm\" --binary \"x ?mega.dfm\"",
      "C:\\*\\lintark.exe \"a?.dfm\" --binary \"x *mega.dfm\""};
  // The two forms differ just where a character was replaced: "x ?mega.dfm" against "x *mega.dfm".
  // The form with "?" is the one returned. "a?.dfm" reads the same in both and gives nullopt, as
  // do empty forms.
  EXPECT_EQ(ArgumentOutsideCodePage(arguments, marked, "x Omega.dfm"), "x ?mega.dfm");
  EXPECT_EQ(ArgumentOutsideCodePage(arguments, marked, "a?.dfm"), std::nullopt);
  EXPECT_EQ(ArgumentOutsideCodePage(arguments, {}, "x Omega.dfm"), std::nullopt);
  // A look-alike that split the name in two: every argument counts as changed.
  const UnheldCharactersMarked split = {"lintark.exe a ?.dfm", "lintark.exe a *.dfm"};
  arguments.command_line = "lintark.exe \"a b.dfm\"";
  // The real line has one argument but the marked ones have two, so positions no longer match. The
  // first marked pair, a and a, is equal, and the second, "?.dfm" against "*.dfm", is the one
  // named.
  EXPECT_EQ(ArgumentOutsideCodePage(arguments, split, "a b.dfm"), "?.dfm");
}

}  // namespace
}  // namespace lintark
