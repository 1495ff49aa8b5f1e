// The binary mode through the program, on the fake platform: the output takes the output file's
// place only when it is complete, and the comparison run sees a text form as the binary one.
#include "driver/binary_mode.h"

#include <gtest/gtest.h>

#include "driver/program.h"
#include "fake_platform.h"
#include "form_bytes.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// The tiny form as the later designer stores it: LF line ends, a tab.
constexpr char kTinyFormAsText[] =
    "object Box1: TBox\n\tWidth = 300\n  Caption = 'Hi'\nend\n";

class BinaryModeTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> argv) { return RunProgramWith(platform_, std::move(argv)); }

  FakePlatform platform_;
};

TEST_F(BinaryModeTest, WritesBesideTheOutputFileAndPutsItInItsPlace) {
  platform_.files["Main.txt"] = kTinyFormAsText;
  platform_.files["Main.dfm"] = "the old file";
  EXPECT_EQ(Run({"--binary", "Main.txt", "Main.dfm"}), 0);
  EXPECT_EQ(platform_.files["Main.dfm"], TinyBinaryFormFile());
  const std::vector<std::string> expected = {
      "Arguments",
      "OpenInputFile Main.txt",
      "CreateFileBeside Main.dfm",
      // Windows replaces no open file, and the input may be the output file itself.
      "CloseFile Main.txt",
      "CloseFile Main.dfm.~1",
      "RenameReplacing Main.dfm.~1 Main.dfm",
  };
  EXPECT_EQ(platform_.calls, expected);
  EXPECT_EQ(platform_.files.count("Main.dfm.~1"), 0u);
  EXPECT_TRUE(platform_.standard_error.empty());
  EXPECT_TRUE(platform_.boxes.empty());
}

TEST_F(BinaryModeTest, ReadsStandardInputAndWritesToStandardOutput) {
  platform_.standard_input = kTinyFormAsText;
  EXPECT_EQ(Run({"--binary", "-", "-"}), 0);
  EXPECT_EQ(platform_.standard_output.Data(), TinyBinaryFormFile());
  EXPECT_TRUE(platform_.CallsStartingWith("CreateFileBeside").empty());
}

TEST_F(BinaryModeTest, AFailureLeavesTheOutputFileAsItWas) {
  const struct {
    std::string input;
    std::string locked;  // a path the platform refuses
    std::string message;
  } cases[] = {
      // The input is named for a failure to read it, the output for one to write it.
      {"object Box1: TBox\n  Width 300\nend\n", "",
       "lintark: Main.txt: '=' erwartet in Zeile 2 (EParserError at byte 26)\n"},
      {BrokenFormFile(), "", "lintark: Main.txt: Stream-Read-Fehler (EReadError at byte 29)\n"},
      {kTinyFormAsText, "Main.dfm",
       "lintark: Main.dfm: Datei Main.dfm kann nicht erstellt werden: folder not writable "
       "(EFCreateError)\n"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files["Main.txt"] = c.input;
    platform.files["Main.dfm"] = "the old file";
    if (!c.locked.empty()) platform.locked_files.insert(c.locked);
    platform.arguments = ProgramArguments{true, "", {"lintark", "--binary", "Main.txt", "Main.dfm"}};
    EXPECT_EQ(RunProgram(platform), 1);
    EXPECT_EQ(platform.files["Main.dfm"], "the old file");
    EXPECT_EQ(platform.files.count("Main.dfm.~1"), 0u) << c.message;
    EXPECT_EQ(platform.standard_error, c.message);
    EXPECT_TRUE(platform.boxes.empty());
  }
}

TEST_F(BinaryModeTest, TheRunComparesABinaryFormWithItsTextForm) {
  platform_.InstallTool("C:\\R");
  platform_.files["a.dfm"] = TinyFormFile();
  platform_.files["b.dfm"] = kTinyFormAsText;
  std::vector<std::string> texts;
  platform_.while_tool_runs = [&] {
    texts.push_back(platform_.files["C:\\Temp\\a.~fm"]);
    texts.push_back(platform_.files["C:\\Temp\\b.~fm"]);
  };
  EXPECT_EQ(Run({"a.dfm", "b.dfm"}), 0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], kTinyFormText);
  EXPECT_EQ(texts[1], kTinyFormText);
}

}  // namespace
}  // namespace lintark
