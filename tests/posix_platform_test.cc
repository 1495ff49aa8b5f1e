/*
 * Checks the platform layer against the real system: arguments, the temporary folder, loaded
 * modules, locale, opening and replacing files, code pages, the error box and folder listings.
 * Calls that can fail return null, false or an empty optional, and LastErrorText then tells why. A
 * file is replaced in three steps: CreateFileBeside makes a new file, the caller writes it and
 * ends the stream, and RenameReplacing puts it in place. Several tests set TMPDIR or change files
 * on disk, so they restore the variable or work in a folder of their own.
 */
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "posix_test_folder.h"

namespace lintark {
namespace {

PosixPlatform MakePlatform() {
  // Writable arrays with static storage, like the arguments main gets, so the pointers stay valid
  // after this function returns. The count of 2 leaves out the closing null pointer.
  static char program[] = "/usr/bin/lintark";
  static char first[] = "a b.dfm";
  static char* argv[] = {program, first, nullptr};
  return PosixPlatform(2, argv);
}

TEST(PosixPlatformTest, ArgumentsArriveSplitAsMainGotThem) {
  PosixPlatform platform = MakePlatform();
  const ProgramArguments arguments = platform.Arguments();
  EXPECT_TRUE(arguments.split);
  // The blank in "a b.dfm" must not split the name.
  EXPECT_EQ(arguments.argv, (std::vector<std::string>{"/usr/bin/lintark", "a b.dfm"}));
}

TEST(PosixPlatformTest, TemporaryFolderEndsWithOneSlash) {
  PosixPlatform platform = MakePlatform();
  // A slash is added only where there is none, so that a file name can be appended directly.
  const struct {
    const char* tmpdir;
    const char* folder;
  } cases[] = {{"/var/t", "/var/t/"}, {"/var/t/", "/var/t/"}, {"/my temp", "/my temp/"}};
  for (const auto& c : cases) {
    if (c.tmpdir == nullptr) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", c.tmpdir, 1);
    }
    EXPECT_EQ(platform.TemporaryFolder(), c.folder) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
  ::unsetenv("TMPDIR");
}

TEST(PosixPlatformTest, WithoutTmpdirTheTemporaryFolderIsTheUsersOwnBelowTmp) {
  PosixPlatform platform = MakePlatform();
  const std::string own = "/tmp/lintark-" + std::to_string(::geteuid()) + "/";
  // Null stands for an unset variable and "" for one that is set but empty; both have to lead to
  // the user's own folder. The cast gives the list a single element type.
  for (const char* tmpdir : {static_cast<const char*>(nullptr), ""}) {
    if (tmpdir == nullptr) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", tmpdir, 1);
    }
    const std::string folder = platform.TemporaryFolder();
    // Another user's folder or a link of that name gives a folder of a new name instead.
    EXPECT_EQ(folder.substr(0, own.size() - 1), own.substr(0, own.size() - 1));
    struct stat status;
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Nobody but the owner may enter the folder or list it.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
  }
  ::unsetenv("TMPDIR");
}

TEST(PosixPlatformTest, IsExistingFileOnlyForRegularFiles) {
  PosixPlatform platform = MakePlatform();
  TestFolder folder;
  const std::string file = folder.Write("Main.~fm", "x");
  const std::string link = folder / "link";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  EXPECT_TRUE(platform.IsExistingFile(file));
  // The link is followed, so a link to a regular file counts as one.
  EXPECT_TRUE(platform.IsExistingFile(link));
  EXPECT_FALSE(platform.IsExistingFile(folder / ""));
  EXPECT_FALSE(platform.IsExistingFile(folder / "missing"));
  platform.DeleteFile(file);
  EXPECT_FALSE(platform.IsExistingFile(file));
}

TEST(PosixPlatformTest, ModuleOfTheProgramsCodeIsTheProgramFile) {
  PosixPlatform platform = MakePlatform();
  // The address of a function in this test program serves as code that surely lies in the program
  // file.
  const void* code = reinterpret_cast<const void*>(&MakePlatform);
  const std::optional<ModuleInfo> module = platform.ModuleAt(code);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->file_name, platform.ProgramFile());
  EXPECT_EQ(module->file_name.front(), '/');
  // The base is where the module starts in memory, so code inside it lies above.
  EXPECT_LT(module->base, reinterpret_cast<std::uintptr_t>(code));
}

