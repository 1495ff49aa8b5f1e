// The merge mode through the program, on the fake platform: the words git, Mercurial and the
// Tortoise clients pass, where the result goes, what standard error says, and a version that
// does not read as a form.
#include "driver/merge_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_form_of.h"
#include "driver/program.h"
#include "fake_platform.h"
#include "merge_forms.h"

namespace lintark {
namespace {

// Each test gets a fresh fixture, but within one test the files, the recorded calls and standard
// error carry over from run to run. A test that compares standard error exactly after several runs
// either clears it first or relies on the earlier runs having said nothing.
class MergeModeTest : public ::testing::Test {
 protected:
  // Puts the program name and --merge before the words, so a test lists only what follows the
  // mode. The exit code returned is the program's own.
  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), {"lintark", "--merge"});
    platform_.arguments = ProgramArguments{true, "", std::move(words)};
    return RunProgram(platform_);
  }

  // Replaces the three versions and nothing else: outputs of an earlier run, pipes and the call
  // record stay, so a second Put in a test does not start from a clean platform.
  void Put(const std::string& base, const std::string& ours, const std::string& theirs) {
    platform_.files["base.dfm"] = base;
    platform_.files["ours.dfm"] = ours;
    platform_.files["theirs.dfm"] = theirs;
  }

  FakePlatform platform_;
};

// Ours changes Left from 1 to 5 and theirs changes Top from 2 to 7, so no property collides and
// the merge exits 0 with both changes in ours.dfm, the file in which git expects a merge driver's
// result.
TEST_F(MergeModeTest, AsGitsDriverWritesTheCleanResultOverOurs) {
  Put(kBase, kOurs, kTheirs);
  EXPECT_EQ(Run({"--marker-size", "7", "--path", "Forms/Main.dfm", "base.dfm", "ours.dfm",
                 "theirs.dfm"}),
            0);
  EXPECT_EQ(platform_.files["ours.dfm"], kBoth);
  EXPECT_EQ(platform_.files["theirs.dfm"], kTheirs);
  EXPECT_EQ(platform_.standard_error, "");
  // The result goes into a file beside ours first and takes its name by one rename, so ours.dfm
  // changes from the old text to the whole new one in a single step. Writing straight into
  // ours.dfm would break this check.
  EXPECT_EQ(platform_.CallsStartingWith("RenameReplacing"),
            std::vector<std::string>{"RenameReplacing ours.dfm.~1 ours.dfm"});
}

// OURS given as a pipe (a process substitution) is read, but written over only as the output
// named: without one the merge says so instead of failing to replace it.
TEST_F(MergeModeTest, OursAsAPipeNeedsTheOutputNamed) {
  Put(kBase, kOurs, kTheirs);
  // Ours must be gone from the regular files, or the platform would hold the same name both as a
  // file and as a pipe.
  platform_.files.erase("ours.dfm");
  platform_.pipes["ours.dfm"] = kOurs;
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), 2);
  EXPECT_EQ(platform_.standard_error,
            "lintark: ours.dfm: OURS is not a regular file, which the merge could replace; name "
            "the output with -o FILE (- for standard output)\n");
  // The refusal comes before anything is written: not even the file beside ours is begun.
  EXPECT_TRUE(platform_.CallsStartingWith("CreateFileBeside").empty());
  // Filled again so that the second run finds ours' text whatever the refused run took out of the
  // pipe.
  platform_.pipes["ours.dfm"] = kOurs;
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm", "-o", "merged.dfm"}), 0);
  EXPECT_EQ(platform_.files["merged.dfm"], kBoth);
}

// Base and ours are the same text while theirs is a binary form. The expected result is theirs'
// exact bytes, so the binary format comes along too; merging the trees and writing them in ours'
// format would fail here.
TEST_F(MergeModeTest, ASideThatChangedNothingGivesTheOtherByteForByte) {
  const std::string theirs = BinaryOf(kTheirs);
  Put(kBase, kBase, theirs);
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.files["ours.dfm"], theirs);

  // Now theirs is the unchanged side. The call record still holds the first merge, so the single
  // CreateFileBeside expected below belongs to that one, and this merge must add none.
  Put(kBase, kOurs, kBase);
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.files["ours.dfm"], kOurs);
  // Ours is already the result: it is not written again.
  EXPECT_TRUE(platform_.CallsStartingWith("CreateFileBeside").size() == 1);
}

