/*
 * Runs the whole program against FakePlatform, which stands in for files, pipes, standard streams,
 * message boxes and tool launches, and checks what a run leaves there. A test fills the platform,
 * gives the arguments as a list or as one Windows command line, calls RunProgram and then reads
 * the exit code and the recorded effects. A comparison of two forms reports its failure in a box,
 * an option on standard error. Exit code 1 means a run that failed, 2 a wrong use or a code page
 * that cannot be used. The table tests build a new platform for each case, so no record carries
 * over.
 */
#include "driver/program.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  // Gives the next run its arguments as a ready list, with the program's name put in front; the
  // platform's SetCommandLine gives them as one unsplit line instead. Nothing runs yet, so a test
  // can go on changing the platform, or call this again for a second run.
  void SetArguments(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "lintark");
    platform_.arguments = ProgramArguments{true, "", std::move(argv)};
  }

  // The run sets both process-wide settings.
  const ScopedDecimalSeparator restores_decimal_separator_{DecimalSeparator()};
  const ScopedLeadByteSet restores_lead_bytes_{LeadByteSet()};
  FakePlatform platform_;
};

TEST_F(ProgramTest, PreparesTheProcessWideSettings) {
  platform_.decimal_separator = ',';
  platform_.lead_bytes.AddRange(0x81, 0x9F);
  RunProgram(platform_);
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_TRUE(ProcessLeadByteSet().Contains(0x81));
  // The range starts at 0x81, so 0x80 just below it must stay out; a set that took in all high
  // bytes would pass the line above.
  EXPECT_FALSE(ProcessLeadByteSet().Contains(0x80));
}

TEST_F(ProgramTest, ComparisonRunEndsWithZero) {
  platform_.InstallTool("C:\\R");
  platform_.files["a.dfm"] = TinyFormFile();
  platform_.files["b.dfm"] = TinyFormFile();
  SetArguments({"a.dfm", "b.dfm"});
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_TRUE(platform_.boxes.empty());
  // The two forms are equal, and the tool is launched all the same.
  EXPECT_EQ(platform_.launches.size(), 1u);
}

TEST_F(ProgramTest, FailedComparisonRunShowsTheBoxAndEndsWithOne) {
  platform_.SetCommandLine("a.dfm b.dfm");
  EXPECT_EQ(RunProgram(platform_), 1);
  ASSERT_EQ(platform_.boxes.size(), 1u);
  // The text is checked in two pieces because the address printed between them, after "bei ", is
  // left open. The run fails because this test installs no tool.
  EXPECT_NE(platform_.boxes[0].text.find("Exception Exception im Modul Lintark.exe bei "),
            std::string::npos);
  EXPECT_NE(platform_.boxes[0].text.find(".\nLintark: Could not locate Murrelix."),
            std::string::npos);
  EXPECT_EQ(platform_.boxes[0].title, "Anwendungsfehler");
  EXPECT_TRUE(platform_.standard_error.empty());
}

// A name the system hands over changed would name another file: it is refused before it is
// opened or written, in the box for a run and on standard error for an option; a label that
// names no file may hold anything.
struct UnheldNameCase {
  bool option;
  std::string place;        // where the option's report line names the input
  std::string handed_over;  // the command line after the program, as the system gives it
  std::string marked;       // the same with "#" for a character the code page lacks
};

