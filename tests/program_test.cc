#include "driver/program.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "base/decimal_separator.h"
#include "base/lead_bytes.h"
#include "tiny_form.h"

namespace lintark {
namespace {

class ProgramTest : public ::testing::Test {
 protected:
  ~ProgramTest() override {
    SetProcessLeadByteSet(LeadByteSet());
    SetDecimalSeparator('.');
  }

  void SetArguments(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "lintark");
    platform_.arguments = ProgramArguments{true, "", std::move(argv)};
  }

  FakePlatform platform_;
};

TEST_F(ProgramTest, PreparesTheProcessWideSettings) {
  platform_.decimal_separator = ',';
  platform_.lead_bytes.AddRange(0x81, 0x9F);
  RunProgram(platform_);
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_TRUE(ProcessLeadByteSet().Contains(0x81));
  EXPECT_FALSE(ProcessLeadByteSet().Contains(0x80));
}

TEST_F(ProgramTest, ComparisonRunEndsWithZero) {
  platform_.InstallTool("C:\\R");
  platform_.files["a.dfm"] = TinyFormFile();
  platform_.files["b.dfm"] = TinyFormFile();
  SetArguments({"a.dfm", "b.dfm"});
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_TRUE(platform_.boxes.empty());
  EXPECT_EQ(platform_.launches.size(), 1u);
}

TEST_F(ProgramTest, FailedComparisonRunShowsTheBoxAndEndsWithOne) {
  platform_.SetCommandLine("a.dfm b.dfm");
  EXPECT_EQ(RunProgram(platform_), 1);
  ASSERT_EQ(platform_.boxes.size(), 1u);
  EXPECT_NE(platform_.boxes[0].text.find("Exception Exception im Modul Lintark.exe bei "),
            std::string::npos);
  EXPECT_NE(platform_.boxes[0].text.find(".\nLintark: Could not locate Murrelix."),
            std::string::npos);
  EXPECT_EQ(platform_.boxes[0].title, "Anwendungsfehler");
  EXPECT_TRUE(platform_.standard_error.empty());
}

TEST_F(ProgramTest, TextModeWritesTheTextFormToStandardOutput) {
  platform_.files["Main.dfm"] = TinyFormFile();
  SetArguments({"--text", "Main.dfm"});
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_EQ(platform_.standard_output.Data(), kTinyFormText);
  EXPECT_TRUE(platform_.standard_error.empty());
  EXPECT_TRUE(platform_.boxes.empty());
  EXPECT_TRUE(platform_.CallsStartingWith("OpenKey").empty());
}

TEST_F(ProgramTest, TextModeReadsABareStream) {
  platform_.files["Main.bin"] = TinyFormStream();
  platform_.SetCommandLine("--text --stream Main.bin");
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_EQ(platform_.standard_output.Data(), kTinyFormText);
}

TEST_F(ProgramTest, TextModeFailureGoesToStandardErrorAfterThePartialText) {
  platform_.files["Main.dfm"] = BrokenFormFile();
  SetArguments({"--text", "Main.dfm"});
  EXPECT_EQ(RunProgram(platform_), 1);
  const std::string& partial = platform_.standard_output.Data();
  EXPECT_FALSE(partial.empty());
  EXPECT_EQ(std::string(kTinyFormText).substr(0, partial.size()), partial);
  EXPECT_EQ(platform_.standard_error.rfind("Exception EReadError im Modul ", 0), 0u);
  EXPECT_NE(platform_.standard_error.find(".\nStream-Read-Fehler.\n"), std::string::npos);
  EXPECT_TRUE(platform_.boxes.empty());
}

TEST_F(ProgramTest, TextModeReportsAFileThatCannotBeOpened) {
  SetArguments({"--text", "C:\\missing.dfm"});
  EXPECT_EQ(RunProgram(platform_), 1);
  EXPECT_NE(platform_.standard_error.find("\nDatei C:\\missing.dfm kann nicht geöffnet werden.\n"),
            std::string::npos);
  EXPECT_TRUE(platform_.standard_output.Data().empty());
}

TEST_F(ProgramTest, MemoryExhaustionIsReportedAsEOutOfMemory) {
  const std::string expected_message = ".\nSpeicher reicht nicht aus.";
  platform_.memory_runs_out_on_open = true;
  platform_.InstallTool("C:\\R");
  SetArguments({"a.dfm", "b.dfm"});
  EXPECT_EQ(RunProgram(platform_), 1);
  ASSERT_EQ(platform_.boxes.size(), 1u);
  EXPECT_EQ(platform_.boxes[0].text,
            "Exception EOutOfMemory im Modul Lintark.exe bei 00000000" + expected_message);

  SetArguments({"--text", "a.dfm"});
  EXPECT_EQ(RunProgram(platform_), 1);
  EXPECT_EQ(platform_.standard_error,
            "Exception EOutOfMemory im Modul Lintark.exe bei 00000000" + expected_message + "\n");
  EXPECT_EQ(platform_.boxes.size(), 1u);
}

TEST_F(ProgramTest, TextModeWithoutAFileShowsItsUsage) {
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{"--text"}, std::vector<std::string>{"--text", "--stream"},
        std::vector<std::string>{"--text", ""}}) {
    FakePlatform platform;
    platform.arguments = ProgramArguments{true, "", {"lintark"}};
    platform.arguments.argv.insert(platform.arguments.argv.end(), argv.begin(), argv.end());
    EXPECT_EQ(RunProgram(platform), 1);
    EXPECT_EQ(platform.standard_error, "usage: lintark --text [--stream] FILE\n");
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(platform.calls, std::vector<std::string>{"Arguments"});
  }
}

}  // namespace
}  // namespace lintark