// Both sides change Left, to 5 and to 9, so the markers enclose that one property, and Top, which
// nobody changed, stays outside them. The exit code 1 tells git that the file is still in
// conflict.
TEST_F(MergeModeTest, ConflictsAreMarkedAndToldOneLineEach) {
  Put(kBase, kOurs, kTheirsLeft);
  // The three -L labels are taken in the order ours, base, theirs. Options are accepted both as
  // two words and joined by an equals sign; the driver test above passes the same two as separate
  // words.
  EXPECT_EQ(Run({"--marker-size=3", "--path=Main.dfm", "-L", "HEAD", "-L", "merged common "
                 "ancestors", "-L", "topic", "base.dfm", "ours.dfm", "theirs.dfm"}),
            1);
  EXPECT_EQ(platform_.files["ours.dfm"],
            "object F: TF\n<<< HEAD\n  Left = 5\n||| merged common ancestors\n  Left = 1\n"
            "===\n  Left = 9\n>>> topic\n  Top = 2\nend\n");
  // Messages name the file by --path, since git hands a driver temporary names, while the result
  // is still written to ours.dfm.
  EXPECT_EQ(platform_.standard_error, "lintark: Main.dfm: F.Left changed on both sides\n");
}

// The output option may stand before or after the three versions. Ours must still hold its own
// text after the first run, both as the thing tested and because the second run merges it again.
TEST_F(MergeModeTest, TheOutputOptionLeavesOursAlone) {
  Put(kBase, kOurs, kTheirs);
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm", "-o", "merged.dfm"}), 0);
  EXPECT_EQ(platform_.files["merged.dfm"], kBoth);
  EXPECT_EQ(platform_.files["ours.dfm"], kOurs);
  EXPECT_EQ(Run({"--output", "-", "base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.standard_output.Data(), kBoth);
}

// With no base there is no old value to tell which side changed a property. Equal additions merge
// cleanly; for different ones both Left (5 against 1) and Top (2 against 7) are conflicts,
// although the same sides merge cleanly over kBase.
TEST_F(MergeModeTest, AnEmptyBaseOrTheNullDeviceMergesTwoAddedForms) {
  Put("", kOurs, kOurs);
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.files["ours.dfm"], kOurs);
  Put("", kOurs, kTheirs);
  EXPECT_EQ(Run({"/dev/null", "ours.dfm", "theirs.dfm"}), 1);
  // Standard error is not cleared between the two runs, so this exact text also shows that the
  // clean first merge said nothing.
  EXPECT_EQ(platform_.standard_error,
            "lintark: ours.dfm: F.Left added on both sides with different values\n"
            "lintark: ours.dfm: F.Top added on both sides with different values\n");
}

// Versions that do not all read merge line by line; a clean line merge counts as merged only
// when its result reads as a form, so that git never stages a broken form as resolved.
TEST_F(MergeModeTest, TextThatDoesNotReadMergesLineByLine) {
  // Ours as an earlier line merge left it, with the markers still in the text. The lines can be
  // merged again, but the text does not read as a form.
  const std::string marked = "object F: TF\n<<<<<<< ours\n  Left = 5\n=======\n  Left = 9\n"
                             ">>>>>>> theirs\n  Top = 2\nend\n";
  const std::string theirs_width = "object F: TF\n  Left = 1\n  Top = 2\n  Width = 3\nend\n";
  // A leftover line behind the final end keeps this base from reading. Where ours keeps that line
  // and theirs drops it, the line merge drops it as well and the result reads again.
  const std::string broken_base = "object F: TF\n  Left = 1\n  Top = 2\nend\n  Top = \n";
  // Cut off inside the final end. Ours did not touch that line, so the line merge takes the broken
  // one from theirs without a conflict.
  const std::string broken_end = "object F: TF\n  Left = 1\n  Top = 2\nen";
  struct Case {
    const char* name;
    std::string base, ours, theirs;
    int exit_code;
    std::string result;
    std::string last_message;
  };
  // Exit 0 needs both a line merge without conflicts and a result that reads. The second row shows
  // why the first is not enough: theirs only adds Width, which merges cleanly, yet the markers
  // ours brought along remain, so the exit code is 1.
  const Case cases[] = {
      {"a clean line merge that reads", broken_base,
       "object F: TF\n  Left = 5\n  Top = 2\nend\n  Top = \n", kBase, 0,
       "object F: TF\n  Left = 5\n  Top = 2\nend\n", "merged line by line\n"},
      {"ours' old markers kept by a clean line merge", kBase, marked, theirs_width, 1,
       "object F: TF\n<<<<<<< ours\n  Left = 5\n=======\n  Left = 9\n>>>>>>> theirs\n"
       "  Top = 2\n  Width = 3\nend\n",
       "merged line by line, but the result does not read as a form: conflict marker in line 2 "
       "(Konfliktmarke in Zeile 2, EParserError)\n"},
      {"a broken last line taken from theirs", kBase, kOurs, broken_end, 1,
       "object F: TF\n  Left = 5\n  Top = 2\nen",
       "merged line by line, but the result does not read as a form: "},
      {"lines changed differently", kBase, marked, kTheirsLeft, 1, "",
       "merged line by line, with 1 conflict\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.standard_error.clear();
    Put(c.base, c.ours, c.theirs);
    EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), c.exit_code);
    // An empty result means that the row does not compare the text; the last row's is looked at
    // after the loop, which works because no later run overwrites ours.dfm.
    if (!c.result.empty()) {
      EXPECT_EQ(platform_.files["ours.dfm"], c.result);
    }
    const std::string& told = platform_.standard_error;
    // At least one version in each row fails to read, so the reason for falling back to lines has
    // to be told even where the merge then succeeds.
    EXPECT_NE(told.find("does not read as a form"), std::string::npos) << told;
    // The message about the outcome comes last, after those about the versions, hence the search
    // from the end. The 19 below is the length of this prefix; a change to the file name has to
    // change both.
    const std::size_t last = told.rfind("lintark: ours.dfm: ");
    ASSERT_NE(last, std::string::npos) << told;
    EXPECT_TRUE(told.substr(last + 19).starts_with(c.last_message)) << told;
  }
  // Changed differently, the lines conflict as git merge-file has them.
  EXPECT_TRUE(platform_.files["ours.dfm"].starts_with("object F: TF\n<<<<<<< ours\n<<<<<<< ours\n"));
}

// Losing its last three bytes makes theirs end too early. A binary form has no lines to fall back
// on, so unlike a broken text it stops the merge: exit 1, ours unchanged, and no file begun beside
// it.
TEST_F(MergeModeTest, ABinaryVersionThatDoesNotReadLeavesOursUntouched) {
  std::string broken = BinaryOf(kTheirs);
  broken.resize(broken.size() - 3);
  Put(kBase, kOurs, broken);
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), 1);
  EXPECT_EQ(platform_.files["ours.dfm"], kOurs);
  EXPECT_TRUE(platform_.CallsStartingWith("CreateFileBeside").empty());
  EXPECT_EQ(platform_.standard_error,
            "lintark: ours.dfm: theirs (theirs.dfm) does not read as a form: the form breaks "
            "off (Stream-Read-Fehler, EReadError)\n"
            "lintark: ours.dfm: not merged; ours is left as it was\n");
}

