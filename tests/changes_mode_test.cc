// The changes mode through the program, on the fake platform: its exit codes as diff has them,
// binary and text forms compared as one, the null device as a form that does not exist.
#include "driver/changes_mode.h"

#include <gtest/gtest.h>

#include "driver/program.h"
#include "fake_platform.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// Box1 as a text form with a wider box and a caption in code page 1252, and a button in it.
constexpr char kChangedTinyForm[] =
    "object Box1: TBox\n"
    "  Width = 320\n"
    "  Caption = 'H\xE9'\n"
    "  object OkButton: TButton\n"
    "  end\n"
    "end\n";

// Each test gets a fresh fake platform whose files are held in memory; Run() may be called several
// times in one test and then works on the same platform.
class ChangesModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.files["Box1.dfm"] = TinyFormFile();
    platform_.files["Box1.txt"] = kTinyFormText;
    platform_.files["Changed.txt"] = kChangedTinyForm;
  }

  int Run(std::vector<std::string> argv) {
    // The program name takes the first place, as in a real argument list, so tests write only what
    // follows it.
    argv.insert(argv.begin(), "lintark");
    platform_.arguments = ProgramArguments{true, "", std::move(argv)};
    return RunProgram(platform_);
  }

  std::string Output() const { return platform_.standard_output.Data(); }

  FakePlatform platform_;
};

TEST_F(ChangesModeTest, EqualFormsGiveNothingAndExitCodeZero) {
  EXPECT_EQ(Run({"--changes", "Box1.dfm", "Box1.txt"}), 0);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(platform_.standard_error, "");
}

// The forms differ, so the exit code is 1 although nothing failed; 2 is kept for errors.
TEST_F(ChangesModeTest, ChangesAreListedWithExitCodeOne) {
  EXPECT_EQ(Run({"--changes", "Box1.dfm", "Changed.txt"}), 1);
  EXPECT_EQ(Output(),
            "Box1: Width changed 300 -> 320\n"
            "Box1: Caption changed 'Hi' -> 'H\xE9'\n"
            "Box1.OkButton: added TButton in Box1 at position 0\n");
}

TEST_F(ChangesModeTest, JsonIsUtf8FromTheAnsiCodePage) {
  // The changed form comes first and so counts as the old one: Width goes from 320 to 300 and the
  // button is deleted, not added. The byte E9 of the caption comes out as C3 A9.
  EXPECT_EQ(Run({"--changes", "--json", "Changed.txt", "Box1.dfm"}), 1);
  EXPECT_EQ(Output(),
            "[\n"
            "  {\"kind\": \"property-changed\", \"path\": \"Box1\", \"property\": \"Width\", "
            "\"old\": \"320\", \"new\": \"300\"},\n"
            "  {\"kind\": \"property-changed\", \"path\": \"Box1\", \"property\": \"Caption\", "
            "\"old\": \"'H\xC3\xA9'\", \"new\": \"'Hi'\"},\n"
            "  {\"kind\": \"component-deleted\", \"path\": \"Box1.OkButton\", \"old\": "
            "\"TButton\", \"old_parent\": \"Box1\", \"old_position\": 0}\n"
            "]\n");
  EXPECT_EQ(Run({"--changes", "--json", "Box1.txt", "Box1.dfm"}), 0);
  // Looks only at the last three characters, as the output of the first run may still stand before
  // them.
  EXPECT_EQ(Output().substr(Output().size() - 3), "[]\n");
}

TEST_F(ChangesModeTest, Utf8WritesTheLinesInUtf8AndRefusesACodePageThatDoesNotConvert) {
  EXPECT_EQ(Run({"--changes", "--utf8", "Box1.txt", "Changed.txt"}), 1);
  EXPECT_NE(Output().find("Box1: Caption changed 'Hi' -> 'H\xC3\xA9'\n"), std::string::npos);
  // A code page that cannot be converted ends the run with 2, even though these two forms do
  // differ.
  EXPECT_EQ(Run({"--changes", "--json", "--utf8=99999", "Box1.txt", "Changed.txt"}), 2);
  EXPECT_EQ(platform_.standard_error, "lintark: code page 99999 cannot be converted to UTF-8 here\n");
}

TEST_F(ChangesModeTest, TheNullDeviceIsAFormThatDoesNotExist) {
  // Only the components are listed for a form that is new as a whole; the Width and Caption of
  // Box1 get no lines.
  EXPECT_EQ(Run({"--changes", "/dev/null", "Changed.txt"}), 1);
  EXPECT_EQ(Output(), "Box1: added TBox\nBox1.OkButton: added TButton in Box1 at position 0\n");
  // Both spellings name the null device, and two forms that do not exist are equal.
  EXPECT_EQ(Run({"--changes", "nul", "/dev/null"}), 0);
}

TEST_F(ChangesModeTest, AFormThatDoesNotReadIsNamedWithExitCodeTwo) {
  platform_.files["Broken.dfm"] = BrokenFormFile();
  struct Case {
    std::vector<std::string> arguments;
    std::string error_begins;
  };
  const std::vector<Case> cases = {
      {{"--changes", "Box1.dfm", "Broken.dfm"}, "lintark: Broken.dfm: "},
      {{"--changes", "Missing.dfm", "Box1.dfm"}, "lintark: Missing.dfm: "},
      // A label names the version as version control shows it, in place of a copy's path.
      {{"--changes", "--label", "a/Main.dfm", "--label", "b/Main.dfm", "Box1.dfm", "Broken.dfm"},
       "lintark: b/Main.dfm: the form breaks off ("},
      {{"--changes", "--label=a/Main.dfm", "Missing.dfm", "Box1.dfm"},
       "lintark: a/Main.dfm: cannot be opened: "},
  };
  for (const Case& c : cases) {
    platform_.standard_error.clear();
    EXPECT_EQ(Run(c.arguments), 2);
    EXPECT_EQ(platform_.standard_error.substr(0, c.error_begins.size()), c.error_begins);
    EXPECT_EQ(Output(), "");
  }
  EXPECT_EQ(Run({"--changes", "Box1.dfm"}), 2);
  EXPECT_NE(platform_.standard_error.find("usage: "), std::string::npos);
}

}  // namespace
}  // namespace lintark
