/*
 * Checks how a form file's path is split into folder, name and extension, and how the path of its
 * text file is put together from them. The delimiters come from the caller, so the same functions
 * run with a Windows and a POSIX set. Two tests set up Shift-JIS lead bytes, under which a
 * backslash or a dot can be the second half of a character; the last test splits such a path
 * without them.
 */
#include "driver/file_names.h"

#include <gtest/gtest.h>

#include "scoped_lead_bytes.h"

namespace lintark {
namespace {

// The colon counts as well as the backslash, so `D:Main.dfm` has the name `Main.dfm`.
constexpr std::string_view kWindowsDelimiters = "\\:";

struct FileNameCase {
  std::string form_file;
  std::string extension_part;
  std::string text_file;
};

// Only a dot in the name counts: the one in `C:\my.forms\Main` belongs to the folder, so there is
// nothing to replace and `.~fm` is appended.
TEST(FileNamesTest, TheExtensionFollowsTheLastDotAfterTheFolderAndTheTextFileTakesItsPlace) {
  const FileNameCase cases[] = {
      {"C:\\Forms\\Main.dfm", ".dfm", "C:\\Temp\\Main.~fm"},
      {"C:\\Forms\\Main.old.DFM", ".DFM", "C:\\Temp\\Main.old.~fm"},
      {"C:\\my.forms\\Main", "", "C:\\Temp\\Main.~fm"},
      {"D:Main.dfm", ".dfm", "C:\\Temp\\Main.~fm"},
      {"Main.txt", ".txt", "C:\\Temp\\Main.~fm"},
      {"C:\\Forms\\.dfm", ".dfm", "C:\\Temp\\.~fm"},
      {"", "", "C:\\Temp\\.~fm"},
      {"C:\\Forms\\Main.", ".", "C:\\Temp\\Main.~fm"},
      {"C:\\My Forms\\Main Form.dfm", ".dfm", "C:\\Temp\\Main Form.~fm"},
  };
  for (const FileNameCase& c : cases) {
    SCOPED_TRACE(c.form_file);
    // The extension comes back with its dot and its own letter case; a dot at the very end is an
    // extension by itself.
    EXPECT_EQ(ExtensionPart(c.form_file, kWindowsDelimiters), c.extension_part);
    EXPECT_EQ(TextFilePath("C:\\Temp\\", c.form_file, kWindowsDelimiters), c.text_file);
  }
}

TEST(FileNamesTest, TheNameIsWhatFollowsTheLastFolderOrDriveDelimiter) {
  EXPECT_EQ(ReplaceExtension("C:\\a.b\\c", ".x", kWindowsDelimiters), "C:\\a.b\\c.x");
  // An empty new extension removes the old one together with its dot.
  EXPECT_EQ(ReplaceExtension("c.dfm", "", kWindowsDelimiters), "c");
  EXPECT_EQ(FileNamePart("C:\\a\\b.dfm", kWindowsDelimiters), "b.dfm");
  EXPECT_EQ(FileNamePart("C:b.dfm", kWindowsDelimiters), "b.dfm");
  EXPECT_EQ(FileNamePart("b.dfm", kWindowsDelimiters), "b.dfm");
  EXPECT_EQ(FileNamePart("C:\\a\\", kWindowsDelimiters), "");
}

TEST(FileNamesTest, NumberedTextFilePathKeepsTheFolderAndTheExtension) {
  EXPECT_EQ(NumberedTextFilePath("C:\\Temp\\Main.~fm", 2), "C:\\Temp\\Main (2).~fm");
  // The number goes before the last dot even when no name precedes it, which leaves a name that
  // starts with the blank.
  EXPECT_EQ(NumberedTextFilePath("/tmp/.~fm", 2), "/tmp/ (2).~fm");
}

TEST(FileNamesTest, PosixDelimiterLeavesBackslashInTheName) {
  EXPECT_EQ(TextFilePath("/tmp/", "/home/u/forms\\Main.dfm", "/"), "/tmp/forms\\Main.~fm");
}

TEST(FileNamesTest, FormFileExtensionIgnoresOnlyAsciiLetterCase) {
  const std::pair<std::string, bool> cases[] = {
      {"Main.DFM", true},        {"main.Dfm", true},      {".dfm", true},
      {"C:\\x\\Main.dfm", true}, {"Main.dfm.bak", false}, {"Main", false},
      {"C:\\forms.dfm\\Main", false}, {"", false},        {"Main.dfmx", false},
      {"Main.df", false},
  };
  for (const auto& [path, passes] : cases) {
    EXPECT_EQ(HasFormFileExtension(path, kWindowsDelimiters), passes) << path;
  }
}

TEST(FileNamesTest, NonAsciiLettersAreNotUpperCased) {
  // 0xE4 is a lower-case a-umlaut in the Western code page; upper-casing stays with a to z.
  EXPECT_FALSE(HasFormFileExtension(std::string("Main.df\xE4"), kWindowsDelimiters));
}

TEST(FileNamesTest, TrailByteEqualToBackslashDoesNotSplitTheName) {
  // Must stay in scope while the calls below run.
  const ScopedLeadByteSet shift_jis(ShiftJisLeadBytes());
  // 0x95 0x5C is one double-byte character whose second byte is a backslash.
  const std::string form_file = "C:\\Forms\\\x95\\Main.dfm";
  EXPECT_EQ(FileNamePart("C:\\Forms\\\x95\\", kWindowsDelimiters), "\x95\\");
  EXPECT_EQ(TextFilePath("C:\\Temp\\", form_file, kWindowsDelimiters),
            "C:\\Temp\\\x95\\Main.~fm");
  // The only backslash here is a trail byte, so no delimiter is found.
  EXPECT_EQ(FindLastDelimiter("ab\x95\\", "\\"), std::string_view::npos);
}

TEST(FileNamesTest, TrailByteEqualToDotIsNoExtension) {
  const ScopedLeadByteSet shift_jis(ShiftJisLeadBytes());
  // 0x81 is a lead byte and takes the dot as its second half, so the new extension is appended
  // instead of replacing one.
  const std::string path = "C:\\Main\x81.";
  EXPECT_EQ(ExtensionPart(path, kWindowsDelimiters), "");
  EXPECT_EQ(ReplaceExtension(path, ".~fm", kWindowsDelimiters), path + ".~fm");
}

TEST(FileNamesTest, WithoutLeadBytesEveryByteCounts) {
  EXPECT_EQ(FileNamePart("C:\\Forms\\\x95\\Main.dfm", kWindowsDelimiters), "Main.dfm");
}

}  // namespace
}  // namespace lintark