// In order: a version too few, one too many, a marker size of 0, one that is no number, an unknown
// option, a fourth label, and -o without its file.
TEST_F(MergeModeTest, WrongWordsAreAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {"base.dfm", "ours.dfm"},
      {"base.dfm", "ours.dfm", "theirs.dfm", "more.dfm"},
      {"--marker-size", "0", "base.dfm", "ours.dfm", "theirs.dfm"},
      {"--marker-size=x", "base.dfm", "ours.dfm", "theirs.dfm"},
      {"--colour", "base.dfm", "ours.dfm", "theirs.dfm"},
      {"-L", "a", "-L", "b", "-L", "c", "-L", "d", "base.dfm", "ours.dfm", "theirs.dfm"},
      {"base.dfm", "ours.dfm", "theirs.dfm", "-o"},
  };
  for (const auto& words : cases) {
    platform_.standard_error.clear();
    EXPECT_EQ(Run(words), kUsageExitCode) << words[0];
    EXPECT_TRUE(platform_.standard_error.starts_with("lintark: --merge: "))
        << platform_.standard_error;
  }
  // Checked once after all rows, as the call record is never reset: the words are judged in full
  // before any version is opened.
  EXPECT_TRUE(platform_.CallsStartingWith("OpenInputFile").empty());
}

}  // namespace
}  // namespace lintark

