// The text mode with an output file, through the program on the fake platform: the text takes
// the output file's place only when the whole form has been read.
#include "driver/text_mode.h"

#include <gtest/gtest.h>

#include "driver/program.h"
#include "fake_platform.h"
#include "tiny_form.h"

namespace lintark {
namespace {

TEST(TextModeTest, AFormFileBecomesItsOwnTextInPlace) {
  FakePlatform platform;
  platform.files["Main.dfm"] = TinyFormFile();
  EXPECT_EQ(RunProgramWith(platform, {"--text", "Main.dfm", "Main.dfm"}), 0);
  EXPECT_EQ(platform.files["Main.dfm"], kTinyFormText);
  const std::vector<std::string> expected = {
      "Arguments",
      "OpenInputFile Main.dfm",
      "CreateFileBeside Main.dfm",
      // Windows replaces no open file, and the input is the output file itself.
      "CloseFile Main.dfm",
      "CloseFile Main.dfm.~1",
      "RenameReplacing Main.dfm.~1 Main.dfm",
  };
  EXPECT_EQ(platform.calls, expected);
  EXPECT_EQ(platform.files.size(), 1u);
  EXPECT_EQ(platform.standard_output.Data(), "");
  EXPECT_EQ(platform.standard_error, "");
}

TEST(TextModeTest, TheOutputOperandMinusIsStandardOutput) {
  FakePlatform platform;
  platform.standard_input = TinyFormFile();
  EXPECT_EQ(RunProgramWith(platform, {"--text", "-", "-"}), 0);
  EXPECT_EQ(platform.standard_output.Data(), kTinyFormText);
  EXPECT_TRUE(platform.CallsStartingWith("CreateFileBeside").empty());
}

TEST(TextModeTest, AFailureLeavesTheOutputFileAsItWas) {
  const struct {
    std::string input;
    std::string locked;  // a path the platform refuses
    std::string message;
  } cases[] = {
      {BrokenFormFile(), "", "lintark: Main.dfm: Stream-Read-Fehler (EReadError at byte 29)\n"},
      {TinyFormFile(), "Main.txt",
       "lintark: Main.dfm: Datei Main.txt kann nicht erstellt werden: folder not writable "
       "(EFCreateError)\n"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files["Main.dfm"] = c.input;
    platform.files["Main.txt"] = "the old text";
    if (!c.locked.empty()) platform.locked_files.insert(c.locked);
    EXPECT_EQ(RunProgramWith(platform, {"--text", "Main.dfm", "Main.txt"}), 1);
    EXPECT_EQ(platform.files["Main.txt"], "the old text");
    EXPECT_EQ(platform.files.size(), 2u) << c.message;
    EXPECT_EQ(platform.standard_error, c.message);
    EXPECT_EQ(platform.standard_output.Data(), "");
  }
}

}  // namespace
}  // namespace lintark
