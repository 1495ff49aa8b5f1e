#include "driver/program.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "base/decimal_separator.h"
#include "base/lead_bytes.h"
#include "driver/version.h"
#include "scoped_lead_bytes.h"
#include "tiny_form.h"

namespace lintark {
namespace {

class ProgramTest : public ::testing::Test {
 protected:
  ~ProgramTest() override { SetDecimalSeparator('.'); }

  void SetArguments(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "lintark");
    platform_.arguments = ProgramArguments{true, "", std::move(argv)};
  }

  const ScopedLeadByteSet restores_lead_bytes_{LeadByteSet()};  // the run sets them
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

struct OptionCase {
  std::vector<std::string> arguments;
  std::string standard_output;  // "HELP": the help text
  std::string standard_error;   // "USAGE": the one-line usage
  int exit_code;
};

TEST_F(ProgramTest, OptionsAnswerOnTheStandardStreamsAndNeverInABox) {
  const std::string version = "lintark " + std::string(kProgramVersion) + "\n";
  const OptionCase cases[] = {
      {{"--help"}, "HELP", "", 0},
      {{"-h"}, "HELP", "", 0},
      {{"--version"}, version, "", 0},
      {{"-V"}, version, "", 0},
      {{"--text", "Main.dfm"}, kTinyFormText, "", 0},
      {{"--help", "extra"}, "", "USAGE", 2},
      {{"--version", "--text"}, "", "USAGE", 2},
      {{"--frobnicate", "a.dfm", "b.dfm"}, "", "USAGE", 2},
      {{"--text"}, "", "USAGE", 2},
      {{"--text", "--stream"}, "", "USAGE", 2},
      {{"--text", ""}, "", "USAGE", 2},
      {{"--text", "Main.dfm", "extra"}, "", "USAGE", 2},
      {{"--text", "--strem", "Main.dfm"}, "", "USAGE", 2},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    FakePlatform platform;
    platform.files["Main.dfm"] = TinyFormFile();
    platform.arguments = ProgramArguments{true, "", {"lintark"}};
    platform.arguments.argv.insert(platform.arguments.argv.end(), c.arguments.begin(),
                                   c.arguments.end());
    EXPECT_EQ(RunProgram(platform), c.exit_code);
    EXPECT_EQ(platform.standard_output.Data(),
              c.standard_output == "HELP" ? HelpText(ProgramOptions()) : c.standard_output);
    EXPECT_EQ(platform.standard_error,
              c.standard_error == "USAGE" ? UsageLine(ProgramOptions()) : c.standard_error);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_TRUE(platform.CallsStartingWith("OpenKey").empty());
    EXPECT_TRUE(platform.CallsStartingWith("TemporaryFolder").empty());
  }
}

TEST_F(ProgramTest, OptionsAreReadFromTheWindowsCommandLineToo) {
  platform_.SetCommandLine("\"--version\"");
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_EQ(platform_.standard_output.Data(), "lintark " + std::string(kProgramVersion) + "\n");
}

TEST_F(ProgramTest, TheHelpNamesEveryOptionAndTheExitCodes) {
  const std::string help = HelpText(ProgramOptions());
  for (const char* text : {"lintark FORMFILE1 FORMFILE2\n", "--text [--stream] FILE",
                           "--help, -h", "--version, -V", "Exit codes: 0"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(UsageLine(ProgramOptions()).find('\n'), UsageLine(ProgramOptions()).size() - 1);
}

}  // namespace
}  // namespace lintark
