/*
 * Runs the whole comparison against a fake platform that records its calls, files and launches.
 * RunComparison finds the tool in the registry, writes both forms as text files into the temporary
 * folder, starts the tool on them, waits, and deletes the texts. The cases check that order, the
 * names the texts get, and what is left behind when a step fails. A look at the texts during a
 * complete run has to go through while_tool_runs, because they are gone once the run returns.
 */
#include "driver/comparison_mode.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "base/exceptions.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// These paths follow from the example run: the tool lies in System beneath the installed folder,
// and each text takes its form's name with the extension .~fm in C:\Temp.
constexpr char kTool[] = "C:\\Apps\\Revision\\System\\Murrelix.EXE";
constexpr char kFirstText[] = "C:\\Temp\\Main.~fm";
constexpr char kSecondText[] = "C:\\Temp\\Main_3.~fm";

// The example run: D:\Proj\Main.dfm against D:\Old\Main_3.dfm with the tool installed.
void ArrangeExampleRun(FakePlatform& platform) {
  platform.InstallTool("C:\\Apps\\Revision");
  platform.files["D:\\Proj\\Main.dfm"] = TinyFormFile();
  platform.files["D:\\Old\\Main_3.dfm"] = TinyFormFile();
  platform.SetCommandLine("D:\\Proj\\Main.dfm D:\\Old\\Main_3.dfm");
}

// Runs the comparison and returns the failure's class and message; "" after a complete run.
std::string FailureOfRun(FakePlatform& platform) {
  // The class name is part of the result, so a case tells an EFOpenError from an EReadError and
  // not just their messages. An exception that does not derive from Exception passes through and
  // fails the test.
  try {
    EXPECT_EQ(RunComparison(platform), 0);
    return "";
  } catch (const Exception& failure) {
    return std::string(failure.ClassName()) + ": " + failure.Message();
  }
}

// Each test gets a fresh platform with the example run already arranged; a test then changes only
// what it is about.
class RunTest : public ::testing::Test {
 protected:
  RunTest() { ArrangeExampleRun(platform_); }

  // The qualified name is needed: inside the class, the member of the same name hides the free
  // function.
  std::string FailureOfRun() { return lintark::FailureOfRun(platform_); }
  bool Exists(const std::string& path) const { return platform_.files.count(path) != 0; }

  FakePlatform platform_;
};

TEST_F(RunTest, CompleteRunInItsOrder) {
  std::map<std::string, std::string> texts_seen_by_tool;
  // The copies are taken while the tool runs, since the files are deleted right after the wait.
  platform_.while_tool_runs = [&] {
    texts_seen_by_tool[kFirstText] = platform_.files[kFirstText];
    texts_seen_by_tool[kSecondText] = platform_.files[kSecondText];
  };
  EXPECT_EQ(FailureOfRun(), "");
  // The tool is looked up before a form is opened, so a missing tool costs no conversion. Each
  // conversion opens its own form, then the other one to hold it, then creates the text, and
  // closes the three in reverse order. The deletions must follow Wait, or the tool could lose its
  // input.
  const std::vector<std::string> expected = {
      "TemporaryFolder",
      "Arguments",
      "OpenKey Software\\Quorvane\\Veldrake all",
      "QueryValueInfo ProgramBase",
      "QueryValueData ProgramBase 16",
      "CloseKey",
      "OpenFormFile D:\\Proj\\Main.dfm",
      "OpenFormFile D:\\Old\\Main_3.dfm",  // held: no text may replace it
      "CreateTextFile C:\\Temp\\Main.~fm",
      "CloseFile C:\\Temp\\Main.~fm",
      "CloseFile D:\\Old\\Main_3.dfm",
      "CloseFile D:\\Proj\\Main.dfm",
      "OpenFormFile D:\\Old\\Main_3.dfm",
      "OpenFormFile D:\\Proj\\Main.dfm",
      "CreateTextFile C:\\Temp\\Main_3.~fm",
      "CloseFile C:\\Temp\\Main_3.~fm",
      "CloseFile D:\\Proj\\Main.dfm",
      "CloseFile D:\\Old\\Main_3.dfm",
      std::string("StartProcess \"") + kTool + "\" \"" + kFirstText + "\" \"" + kSecondText + "\"",
      "Wait",
      "DeleteFile C:\\Temp\\Main.~fm",
      "DeleteFile C:\\Temp\\Main_3.~fm",
  };
  // The whole list is compared, so an added, dropped or moved platform call fails here.
  EXPECT_EQ(platform_.calls, expected);
  EXPECT_EQ(texts_seen_by_tool[kFirstText], kTinyFormText);
  EXPECT_EQ(texts_seen_by_tool[kSecondText], kTinyFormText);
  EXPECT_FALSE(Exists(kFirstText));
  EXPECT_FALSE(Exists(kSecondText));
  ASSERT_EQ(platform_.launches.size(), 1u);
  EXPECT_EQ(platform_.launches[0].application, kTool);
}