TEST_F(ProgramTest, ANameTheCodePageCannotHoldIsRefusedAndNamed) {
  const std::string message =
      "Lintark: The name ?mega.dfm holds characters that the system's code page cannot hold";
  // In `marked`, # stands where the code page lacks a character for which the system handed over a
  // similar letter, such as the O of Omega.dfm. In the last case the label Ola# comes before the
  // output file and has such a place too, yet the message must name the file.
  const UnheldNameCase cases[] = {
      {false, "", "a.dfm Omega.dfm", "a.dfm #mega.dfm"},
      {false, "", "Omega.dfm a.dfm", "#mega.dfm a.dfm"},
      {true, "Omega.dfm: ", "--text Omega.dfm", "--text #mega.dfm"},
      {true, "", "--merge -L Olaf -o Omega.dfm a.dfm a.dfm a.dfm",
       "--merge -L Ola# -o #mega.dfm a.dfm a.dfm a.dfm"},
  };
  for (const UnheldNameCase& c : cases) {
    SCOPED_TRACE(c.handed_over);
    FakePlatform platform;
    platform.InstallTool("C:\\R");
    platform.files["a.dfm"] = TinyFormFile();
    platform.files["Omega.dfm"] = TinyFormFile();
    platform.SetCommandLine(c.handed_over);
    std::string question = "lintark.exe " + c.marked;
    std::string star = question;
    // The marked places are filled once with ? and once with *. The two lines then hold ?mega.dfm
    // and *mega.dfm and differ at just the places the code page lacks, which the handed-over
    // Omega.dfm does not show. A ? that was really typed would be the same in both.
    std::replace(question.begin(), question.end(), '#', '?');
    std::replace(star.begin(), star.end(), '#', '*');
    platform.unheld_characters = {question, star};
    EXPECT_EQ(RunProgram(platform), 1);
    if (c.option) {
      EXPECT_EQ(platform.standard_error, "lintark: " + c.place + message + " (Exception)\n");
      EXPECT_TRUE(platform.boxes.empty());
    } else {
      ASSERT_EQ(platform.boxes.size(), 1u);
      EXPECT_NE(platform.boxes[0].text.find(".\n" + message + "."), std::string::npos);
    }
    // Omega.dfm does exist on this platform, so a run that took the changed name would find a form
    // there. The content and the recorded calls together show that it was neither written nor
    // opened.
    EXPECT_EQ(platform.files["Omega.dfm"], TinyFormFile());
    EXPECT_TRUE(platform.CallsStartingWith("OpenFormFile").empty());
    EXPECT_TRUE(platform.CallsStartingWith("OpenInputFile Omega").empty());
    EXPECT_TRUE(platform.CallsStartingWith("Create").empty());
  }
}

TEST_F(ProgramTest, TextModeWritesTheTextFormToStandardOutput) {
  platform_.files["Main.dfm"] = TinyFormFile();
  SetArguments({"--text", "Main.dfm"});
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_EQ(platform_.standard_output.Data(), kTinyFormText);
  EXPECT_TRUE(platform_.standard_error.empty());
  EXPECT_TRUE(platform_.boxes.empty());
  // No tool is installed in this test: the program makes the text itself, so it has no key to look
  // up.
  EXPECT_TRUE(platform_.CallsStartingWith("OpenKey").empty());
}

TEST_F(ProgramTest, TextModeReadsABareStream) {
  platform_.files["Main.bin"] = TinyFormStream();
  platform_.SetCommandLine("--text --stream Main.bin");
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_EQ(platform_.standard_output.Data(), kTinyFormText);
}

TEST_F(ProgramTest, MemoryExhaustionIsReportedAsEOutOfMemory) {
  platform_.memory_runs_out_on_open = true;
  platform_.InstallTool("C:\\R");
  SetArguments({"a.dfm", "b.dfm"});
  EXPECT_EQ(RunProgram(platform_), 1);
  ASSERT_EQ(platform_.boxes.size(), 1u);
  EXPECT_EQ(platform_.boxes[0].text,
            "Exception EOutOfMemory im Modul Lintark.exe bei 00000000.\nSpeicher reicht nicht aus.");

  SetArguments({"--text", "a.dfm"});
  EXPECT_EQ(RunProgram(platform_), 1);
  EXPECT_EQ(platform_.standard_error, "lintark: a.dfm: Speicher reicht nicht aus (EOutOfMemory)\n");
  // Still the one box of the comparison above: the platform is kept between the two runs, and the
  // second reports on standard error.
  EXPECT_EQ(platform_.boxes.size(), 1u);
}

// The tiny form with the value tag after "Width" (byte 35) replaced by one no reader knows.
std::string FormWithABadValueTag() {
  std::string form = TinyFormFile();
  // "Width" has five letters, so find + 5 is the byte right after the name. The form must hold the
  // name: npos + 5 would wrap round to 4 and change the byte there.
  form[form.find("Width") + 5] = '\x63';
  return form;
}

struct TextModeCase {
  std::string what;
  std::vector<std::string> arguments;
  std::string standard_output;  // "PARTIAL": a start of the tiny form's text, not empty
  std::string standard_error;
};

