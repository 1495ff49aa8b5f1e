// The batch conversion through the program, on the fake platform: which files it finds, what
// it leaves alone, how it reports failures and that nothing is replaced unless it reads back.
#include "driver/batch_mode.h"

#include <gtest/gtest.h>

#include "driver/program.h"
#include "fake_platform.h"
#include "form_bytes.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// A binary form whose caption is stored as a long string: its text reads back as a short one.
std::string LongStringFormFile() {
  // TBOX is the name put in the file's header, while TBox is the class in the stream. LongString
  // stores "Hi" under another tag than a short string, and that choice of tag is what the text
  // form has no way to show.
  return FormFileOf("TBOX", FormBytes().Signature().Object("TBox", "Box1")
                                .Name("Caption").LongString("Hi").End().End().Str());
}

// The text of the long string form, which is also the tiny form's text without its width.
constexpr char kLongStringFormText[] = "object Box1: TBox\r\n  Caption = 'Hi'\r\nend\r\n";

// GoogleTest builds a new fixture for each test, so no files, links or locks carry over from one
// test to the next.
class BatchModeTest : public ::testing::Test {
 protected:
  // Goes in through the program's entry, so option parsing, exit code and both output streams are
  // tested along with the conversion. The arguments are given without the program's name.
  int Run(std::vector<std::string> argv) { return RunProgramWith(platform_, std::move(argv)); }

  FakePlatform platform_;
};

TEST_F(BatchModeTest, ConvertsTheFormFilesBelowAFolderAndLeavesTheRestAlone) {
  platform_.files["P\\Main.dfm"] = TinyBinaryFormFile();
  // Two folders down and with its extension in capitals: the search descends through nested
  // folders and matches the extension without regard to case.
  platform_.files["P\\Sub\\Deep\\Other.DFM"] = TinyBinaryFormFile();
  platform_.files["P\\Sub\\Text.Dfm"] = kTinyFormText;
  platform_.files["P\\Main.pas"] = TinyBinaryFormFile();  // not a form file's extension
  platform_.files["P\\Linked.dfm"] = TinyBinaryFormFile();  // a link, never followed
  platform_.links.insert("P\\Linked.dfm");
  EXPECT_EQ(Run({"--to-text", "P"}), 0);
  EXPECT_EQ(platform_.files["P\\Main.dfm"], kTinyFormText);
  EXPECT_EQ(platform_.files["P\\Sub\\Deep\\Other.DFM"], kTinyFormText);
  EXPECT_EQ(platform_.files["P\\Sub\\Text.Dfm"], kTinyFormText);
  EXPECT_EQ(platform_.files["P\\Main.pas"], TinyBinaryFormFile());
  EXPECT_EQ(platform_.files["P\\Linked.dfm"], TinyBinaryFormFile());
  EXPECT_EQ(platform_.files.size(), 5u);  // nothing left beside them
  // Main.dfm and Other.DFM are the 2 and Text.Dfm is the 1; the .pas file and the link enter no
  // count.
  EXPECT_EQ(platform_.standard_output.Data(), "converted 2, already text 1, failed 0\n");
  EXPECT_EQ(platform_.standard_error, "");
  // Each new file is read back before it takes the old one's place.
  const std::vector<std::string> expected = {
      "CreateFileBeside P\\Main.dfm", "CloseFile P\\Main.dfm.~1",
      "OpenFormFile P\\Main.dfm.~1", "CloseFile P\\Main.dfm.~1",
      "RenameReplacing P\\Main.dfm.~1 P\\Main.dfm",
  };
  const std::vector<std::string> calls = platform_.calls;
  // Other calls may come before the creation, so the comparison starts there; from then on the
  // five calls must follow each other with nothing between them.
  const auto created = std::find(calls.begin(), calls.end(), expected[0]);
  ASSERT_NE(created, calls.end());
  EXPECT_EQ(std::vector<std::string>(created, created + 5), expected);
  // A file that is already text is not rewritten with the same content: no new file is even begun
  // for it.
  EXPECT_TRUE(platform_.CallsStartingWith("CreateFileBeside P\\Sub\\Text").empty());
}

TEST_F(BatchModeTest, ToBinaryKeepsBinaryFormsByteForByte) {
  platform_.files["A.dfm"] = LongStringFormFile();
  platform_.files["Bare.dfm"] = TinyFormStream();
  platform_.files["B.dfm"] = "object Box1: TBox\n\tWidth = 300\n  Caption = 'Hi'\nend\n";
  EXPECT_EQ(Run({"--to-binary", "A.dfm", "Bare.dfm", "B.dfm"}), 0);
  // Had A.dfm gone through text and back, its long string would have come out short, so equal
  // bytes show that it was not encoded anew.
  EXPECT_EQ(platform_.files["A.dfm"], LongStringFormFile());
  EXPECT_EQ(platform_.files["Bare.dfm"], TinyFormStream());
  // The length 8 is given because the bytes contain zeros; built from the literal alone, the
  // string would end before the first zero, after two bytes.
  EXPECT_EQ(platform_.files["B.dfm"].substr(0, 8), std::string("\xFF\x0A\x00TBOX\x00", 8));
  EXPECT_EQ(platform_.standard_output.Data(), "converted 1, already binary 2, failed 0\n");
}