TEST_F(RunTest, ToolStatusDoesNotBecomeTheExitCode) {
  // FailureOfRun also expects the result 0, so a status of 3 from the tool must not reach the
  // program's own result.
  platform_.tool_exit_status = 3;
  EXPECT_EQ(FailureOfRun(), "");
}

struct SameNameCase {
  std::string second_form_file;
  std::string second_text_file;
};

TEST_F(RunTest, SecondTextOfTheSameNameGetsANameOfItsOwn) {
  // The comparison is between names without folder and extension: Main.txt clashes with Main.dfm,
  // since both would become Main.~fm. The second text then gets " (2)" and keeps its own letter
  // case. A form already called "Main (2)" clashes with nothing and gets no further number.
  const SameNameCase cases[] = {
      {"B\\Main.dfm", "C:\\Temp\\Main (2).~fm"},
      {"B\\MAIN.DFM", "C:\\Temp\\MAIN (2).~fm"},   // letter case is no difference on Windows
      {"B\\Main.txt", "C:\\Temp\\Main (2).~fm"},
      {"B\\Main (2).dfm", "C:\\Temp\\Main (2).~fm"},
      {"B\\Main_3.dfm", "C:\\Temp\\Main_3.~fm"},   // a different name stays as it is
  };
  for (const SameNameCase& c : cases) {
    SCOPED_TRACE(c.second_form_file);
    FakePlatform platform;
    platform.InstallTool("C:\\Apps\\Revision");
    platform.files["A\\Main.dfm"] = TinyFormFile();
    std::string second_form = TinyFormFile();
    // The two forms must differ, or swapped texts would go unnoticed. "Ho" is as long as "Hi", so
    // the sizes stored in the binary form still hold.
    second_form.replace(second_form.find("Hi"), 2, "Ho");
    std::string second_text = kTinyFormText;
    second_text.replace(second_text.find("Hi"), 2, "Ho");
    platform.files[c.second_form_file] = second_form;
    // The quotes keep a name with a blank, such as "Main (2).dfm", one argument.
    platform.SetCommandLine("A\\Main.dfm \"" + c.second_form_file + "\"");
    platform.while_tool_runs = [&] {
      EXPECT_EQ(platform.files[kFirstText], kTinyFormText);
      EXPECT_EQ(platform.files[c.second_text_file], second_text);
    };
    EXPECT_EQ(lintark::FailureOfRun(platform), "");
    ASSERT_EQ(platform.launches.size(), 1u);
    EXPECT_EQ(platform.launches[0].argv,
              (std::vector<std::string>{kTool, kFirstText, c.second_text_file}));
    // Both texts are deleted under the names they were given, the first one first.
    EXPECT_EQ(platform.CallsStartingWith("DeleteFile"),
              (std::vector<std::string>{"DeleteFile " + std::string(kFirstText),
                                        "DeleteFile " + c.second_text_file}));
  }
}