TEST_F(ProgramTest, TextModeReadsFilesPipesAndStandardInputAndReportsFailuresInOneLine) {
  const std::string partial = "PARTIAL";
  // The literals break after \xB6 because the f that follows is a hex digit and would be drawn
  // into the escape. The byte in a message is a position in the input as given: the bare stream on
  // standard input is cut to 14 bytes, and its error is at byte 14.
  const TextModeCase cases[] = {
      {"a form file", {"--text", "Main.dfm"}, kTinyFormText, ""},
      {"a pipe", {"--text", "\\\\.\\pipe\\form"}, kTinyFormText, ""},
      {"standard input", {"--text", "-"}, kTinyFormText, ""},
      {"a bare stream from a pipe", {"--text", "--stream", "\\\\.\\pipe\\stream"},
       kTinyFormText, ""},
      {"a missing file", {"--text", "C:\\missing.dfm"}, "",
       "lintark: C:\\missing.dfm: Datei C:\\missing.dfm kann nicht ge\xC3\xB6" "ffnet werden: "
       "file not found (EFOpenError)\n"},
      {"a folder", {"--text", "C:\\Forms"}, "",
       "lintark: C:\\Forms: Datei C:\\Forms kann nicht ge\xC3\xB6" "ffnet werden: is a folder "
       "(EFOpenError)\n"},
      {"a form cut short", {"--text", "Broken.dfm"}, partial,
       "lintark: Broken.dfm: Stream-Read-Fehler (EReadError at byte 29)\n"},
      {"a form cut short on standard input", {"--text", "--stream", "-"}, partial,
       "lintark: standard input: Stream-Read-Fehler (EReadError at byte 14)\n"},
      {"no form", {"--text", "Plain.dfm"}, "",
       "lintark: Plain.dfm: Ung\xC3\xBCltiges Stream-Format (EInvalidImage at byte 10)\n"},
      {"a bad value", {"--text", "Bad.dfm"}, partial,
       "lintark: Bad.dfm: Ung\xC3\xBCltiger Wert der Eigenschaft (EReadError at byte 35)\n"},
  };
  for (const TextModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    platform.files["Main.dfm"] = TinyFormFile();
    platform.files["Broken.dfm"] = BrokenFormFile();
    platform.files["Plain.dfm"] = "plain text";
    platform.files["Bad.dfm"] = FormWithABadValueTag();
    platform.folders.insert("C:\\Forms");
    platform.pipes["\\\\.\\pipe\\form"] = TinyFormFile();
    platform.pipes["\\\\.\\pipe\\stream"] = TinyFormStream();
    // With --stream as the second argument, standard input is a bare stream cut to its first 14
    // bytes, otherwise the whole form. The pipe case with --stream gets the cut one too, but it
    // reads its pipe, so that has no effect. The index needs at least two arguments in each case.
    platform.standard_input = c.arguments[1] == "--stream" ? TinyFormStream().substr(0, 14)
                                                           : TinyFormFile();
    platform.arguments = ProgramArguments{true, "", {"lintark"}};
    platform.arguments.argv.insert(platform.arguments.argv.end(), c.arguments.begin(),
                                   c.arguments.end());

    EXPECT_EQ(RunProgram(platform), c.standard_error.empty() ? 0 : 1);
    const std::string& output = platform.standard_output.Data();
    // How much text is out before the failure is left open, so a start of the full text of
    // whatever length will do. Emptiness is checked apart, because an empty output is a start of
    // every text and would pass the comparison.
    if (c.standard_output == partial) {
      EXPECT_FALSE(output.empty());
      EXPECT_EQ(std::string(kTinyFormText).substr(0, output.size()), output);
    } else {
      EXPECT_EQ(output, c.standard_output);
    }
    EXPECT_EQ(platform.standard_error, c.standard_error);
    EXPECT_TRUE(platform.boxes.empty());
  }
}

struct OptionCase {
  std::vector<std::string> arguments;
  std::string standard_output;  // "HELP": the help text
  std::string standard_error;   // a usage error: what is wrong, then the option's usage
  int exit_code;
};