TEST(PosixPlatformTest, ModuleOfLibraryCodeIsTheLibrary) {
  PosixPlatform platform = MakePlatform();
  // This expects a C library that is linked dynamically; in a static program its code would belong
  // to the program file.
  const std::optional<ModuleInfo> module =
      platform.ModuleAt(reinterpret_cast<const void*>(&getpid));  // no sanitizer wraps it
  ASSERT_TRUE(module);
  EXPECT_NE(module->file_name, platform.ProgramFile());
  EXPECT_NE(module->file_name.find("libc"), std::string::npos) << module->file_name;
}

TEST(PosixPlatformTest, NoModuleForDataOrNull) {
  PosixPlatform platform = MakePlatform();
  // A local variable lies on the stack, which is part of no module.
  int on_stack = 0;
  EXPECT_FALSE(platform.ModuleAt(&on_stack));
  EXPECT_FALSE(platform.ModuleAt(nullptr));
}

TEST(PosixPlatformTest, LocaleDecimalSeparatorLeavesTheProcessLocale) {
  PosixPlatform platform = MakePlatform();
  const char separator = platform.LocaleDecimalSeparator();
  // The answer depends on the locale of the machine that runs the test, so both separators are
  // allowed.
  EXPECT_TRUE(separator == '.' || separator == ',') << separator;
  // setlocale with a null pointer only asks. A C program starts in the "C" locale, so another
  // answer would mean that the call left the locale switched, which would change how the rest of
  // the program reads and prints numbers.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(PosixPlatformTest, AFailedOpenOrCreateIsNullAndTellsTheSystemsReason) {
  PosixPlatform platform = MakePlatform();
  TestFolder folder;
  // Nothing has failed yet on this new platform object.
  EXPECT_EQ(platform.LastErrorText(), "");
  EXPECT_FALSE(platform.OpenFormFile(folder / "missing.dfm"));
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory");
  EXPECT_FALSE(platform.OpenFormFile(folder / ""));
  // The text differs from the one before, which shows that each failure replaces the last reason.
  EXPECT_EQ(platform.LastErrorText(), "Is a directory");
  EXPECT_TRUE(platform.OpenFormFile(folder.Write("Main.dfm", "x")));
  EXPECT_FALSE(platform.CreateTextFile(folder / "no such folder/Main.~fm"));
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory");
  EXPECT_TRUE(platform.CreateTextFile(folder / "Main.~fm"));
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory") << "kept after a success";
}

TEST(PosixPlatformTest, AFileWrittenBesideTakesThePlaceOfTheFileThere) {
  TestFolder folder;
  const std::string target = folder.Write("Main.dfm", "old");
  ::chmod(target.c_str(), 0640);
  PosixPlatform platform = MakePlatform();
  std::string beside;
  {
    // The second argument receives the name of the new file, which the caller needs for the
    // rename. The file is made in the target's folder, because rename() works only within one file
    // system.
    std::unique_ptr<TStream> stream = platform.CreateFileBeside(target, beside);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(beside.rfind(target + ".~", 0), 0u);
    EXPECT_EQ(stream->Write("new", 3), 3);
  }
  // Until the rename, a reader of the target still finds the complete old content.
  EXPECT_EQ(ReadFile(target), "old");
  std::string second;
  // The stream ends at once but its file stays, so it is unlinked below.
  EXPECT_NE(platform.CreateFileBeside(target, second), nullptr);
  EXPECT_NE(second, beside) << "a name of its own each time";
  ::unlink(second.c_str());
  ASSERT_TRUE(platform.RenameReplacing(beside, target));
  EXPECT_EQ(ReadFile(target), "new");
  struct stat status;
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u) << "the mode of the file it replaced";
  EXPECT_FALSE(std::filesystem::exists(beside));

  // The first rename used up the name, so a second one finds no file to move.
  EXPECT_FALSE(platform.RenameReplacing(beside, target));
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory");
  EXPECT_EQ(platform.CreateFileBeside(folder / "missing/Main.dfm", beside), nullptr);
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory");
}