struct AbsentSideCase {
  std::string first_form_file;
  std::string second_form_file;
  bool first_empty;   // which side is the null device
};

// git and Mercurial hand over the missing side of an added or deleted form as the null device.
TEST_F(RunTest, TheNullDeviceIsAnEmptyTextNamedAfterTheOtherForm) {
  // The device is known by its Windows name in either letter case and by its POSIX name, on either
  // side. Both texts take the name of the form that exists, so the second one is "Main (2).~fm" in
  // each row.
  const AbsentSideCase cases[] = {
      {"nul", "D:\\New\\Main.dfm", true},
      {"/dev/null", "src/Main.DFM", true},
      {"D:\\Old\\Main.dfm", "NUL", false},
      {"D:\\Old\\Main.dfm", "/dev/null", false},
  };
  for (const AbsentSideCase& c : cases) {
    SCOPED_TRACE(c.first_form_file + " " + c.second_form_file);
    FakePlatform platform;
    platform.InstallTool("C:\\Apps\\Revision");
    // Just the present form is put on the platform, so an attempt to open the device as a file
    // would fail the run.
    platform.files[c.first_empty ? c.second_form_file : c.first_form_file] = TinyFormFile();
    platform.arguments =
        ProgramArguments{true, "", {"lintark", c.first_form_file, c.second_form_file}};
    std::string first_text, second_text;
    platform.while_tool_runs = [&] {
      first_text = platform.files[kFirstText];
      second_text = platform.files["C:\\Temp\\Main (2).~fm"];
    };
    EXPECT_EQ(lintark::FailureOfRun(platform), "");
    EXPECT_EQ(first_text, c.first_empty ? "" : kTinyFormText);
    EXPECT_EQ(second_text, c.first_empty ? kTinyFormText : "");
    const std::string& present = c.first_empty ? c.second_form_file : c.first_form_file;
    // The present form is opened twice, once in each conversion: to be read for its own text, and
    // to be held while the empty text is created.
    EXPECT_EQ(platform.CallsStartingWith("OpenFormFile"),
              std::vector<std::string>(2, "OpenFormFile " + present))
        << "the null device is never opened";
    // The empty text is a real file too and has to be deleted like the other.
    EXPECT_EQ(platform.CallsStartingWith("DeleteFile").size(), 2u);
  }
}

TEST_F(RunTest, TextFileRemovedByTheToolIsSkipped) {
  // A tool may remove its input itself. The missing second text is then neither a failure nor
  // passed to DeleteFile.
  platform_.while_tool_runs = [&] { platform_.files.erase(kSecondText); };
  EXPECT_EQ(FailureOfRun(), "");
  EXPECT_EQ(platform_.CallsStartingWith("DeleteFile"),
            std::vector<std::string>{"DeleteFile C:\\Temp\\Main.~fm"});
}

TEST_F(RunTest, SecondFileMayHaveAnyExtension) {
  platform_.files["Main"] = TinyFormFile();
  // The first name does need the form extension, but in any letter case, so .DFM is accepted. The
  // second has none at all and still clashes with the first, as both are called Main.
  platform_.SetCommandLine("D:\\Proj\\Main.DFM Main");
  platform_.files["D:\\Proj\\Main.DFM"] = TinyFormFile();
  EXPECT_EQ(FailureOfRun(), "");
  EXPECT_EQ(platform_.launches[0].argv[2], "C:\\Temp\\Main (2).~fm");
}

TEST_F(RunTest, SplitArgumentsAreUsedAsGiven) {
  platform_.files["/forms/a b.dfm"] = TinyFormFile();
  platform_.files["/old/c.dfm"] = TinyFormFile();
  platform_.arguments = ProgramArguments{true, "", {"lintark", "/forms/a b.dfm", "/old/c.dfm"}};
  // The folder already ends in a backslash, and the text's path must not get a second one.
  platform_.temporary_folder = "C:\\Temp\\";
  EXPECT_EQ(FailureOfRun(), "");
  // As on Windows, "/" ends a folder like "\".
  EXPECT_EQ(platform_.launches[0].argv[1], "C:\\Temp\\a b.~fm");
}