TEST_F(ProgramTest, OptionsAnswerOnTheStandardStreamsAndNeverInABox) {
  const std::string version = "lintark " + std::string(kProgramVersion) + "\n";
  const std::string text_usage = "usage: lintark --text [--stream] [--utf8[=CODEPAGE]] FILE [OUTFILE]\n";
  const std::string changes_usage =
      "usage: lintark --changes [--json] [--utf8[=CODEPAGE]] [--label NAME] OLD NEW\n";
  const std::string short_usage =
      "usage: lintark FORMFILE1 FORMFILE2, or lintark OPTION ... (lintark --help lists the "
      "options)\n";
  // A wrong use writes nothing to standard output and gives the usage of the option named, or the
  // short usage when the first argument is no known option. --txt is close enough to --text to be
  // suggested, while --frobnicate gets no suggestion, and neither does --strem after --text.
  // "--text --stream" lacks its FILE because --stream does not count as an operand.
  const OptionCase cases[] = {
      {{"--help"}, "HELP", "", 0},
      {{"-h"}, "HELP", "", 0},
      {{"--version"}, version, "", 0},
      {{"-V"}, version, "", 0},
      {{"--text", "Main.dfm"}, kTinyFormText, "", 0},
      {{"--help", "extra"}, "", "lintark: --help: extra operand extra\nusage: lintark --help\n", 2},
      {{"--version", "--text"}, "",
       "lintark: --version: --text is an option of its own; one option a run\n"
       "usage: lintark --version\n",
       2},
      {{"--frobnicate", "a.dfm", "b.dfm"}, "", "lintark: unknown option --frobnicate\n" + short_usage,
       2},
      {{"--txt", "Main.dfm"}, "", "lintark: unknown option --txt (did you mean --text?)\n" + short_usage,
       2},
      {{"--text"}, "", "lintark: --text: missing operand FILE\n" + text_usage, 2},
      {{"--text", "--stream"}, "", "lintark: --text: missing operand FILE\n" + text_usage, 2},
      {{"--text", ""}, "", "lintark: --text: a file name is empty\n" + text_usage, 2},
      {{"--text", "Main.dfm", "Main.txt", "extra"}, "",
       "lintark: --text: extra operand extra\n" + text_usage, 2},
      {{"--text", "--strem", "Main.dfm"}, "", "lintark: --text: unknown option --strem\n" + text_usage,
       2},
      {{"--text", "--stream=1", "Main.dfm"}, "",
       "lintark: --text: --stream takes no value\n" + text_usage, 2},
      {{"--text", "--stream", "--stream", "Main.dfm"}, "",
       "lintark: --text: --stream given twice\n" + text_usage, 2},
      {{"--changes", "--jsn", "Main.dfm", "Main.dfm"}, "",
       "lintark: --changes: unknown option --jsn\n" + changes_usage, 2},
      {{"--changes", "Main.dfm"}, "", "lintark: --changes: missing operand NEW\n" + changes_usage, 2},
      {{"--changes", "--stream", "Main.dfm", "Main.dfm"}, "",
       "lintark: --changes: --stream is an option of --text, not of --changes\n" + changes_usage, 2},
      {{"--changes", "-", "-"}, "",
       "lintark: --changes: - (standard input) given for more than one operand\n" + changes_usage,
       2},
      {{"--merge", "-", "-", "-"}, "",
       "lintark: --merge: - (standard input) given for more than one operand\n"
       "usage: lintark --merge [--ours] [--theirs] [--union] [--marker-size N] [--path NAME] "
       "[--output FILE] [-L LABEL] BASE OURS THEIRS\n",
       2},
      {{"--check"}, "", "lintark: --check: missing operand FILE\nusage: lintark --check FILE...\n",
       2},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    FakePlatform platform;
    platform.files["Main.dfm"] = TinyFormFile();
    platform.arguments = ProgramArguments{true, "", {"lintark"}};
    platform.arguments.argv.insert(platform.arguments.argv.end(), c.arguments.begin(),
                                   c.arguments.end());
    EXPECT_EQ(RunProgram(platform), c.exit_code);
    // HELP is replaced here by the text built from the program's own option table, so a new option
    // needs no change in this test.
    EXPECT_EQ(platform.standard_output.Data(),
              c.standard_output == "HELP" ? HelpText(ProgramOptions()) : c.standard_output);
    EXPECT_EQ(platform.standard_error, c.standard_error);
    EXPECT_TRUE(platform.boxes.empty());
    // This holds for the cases that succeed as well: an option does its work, or refuses it,
    // without opening a key or asking for the temporary folder.
    EXPECT_TRUE(platform.CallsStartingWith("OpenKey").empty());
    EXPECT_TRUE(platform.CallsStartingWith("TemporaryFolder").empty());
  }
}