namespace lintark {
namespace {

// The modes around a conflict: settling it to a side, finishing it by hand, and solving a
// text a line merge left.
class ConflictModesTest : public MergeModeTest {
 protected:
  // Unlike Run it does not insert --merge, so the first word given here chooses the mode.
  int RunMode(std::vector<std::string> words) {
    words.insert(words.begin(), "lintark");
    platform_.arguments = ProgramArguments{true, "", std::move(words)};
    return RunProgram(platform_);
  }
};

// A side decides only what collides. Left changed on both sides and becomes theirs' 9, while Top =
// 3, which only ours changed, stays; copying theirs whole would bring back Top = 2. The exit code
// is 0, but the settled conflict is still told.
TEST_F(ConflictModesTest, ASideSettlesEveryConflictAndExitsZero) {
  constexpr char kOursTop[] = "object F: TF\n  Left = 5\n  Top = 3\nend\n";
  Put(kBase, kOursTop, kTheirsLeft);
  EXPECT_EQ(Run({"--theirs", "base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.files["ours.dfm"], "object F: TF\n  Left = 9\n  Top = 3\nend\n");
  EXPECT_EQ(platform_.standard_error,
            "lintark: ours.dfm: F.Left changed on both sides; theirs taken\n");
  // Where theirs' only change conflicts, --ours leaves ours as it is.
  Put(kBase, kOurs, kTheirsLeft);
  EXPECT_EQ(Run({"--ours", "base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.files["ours.dfm"], kOurs);
  // The two options contradict each other, so neither wins and the run is refused with 2.
  EXPECT_EQ(Run({"--ours", "--theirs", "base.dfm", "ours.dfm", "theirs.dfm"}), 2);
}

// The edited file is text while the three versions are binary. Resolving reads the text and stores
// it as the merge would have stored its result, here byte for byte the same as ours' binary form.
// Without -o the result replaces the edited file.
TEST_F(ConflictModesTest, ResolveWritesTheEditedTextAsTheMergeStoresItOverItself) {
  const std::string ours = BinaryOf(kOurs);
  Put(BinaryOf(kBase), ours, BinaryOf(kTheirsLeft));
  platform_.files["edited.dfm"] = "object F: TF\n  Left = 5\n  Top = 2\nend\n";
  EXPECT_EQ(RunMode({"--resolve", "base.dfm", "ours.dfm", "theirs.dfm", "edited.dfm"}), 0);
  EXPECT_EQ(platform_.files["edited.dfm"], ours);
  platform_.files["edited.dfm"] = "object F: TF\n=======\n  Left = 9\n  Top = 2\nend\n";
  EXPECT_EQ(RunMode({"--resolve", "base.dfm", "ours.dfm", "theirs.dfm", "edited.dfm", "-o",
                     "out.dfm"}),
            1);
  EXPECT_EQ(platform_.standard_error, "lintark: edited.dfm:2: still holds a conflict marker\n");
  EXPECT_EQ(platform_.files.count("out.dfm"), 0u);
}

// A line merge marks Left and Top together because they are neighbours. Putting each section back
// between the shared lines gives three whole versions: ours 5 and 2, base 1 and 2, theirs 1 and 7.
// Merged as forms, the two changes do not collide, which gives Left = 5 and Top = 7.
TEST_F(ConflictModesTest, SolveMergesWhatTheMarkersHoldAndKeepsTheOriginal) {
  const std::string marked =
      "object F: TF\n<<<<<<< HEAD\n  Left = 5\n  Top = 2\n||||||| base\n  Left = 1\n  Top = 2\n"
      "=======\n  Left = 1\n  Top = 7\n>>>>>>> topic\nend\n";
  platform_.files["Main.dfm"] = marked;
  EXPECT_EQ(RunMode({"--solve", "Main.dfm"}), 0);
  EXPECT_EQ(platform_.files["Main.dfm"], kBoth);
  EXPECT_EQ(platform_.files["Main.dfm.orig"], marked);
  // A file without markers has nothing to solve: that counts as success, and no .orig is left,
  // since nothing was replaced.
  platform_.files["Plain.dfm"] = kBoth;
  EXPECT_EQ(RunMode({"--solve", "Plain.dfm"}), 0);
  EXPECT_EQ(platform_.files["Plain.dfm"], kBoth);
  EXPECT_EQ(platform_.files.count("Plain.dfm.orig"), 0u);
}

// What --solve cannot solve is told and left as it is: a binary form, which a line merge
// leaves as ours' version (theirs' changes are in no marker), a pipe, which it would replace,
// and a file that is not there, told in the merge's words.
TEST_F(ConflictModesTest, SolveRefusesWhatHoldsNoMarkedVersions) {
  const std::string binary = BinaryOf(kOurs);
  platform_.files["Main.dfm"] = binary;
  EXPECT_EQ(RunMode({"--solve", "Main.dfm"}), 1);
  EXPECT_EQ(platform_.files["Main.dfm"], binary);
  EXPECT_EQ(platform_.files.count("Main.dfm.orig"), 0u);
  EXPECT_NE(platform_.standard_error.find(
                "lintark: Main.dfm: a binary form holds no conflict markers; a line merge leaves "
                "ours' version of it. With the form merge set up (lintark --setup-git), git "
                "checkout -m Main.dfm merges it again as a form\n"),
            std::string::npos);
  platform_.pipes["fifo.dfm"] = "object F: TF\nend\n";
  EXPECT_EQ(RunMode({"--solve", "fifo.dfm"}), 1);
  // The pipe is refused without being opened, so its content is still there for whoever was meant
  // to read it.
  EXPECT_TRUE(platform_.CallsStartingWith("OpenInputFile fifo.dfm").empty());
  platform_.standard_error.clear();
  EXPECT_EQ(RunMode({"--solve", "Gone.dfm"}), 1);
  EXPECT_EQ(platform_.standard_error,
            "lintark: Gone.dfm: cannot be opened: file not found (Datei Gone.dfm kann nicht "
            "geöffnet werden, EFOpenError)\n");
  platform_.standard_error.clear();
  // This test never calls Put, so base.dfm was not stored either. The message is only about
  // Gone.dfm, which means the edited text has to be looked at before the versions are.
  EXPECT_EQ(RunMode({"--resolve", "base.dfm", "Main.dfm", "Main.dfm", "Gone.dfm"}), 1);
  EXPECT_EQ(platform_.standard_error,
            "lintark: Gone.dfm: cannot be opened: file not found (Datei Gone.dfm kann nicht "
            "geöffnet werden, EFOpenError)\n");
}

// With - there is no file to replace, so the result goes to standard output, and no original named
// after the dash may appear among the files.
TEST_F(ConflictModesTest, SolveOfStandardInputWritesStandardOutputAndKeepsNoOriginal) {
  platform_.standard_input =
      "object F: TF\n<<<<<<< HEAD\n  Left = 5\n  Top = 2\n||||||| base\n  Left = 1\n"
      "  Top = 2\n=======\n  Left = 1\n  Top = 7\n>>>>>>> topic\nend\n";
  EXPECT_EQ(RunMode({"--solve", "-"}), 0);
  EXPECT_EQ(platform_.standard_output.Data(), kBoth);
  EXPECT_EQ(platform_.files.count("-.orig"), 0u);
}

// git's recursive merge can pass a base that itself holds conflicts, with markers longer than the
// usual seven characters. Its base section holds Left = 1, so the text reads as kBase, and ours'
// Left and theirs' Top merge cleanly. Taken as it stands, this base would not read as a form.
TEST_F(ConflictModesTest, ABaseWithConflictMarkersIsReadAsItsBaseSections) {
  Put("object F: TF\n<<<<<<<<< a\n  Left = 3\n||||||||| b\n  Left = 1\n=========\n  Left = 4\n"
      ">>>>>>>>> c\n  Top = 2\nend\n",
      kOurs, kTheirs);
  EXPECT_EQ(Run({"base.dfm", "ours.dfm", "theirs.dfm"}), 0);
  EXPECT_EQ(platform_.files["ours.dfm"], kBoth);
  // Told although the merge succeeds, because the base used is not the text that was passed in.
  EXPECT_NE(platform_.standard_error.find("the base holds conflict markers"), std::string::npos);
}

}  // namespace
}  // namespace lintark