// Each failure of a run: what it reports and which text files it leaves behind.
struct FailureCase {
  // The failure is written as class and message, as FailureOfRun returns it. The two flags say
  // whether each text still exists after the run.
  const char* name;
  std::function<void(FakePlatform&)> arrange;
  std::string failure;
  bool first_text_left;
  bool second_text_left;
};

TEST(RunFailureTest, FailuresAndTheFilesTheyLeaveBehind) {
  const std::string not_opened = "EFOpenError: Datei D:\\Old\\Main_3.dfm kann nicht geöffnet werden";
  // What is left shows how far the run came. Failures of the registry, the extension or the first
  // form come before a text is created, so both flags are false. A second form that cannot be
  // opened leaves the first text: holding it during the first conversion may fail, and the error
  // comes when its own turn begins. With one argument the second name is empty, hence the two
  // blanks in that message. A broken form leaves its own text as well, since the text file is
  // created before reading fails.
  const FailureCase cases[] = {
      {"no tool key", [](FakePlatform& p) { p.registry.clear(); },
       "Exception: Lintark: Could not locate Murrelix", false, false},
      {"no tool key, no arguments",
       [](FakePlatform& p) { p.registry.clear(); p.SetCommandLine(""); },
       "Exception: Lintark: Could not locate Murrelix", false, false},
      {"tool value no string",
       [](FakePlatform& p) { p.InstallTool("x", kRegDword); },
       "ERegistryException: Ungültiger Datentyp für 'ProgramBase'", false, false},
      {"no arguments", [](FakePlatform& p) { p.SetCommandLine(""); },
       "Exception: Lintark: The file extension has to be 'dfm'", false, false},
      {"first not a form file name",
       [](FakePlatform& p) { p.SetCommandLine("D:\\Proj\\Main.dfm.bak D:\\Old\\Main_3.dfm"); },
       "Exception: Lintark: The file extension has to be 'dfm'", false, false},
      {"first cannot be opened", [](FakePlatform& p) { p.files.erase("D:\\Proj\\Main.dfm"); },
       "EFOpenError: Datei D:\\Proj\\Main.dfm kann nicht geöffnet werden", false, false},
      {"second cannot be opened", [](FakePlatform& p) { p.locked_files.insert("D:\\Old\\Main_3.dfm"); },
       not_opened, true, false},
      {"one argument only", [](FakePlatform& p) { p.SetCommandLine("D:\\Proj\\Main.dfm"); },
       "EFOpenError: Datei  kann nicht geöffnet werden", true, false},
      {"first text file cannot be created",
       [](FakePlatform& p) { p.locked_files.insert("C:\\Temp\\Main.~fm"); },
       "EFCreateError: Datei C:\\Temp\\Main.~fm kann nicht erstellt werden", false, false},
      {"second text file cannot be created",
       [](FakePlatform& p) { p.folders.insert("C:\\Temp\\Main_3.~fm"); },
       "EFCreateError: Datei C:\\Temp\\Main_3.~fm kann nicht erstellt werden", true, false},
      {"first form broken", [](FakePlatform& p) { p.files["D:\\Proj\\Main.dfm"] = BrokenFormFile(); },
       "EReadError: Stream-Read-Fehler", true, false},
      {"second form broken", [](FakePlatform& p) { p.files["D:\\Old\\Main_3.dfm"] = BrokenFormFile(); },
       "EReadError: Stream-Read-Fehler", true, true},
      {"tool cannot be started", [](FakePlatform& p) { p.process_start_fails = true; },
       "Exception: Lintark: CreateProcess failed!", true, true},
      {"no temporary folder", [](FakePlatform& p) { p.temporary_folder.clear(); },
       "Exception: Lintark: No temporary folder of the user's own can be made: no folder", false,
       false},
      {"null device against a form of another extension",
       [](FakePlatform& p) { p.SetCommandLine("nul D:\\Old\\Main_3.txt"); },
       "Exception: Lintark: The file extension has to be 'dfm'", false, false},
      {"null device on both sides", [](FakePlatform& p) { p.SetCommandLine("nul nul"); },
       "Exception: Lintark: The file extension has to be 'dfm'", false, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    ArrangeExampleRun(platform);
    // The case is applied on top of the working example, so the one change it makes is the cause
    // of the failure.
    c.arrange(platform);
    EXPECT_EQ(FailureOfRun(platform), c.failure);
    EXPECT_EQ(platform.files.count(kFirstText), c.first_text_left ? 1u : 0u);
    EXPECT_EQ(platform.files.count(kSecondText), c.second_text_left ? 1u : 0u);
    // A failed run deletes nothing, not even a text that was finished.
    EXPECT_TRUE(platform.CallsStartingWith("DeleteFile").empty());
  }
}

TEST_F(RunTest, BrokenFormLeavesTheTextProducedSoFar) {
  platform_.files["D:\\Old\\Main_3.dfm"] = BrokenFormFile();
  EXPECT_EQ(FailureOfRun(), "EReadError: Stream-Read-Fehler");
  EXPECT_EQ(platform_.files[kFirstText], kTinyFormText);
  const std::string& partial = platform_.files[kSecondText];
  EXPECT_FALSE(partial.empty());
  // The partial text must be an exact beginning of the full one: what was converted before the
  // failure is written out and nothing is added for the missing rest.
  EXPECT_EQ(std::string(kTinyFormText).substr(0, partial.size()), partial);
  // Every stream is closed on the way out, the text file first.
  const std::vector<std::string> closes = platform_.CallsStartingWith("CloseFile");
  // The check on the count must stop the test here, because the next line reaches back three
  // entries.
  ASSERT_GE(closes.size(), 3u);
  // The second conversion opened Main_3.dfm first and created the text last, so unwinding closes
  // them the other way round, with the first form in between.
  EXPECT_EQ(closes[closes.size() - 3], "CloseFile C:\\Temp\\Main_3.~fm");
  EXPECT_EQ(closes.back(), "CloseFile D:\\Old\\Main_3.dfm");
  EXPECT_TRUE(platform_.files_being_read.empty());
}

// A leftover text given as a form, at the path the first form's text gets: the text is refused
// and both forms stay as they were.
TEST_F(RunTest, NoFormFileIsOverwrittenByTheOtherFormsText) {
  const std::string first = "C:\\Temp\\Main.dfm";
  platform_.files[first] = TinyFormFile();
  platform_.files[kFirstText] = "a form kept under a text's name";
  // The first form's text would go to C:\Temp\Main.~fm, which is the second argument itself. The
  // second form is held open during the first conversion, so creating the text fails instead of
  // emptying that form.
  platform_.SetCommandLine(first + " " + kFirstText);
  EXPECT_EQ(FailureOfRun(),
            "EFCreateError: Datei C:\\Temp\\Main.~fm kann nicht erstellt werden");
  EXPECT_EQ(platform_.files[kFirstText], "a form kept under a text's name");
  EXPECT_EQ(platform_.files[first], TinyFormFile());
  // The refusal ends the run before the tool is started.
  EXPECT_TRUE(platform_.launches.empty());
}

TEST_F(RunTest, ConvertToTextFileReplacesAnExistingTextFile) {
  // The old content is a run of x, so any of it left before or after the new text would break the
  // comparison.
  platform_.files[kFirstText] = std::string(500, 'x');
  ConvertToTextFile(platform_, "D:\\Proj\\Main.dfm", kFirstText);
  EXPECT_EQ(platform_.files[kFirstText], kTinyFormText);
}

}  // namespace
}  // namespace lintark