// The link stays a link; the file it leads to gets the new content.
TEST(PosixPlatformTest, AFileWrittenBesideALinkReplacesTheLinksTarget) {
  TestFolder folder;
  ::mkdir((folder / "real").c_str(), 0700);
  const std::string target = folder.Write("real/Main.dfm", "old");
  // The link's text is relative and is resolved from the folder the link lies in.
  const std::string link = folder / "Main.dfm";
  ::symlink("real/Main.dfm", link.c_str());
  PosixPlatform platform = MakePlatform();
  std::string beside;
  std::unique_ptr<TStream> stream = platform.CreateFileBeside(link, beside);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Write("new", 3), 3);
  // Ends the stream first, so that the file is complete when it takes the target's place.
  stream.reset();
  // The link's own path is passed. A plain rename() onto it would replace the link with a regular
  // file and leave the target old, so the path has to be resolved before.
  ASSERT_TRUE(platform.RenameReplacing(beside, link));
  struct stat status;
  ASSERT_EQ(::lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(ReadFile(target), "new");

  EXPECT_EQ(platform.CreateFileBeside("/dev/null", beside), nullptr);
  EXPECT_EQ(platform.LastErrorText(),
            "the path names a pipe, socket or device, not a regular file");
  EXPECT_EQ(platform.CreateFileBeside(folder / "missing/Main.dfm", beside), nullptr);
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory") << "a reason of its own ends";
}

// A text file that another file has replaced since is not the run's to delete.
TEST(PosixPlatformTest, DeleteFileRemovesAHeldFileOnlyWhileThePathNamesIt) {
  TestFolder folder;
  PosixPlatform platform = MakePlatform();
  const std::string text = folder / "Main.~fm";
  // The stream ends here, but the platform goes on holding the file it created.
  ASSERT_NE(platform.CreateTextFile(text), nullptr);
  const std::string other = folder.Write("Other", "another run's");
  // The path now names a different file from the one held.
  ASSERT_EQ(::rename(other.c_str(), text.c_str()), 0);
  platform.DeleteFile(text);
  EXPECT_EQ(ReadFile(text), "another run's");
  // The first call left the file alone but gave up the hold, so this one deletes by path alone.
  platform.DeleteFile(text);
  EXPECT_FALSE(std::filesystem::exists(text)) << "a file no longer held is deleted as asked";
}

TEST(PosixPlatformTest, TextModeInputOpensFilesAndPipesButNoFolder) {
  PosixPlatform platform = MakePlatform();
  TestFolder folder;
  InputStream file = platform.OpenInputFile(folder.Write("Main.dfm", "form"));
  ASSERT_TRUE(file.stream);
  EXPECT_TRUE(file.seekable);

  InputStream missing = platform.OpenInputFile(folder / "missing.dfm");
  EXPECT_FALSE(missing.stream);
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory");
  EXPECT_FALSE(platform.OpenInputFile(folder / "").stream);
  EXPECT_EQ(platform.LastErrorText(), "Is a directory");

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Four bytes fit into the pipe, so the write does not wait for a reader. Closing the write end
  // afterwards gives the data an end.
  ASSERT_EQ(::write(ends[1], "form", 4), 4);
  ::close(ends[1]);
  // The path works only while ends[0] is open; once opened, the stream no longer needs that
  // descriptor.
  InputStream pipe = platform.OpenInputFile("/dev/fd/" + std::to_string(ends[0]));
  ::close(ends[0]);
  ASSERT_TRUE(pipe.stream);
  EXPECT_FALSE(pipe.seekable);
  // Zeroed and larger than the four bytes expected, so the text is terminated when it is made into
  // a string.
  char bytes[8] = {};
  EXPECT_EQ(pipe.stream->Read(bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes), "form");
}

