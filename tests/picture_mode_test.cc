// The picture mode through the program, on the fake platform: the picture written in place of
// its output file or on standard output, a form that does not read named with exit code 2
// and the output file left as it was.
#include "driver/picture_mode.h"

#include <gtest/gtest.h>

#include "driver/program.h"
#include "fake_platform.h"
#include "picture/form_picture.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// The button lies wholly inside the box: 10 + 75 = 85 of 300 across and 10 + 25 = 35 of 200 down.
// The caption's last byte, E9, is outside ASCII, so it takes a code page to draw it.
constexpr char kFormWithButton[] =
    "object Box1: TBox\n"
    "  Width = 300\n"
    "  Height = 200\n"
    "  Caption = 'H\xE9'\n"
    "  object OkButton: TButton\n"
    "    Left = 10\n"
    "    Top = 10\n"
    "    Width = 75\n"
    "    Height = 25\n"
    "  end\n"
    "end\n";

class PictureModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.files["Box1.dfm"] = TinyFormFile();
    platform_.files["Button.txt"] = kFormWithButton;
  }

  // Runs the program once with `argv` behind the program's own name. `argv` is taken by value, so
  // the insertion leaves a caller's case table alone. The platform is kept from run to run within
  // a test, so a file written by one run is there for the next.
  int Run(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "lintark");
    platform_.arguments = ProgramArguments{true, "", std::move(argv)};
    return RunProgram(platform_);
  }

  FakePlatform platform_;
};

TEST_F(PictureModeTest, WritesThePictureInPlaceOfTheOutputFileOrOnStandardOutput) {
  platform_.files["Box1.svg"] = "old picture";
  EXPECT_EQ(Run({"--picture", "Button.txt", "Box1.svg"}), 0);
  EXPECT_EQ(platform_.standard_error, "");
  const std::string& picture = platform_.files["Box1.svg"];
  EXPECT_TRUE(picture.starts_with("<?xml ")) << picture;
  EXPECT_NE(picture.find("<title>OkButton: TButton</title>"), std::string::npos);
  // The caption's byte in the ANSI code page (1252 here), as UTF-8.
  EXPECT_NE(picture.find(">H\xC3\xA9</text>"), std::string::npos);
  // The two forms from SetUp and Box1.svg, which stood there before the run, make three; a
  // temporary file left behind would be a fourth.
  EXPECT_EQ(platform_.files.size(), 3u) << "no file is left beside the output";
  EXPECT_EQ(Run({"--picture", "Button.txt", "-"}), 0);
  EXPECT_EQ(platform_.standard_output.Data(), picture);
}

TEST_F(PictureModeTest, TheChangeOfTwoFormsMarksWhatWasAdded) {
  EXPECT_EQ(Run({"--picture", "Box1.dfm", "Button.txt", "Change.svg"}), 0);
  const std::string& picture = platform_.files["Change.svg"];
  const std::size_t button = picture.find("<title>OkButton: TButton</title>");
  ASSERT_NE(button, std::string::npos);
  // The search starts at the button's title, so the same fill standing earlier in the picture, for
  // another control, cannot satisfy it.
  EXPECT_NE(picture.find("fill=\"" + std::string(kAddedFill) + "\"", button), std::string::npos);
  // With /dev/null as the old side there is no old form, so what Box1.dfm holds counts as added.
  // Given as the only form, /dev/null is an error, as the next test shows.
  EXPECT_EQ(Run({"--picture", "/dev/null", "Box1.dfm", "-"}), 0);
  EXPECT_NE(platform_.standard_output.Data().find(kAddedFill), std::string::npos);
}

TEST_F(PictureModeTest, AFormThatDoesNotReadIsNamedWithExitCodeTwo) {
  platform_.files["Broken.dfm"] = BrokenFormFile();
  platform_.files["Out.svg"] = "kept";
  struct Case {
    std::vector<std::string> arguments;
    std::string error_begins;
  };
  // In the case of two forms the first one reads, so the message must name the second. A code page
  // that is not known and a missing operand end with 2 as well.
  const std::vector<Case> cases = {
      {{"--picture", "Broken.dfm", "Out.svg"}, "lintark: Broken.dfm: "},
      {{"--picture", "Missing.dfm", "Out.svg"}, "lintark: Missing.dfm: "},
      {{"--picture", "/dev/null", "Out.svg"}, "lintark: /dev/null: "},
      {{"--picture", "Box1.dfm", "Broken.dfm", "Out.svg"}, "lintark: Broken.dfm: "},
      {{"--picture", "--utf8=99999", "Box1.dfm", "Out.svg"}, "lintark: code page 99999"},
      {{"--picture", "Box1.dfm"}, "lintark: --picture: missing operand OUTFILE\nusage: "},
  };
  for (const Case& c : cases) {
    platform_.standard_error.clear();
    EXPECT_EQ(Run(c.arguments), 2);
    EXPECT_EQ(platform_.standard_error.substr(0, c.error_begins.size()), c.error_begins);
    EXPECT_EQ(platform_.files["Out.svg"], "kept");
  }
}

TEST_F(PictureModeTest, AnOutputFileThatIsAFormIsRefusedAndKept) {
  platform_.files["Old.dfm"] = kFormWithButton;
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    std::string names;  // what the message says of the operands
  };
  // The last operand is the output: of two, the first is drawn; of three, the change from the
  // first to the second. A forgotten output therefore makes a form the target. Button.txt is
  // refused like Box1.dfm, so the extension does not decide what counts as a form.
  const std::vector<Case> cases = {
      // The slip after --changes OLD NEW: the output forgotten.
      {{"--picture", "Old.dfm", "Box1.dfm"}, "Box1.dfm", "--picture Old.dfm Box1.dfm OUTFILE"},
      {{"--picture", "Old.dfm", "Button.txt", "Box1.dfm"}, "Box1.dfm",
       "the change from Old.dfm to Button.txt"},
      {{"--picture", "Box1.dfm", "Button.txt"}, "Button.txt", "draws the form Box1.dfm"},
  };
  for (const Case& c : cases) {
    // A copy and not a reference, since the run could change the entry it is compared with.
    const std::string before = platform_.files[c.output];
    platform_.standard_error.clear();
    EXPECT_EQ(Run(c.arguments), 2);
    EXPECT_TRUE(platform_.standard_error.starts_with("lintark: " + c.output +
                                                     ": the output file is a form file"))
        << platform_.standard_error;
    EXPECT_NE(platform_.standard_error.find(c.names), std::string::npos)
        << platform_.standard_error;
    EXPECT_EQ(platform_.files[c.output], before);
  }
  // A file that is no form is replaced, as a picture from before is.
  platform_.files["Notes.svg"] = "<svg/>";
  EXPECT_EQ(Run({"--picture", "Old.dfm", "Notes.svg"}), 0);
  EXPECT_TRUE(platform_.files["Notes.svg"].starts_with("<?xml "));
}

}  // namespace
}  // namespace lintark