TEST_F(ProgramTest, Utf8WritesEightBitTextInUtf8FromTheCodePageGiven) {
  std::string form = TinyFormFile();
  // Two bytes take the place of two, so the form's layout and any length stored before the caption
  // stay right. In the expected UTF-8 text the byte E9 becomes C3 A9, which makes that text one
  // byte longer.
  form.replace(form.find("Hi"), 2, "H\xE9");
  std::string plain_text = kTinyFormText;
  plain_text.replace(plain_text.find("Hi"), 2, "H\xE9");
  std::string utf8_text = kTinyFormText;
  utf8_text.replace(utf8_text.find("Hi"), 2, "H\xC3\xA9");
  // `ansi_code_page` is the system's page, which --utf8 uses when it names none. The second case
  // has 932 there and 1252 in the option, and the option wins; the fourth has 932 alone and fails,
  // since that page cannot be converted here. "--utf8=" is an error and does not fall back to the
  // system's page, and cp1252 is refused although 1252 is taken. A refused page ends the run with
  // 2 before any text is written.
  const struct {
    std::vector<std::string> arguments;
    std::uint32_t ansi_code_page;
    std::string standard_output;
    std::string standard_error;
    int exit_code;
  } cases[] = {
      {{"--text", "--utf8", "Main.dfm"}, 1252, utf8_text, "", 0},
      {{"--text", "--utf8=1252", "Main.dfm"}, 932, utf8_text, "", 0},
      {{"--text", "Main.dfm"}, 1252, plain_text, "", 0},  // every byte as it was
      {{"--text", "--utf8", "Main.dfm"}, 932, "",
       "lintark: code page 932 cannot be converted to UTF-8 here\n", 2},
      {{"--text", "--utf8=850", "Main.dfm"}, 1252, "",
       "lintark: code page 850 cannot be converted to UTF-8 here\n", 2},
      {{"--text", "--utf8=cp1252", "Main.dfm"}, 1252, "",
       "lintark: code page cp1252 cannot be converted to UTF-8 here\n", 2},
      {{"--text", "--utf8=", "Main.dfm"}, 1252, "",
       "lintark: --utf8= names no code page (for example --utf8=1252)\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    FakePlatform platform;
    platform.files["Main.dfm"] = form;
    platform.ansi_code_page = c.ansi_code_page;
    platform.arguments = ProgramArguments{true, "", {"lintark"}};
    platform.arguments.argv.insert(platform.arguments.argv.end(), c.arguments.begin(),
                                   c.arguments.end());
    EXPECT_EQ(RunProgram(platform), c.exit_code);
    EXPECT_EQ(platform.standard_error, c.standard_error);
    EXPECT_EQ(platform.standard_output.Data(), c.standard_output);
  }
}

TEST_F(ProgramTest, OptionsAreReadFromTheWindowsCommandLineToo) {
  // The quotes belong to the command line and not to the argument, so they must be gone before the
  // option is looked up.
  platform_.SetCommandLine("\"--version\"");
  EXPECT_EQ(RunProgram(platform_), 0);
  EXPECT_EQ(platform_.standard_output.Data(), "lintark " + std::string(kProgramVersion) + "\n");
}

TEST_F(ProgramTest, TheHelpNamesEveryOptionAndTheExitCodes) {
  const std::string help = HelpText(ProgramOptions());
  for (const char* text : {"lintark FORMFILE1 FORMFILE2\n", "--text [--stream] [--utf8[=CODEPAGE]] FILE",
                           "--help, -h", "--version, -V", "Exit codes: 0"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // The first line break must be the last character, which makes the usage a single, finished
  // line.
  EXPECT_EQ(UsageLine(ProgramOptions()).find('\n'), UsageLine(ProgramOptions()).size() - 1);
}

}  // namespace
}  // namespace lintark