TEST(PosixPlatformTest, CodePagesConvertThroughIconv) {
  PosixPlatform platform = MakePlatform();
  EXPECT_EQ(platform.AnsiCodePage(), 1252u);
  const std::unique_ptr<CodePageTable> western = platform.CodePageCharacters(1252);
  ASSERT_NE(western, nullptr);
  // Decode gives the first character as UTF-8 together with the number of bytes it took; a length
  // of 0 means that the bytes stand for no character.
  EXPECT_EQ(western->Decode("\xF6").utf8, "\xC3\xB6");
  EXPECT_EQ(western->Decode("\x80").utf8, "\xE2\x82\xAC");
  EXPECT_EQ(western->Decode("\x81").length, 0u) << "1252 does not use 0x81";
  const std::unique_ptr<CodePageTable> central = platform.CodePageCharacters(28592);
  ASSERT_NE(central, nullptr);
  EXPECT_EQ(central->Decode("\xB1").utf8, "\xC4\x85");
  const std::unique_ptr<CodePageTable> japanese = platform.CodePageCharacters(932);
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(japanese->Decode("\x82\xA0").utf8, "\xE3\x81\x82");
  // The lead byte and the byte after it make one character, so a caller has to advance by 2.
  EXPECT_EQ(japanese->Decode("\x82\xA0").length, 2u);
  // A code page that cannot be converted gives no table at all, not an empty one.
  EXPECT_EQ(platform.CodePageCharacters(64999), nullptr);
}

TEST(PosixPlatformTest, ErrorBoxGoesToStandardErrorTitleFirst) {
  PosixPlatform platform = MakePlatform();
  testing::internal::CaptureStderr();
  platform.ShowErrorBox("Exception E im Modul m bei 00000000.\nText.", "Anwendungsfehler");
  // The title gets a line of its own, and a line end is added after the text.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Anwendungsfehler\nException E im Modul m bei 00000000.\nText.\n");
}

TEST(PosixPlatformTest, ListsAFolderTellingFilesFoldersAndLinksApart) {
  PosixPlatform platform = MakePlatform();
  TestFolder folder;
  folder.Write("a.dfm", "x");
  std::filesystem::create_directory(folder / "sub");
  // Links are listed as kOther even when they lead to a folder, so a walk that enters only kFolder
  // entries cannot be led in a circle.
  std::filesystem::create_symlink(folder / "sub", folder / "link to sub");
  std::filesystem::create_symlink(folder / "a.dfm", folder / "link to a.dfm");
  ::mkfifo((folder / "fifo").c_str(), 0600);

  std::optional<std::vector<FolderEntry>> entries = platform.ListFolder(folder / "");
  ASSERT_TRUE(entries);
  std::map<std::string, FolderEntry::Kind> kinds;
  // The order in which a folder is read is not fixed, so the entries are compared through a map.
  // An entry for "." or ".." would show up as an extra key.
  for (const FolderEntry& entry : *entries) kinds[entry.name] = entry.kind;
  const std::map<std::string, FolderEntry::Kind> expected = {
      {"a.dfm", FolderEntry::Kind::kFile},         {"sub", FolderEntry::Kind::kFolder},
      {"link to sub", FolderEntry::Kind::kOther},  {"link to a.dfm", FolderEntry::Kind::kOther},
      {"fifo", FolderEntry::Kind::kOther},
  };
  EXPECT_EQ(kinds, expected);
  EXPECT_TRUE(platform.IsFolder(folder / "sub"));
  // Unlike the listing, IsFolder follows a link, so a path that the user names may be a link to a
  // folder.
  EXPECT_TRUE(platform.IsFolder(folder / "link to sub"));
  EXPECT_FALSE(platform.IsFolder(folder / "a.dfm"));
  EXPECT_FALSE(platform.IsFolder(folder / "missing"));

  EXPECT_FALSE(platform.ListFolder(folder / "missing"));
  EXPECT_EQ(platform.LastErrorText(), "No such file or directory");
  EXPECT_FALSE(platform.ListFolder(folder / "a.dfm"));
  EXPECT_EQ(platform.LastErrorText(), "Not a directory");
}

}  // namespace
}  // namespace lintark