TEST_F(BatchModeTest, ABinaryFormWhoseTextCannotHoldItsBitsIsConvertedAndCounted) {
  platform_.files["A.dfm"] = LongStringFormFile();
  platform_.files["B.dfm"] = TinyBinaryFormFile();
  EXPECT_EQ(Run({"--to-text", "A.dfm", "B.dfm"}), 0);
  EXPECT_EQ(platform_.files["A.dfm"], kLongStringFormText);
  // Only A.dfm is named, for its long string. The 1 in brackets is part of the 2 converted, and
  // such a conversion still ends with exit code 0.
  EXPECT_EQ(platform_.standard_output.Data(),
            "converted A.dfm with bits the text cannot hold\n"
            "converted 2, already text 0, failed 0 (1 with bits the text cannot hold)\n");
}

TEST_F(BatchModeTest, EachFailureIsReportedAndLeavesItsFileAsItWas) {
  platform_.files["P\\Good.dfm"] = TinyBinaryFormFile();
  platform_.files["P\\Notes.dfm"] = "just notes\n";
  platform_.files["P\\Broken.dfm"] = BrokenFormFile();
  platform_.files["P\\Locked.dfm"] = TinyBinaryFormFile();
  platform_.locked_files.insert("P\\Locked.dfm");
  platform_.files["Q\\Hidden.dfm"] = TinyBinaryFormFile();
  platform_.unlistable_folders.insert("Q");
  // Copied before the run, because the program changes the platform's map in place.
  const auto before = platform_.files;
  EXPECT_EQ(Run({"--to-text", "P", "Q", "Missing.dfm"}), 1);
  EXPECT_EQ(platform_.files["P\\Good.dfm"], kTinyFormText);
  for (const char* path : {"P\\Notes.dfm", "P\\Broken.dfm", "P\\Locked.dfm", "Q\\Hidden.dfm"}) {
    EXPECT_EQ(platform_.files[path], before.at(path)) << path;
  }
  // Missing.dfm gains no entry by being asked for, and no half-made file stays behind.
  EXPECT_EQ(platform_.files.size(), before.size());
  // The folder Q is reported before the files of P, although P is named first: folders are listed
  // before the conversions start. The files then follow in their listed order, with Missing.dfm
  // last as in the arguments.
  EXPECT_EQ(platform_.standard_error,
            "lintark: Q: cannot be listed: permission denied\n"
            "lintark: P\\Broken.dfm: the form breaks off (Stream-Read-Fehler, EReadError)\n"
            "lintark: P\\Locked.dfm: cannot be opened: file in use (Datei P\\Locked.dfm kann "
            "nicht geöffnet werden, EFOpenError)\n"
            "lintark: P\\Notes.dfm: not a form file; left as it was\n"
            "lintark: Missing.dfm: cannot be opened: file not found (Datei Missing.dfm kann nicht "
            "geöffnet werden, EFOpenError)\n");
  // The unlistable folder counts as one failure beside the four files. Hidden.dfm was never found,
  // so it has no message and no count of its own.
  EXPECT_EQ(platform_.standard_output.Data(), "converted 1, already text 0, failed 5\n");
}

TEST_F(BatchModeTest, AConversionThatDoesNotReadBackReplacesNothing) {
  platform_.files["A.dfm"] = TinyBinaryFormFile();
  // Cuts the new file short behind the program's back, which only reading it back can reveal.
  platform_.files_beside_lose_last_byte = true;
  EXPECT_EQ(Run({"--to-text", "A.dfm"}), 1);
  EXPECT_EQ(platform_.files["A.dfm"], TinyBinaryFormFile());
  // The rejected new file is removed, not just left unused.
  EXPECT_EQ(platform_.files.size(), 1u);
  EXPECT_EQ(platform_.standard_error,
            "lintark: A.dfm: its conversion does not read back to the same text; left as it "
            "was\n");
}

TEST_F(BatchModeTest, ADryRunListsWhatWouldChangeAndChangesNothing) {
  platform_.files["P\\A.dfm"] = LongStringFormFile();
  platform_.files["P\\B.dfm"] = TinyBinaryFormFile();
  platform_.files["P\\C.dfm"] = kTinyFormText;
  platform_.files["P\\D.dfm"] = "no form";
  const auto before = platform_.files;
  // D.dfm fails in a dry run as it would in a real one, hence exit code 1.
  EXPECT_EQ(Run({"--to-text", "--dry-run", "P"}), 1);
  EXPECT_EQ(platform_.files, before);
  EXPECT_TRUE(platform_.CallsStartingWith("CreateFileBeside").empty());
  // A dry run names each file it would convert, where a real run names just those with bits the
  // text cannot hold. The 2 are A.dfm and B.dfm, and A.dfm is also the 1 in brackets.
  EXPECT_EQ(platform_.standard_output.Data(),
            "would convert P\\A.dfm with bits the text cannot hold\n"
            "would convert P\\B.dfm\n"
            "would convert 2, already text 1, failed 1 (1 with bits the text cannot hold)\n");
  EXPECT_EQ(platform_.standard_error, "lintark: P\\D.dfm: not a form file; left as it was\n");
}

TEST_F(BatchModeTest, AFileNamedTwiceIsConvertedOnce) {
  platform_.files["P\\A.dfm"] = TinyBinaryFormFile();
  EXPECT_EQ(Run({"--to-text", "P\\A.dfm", "P", "P\\A.dfm"}), 0);
  // A second visit would find the file already converted and show up as "already text 1".
  EXPECT_EQ(platform_.standard_output.Data(), "converted 1, already text 0, failed 0\n");
}

}  // namespace
}  // namespace lintark
