/*
 * Checks the name pattern for a temporary file beside a target, then creates such files in a real
 * folder. Creation either returns an open descriptor along with the resolved target and temporary
 * path, or gives -1 with errno and a refusal text. No rename follows here, so tests that succeed
 * close and unlink the temporary file and then release its path themselves.
 */
#include "platform/posix/file_beside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/held_files.h"
#include "posix_test_folder.h"

namespace lintark {
namespace {

constexpr gid_t kOtherGroup = 65534;  // nogroup

struct PatternCase {
  std::string target;
  std::size_t longest_name;
  std::string pattern;
};

TEST(FileBesideTest, TheNameBesideFitsTheLongestNameAndCutsNoCharacter) {
  const std::string long_name(250, 'L');
  // The suffix takes 8 bytes, so with a limit of 255 at most 247 of the name remain; the folder
  // part does not count. With a limit of 8 nothing of the name is left.
  const PatternCase cases[] = {
      {"out/Main.dfm", 255, "out/Main.dfm.~XXXXXX"},
      {"Main.dfm", 255, "Main.dfm.~XXXXXX"},
      {"/a/" + long_name, 255, "/a/" + std::string(247, 'L') + ".~XXXXXX"},
      // "é" is two bytes: the cut goes before it, not through it.
      {"x/" + std::string(246, 'e') + "\xC3\xA9" "f", 255,
       "x/" + std::string(246, 'e') + ".~XXXXXX"},
      {"x/abc", 8, "x/.~XXXXXX"},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.target.substr(0, 12));
    EXPECT_EQ(ReplacementPattern(c.target, c.longest_name), c.pattern);
  }
}

// Each case makes what is at "Out.dfm" in the folder.
struct RefusalCase {
  const char* what;
  // A plain function pointer, so the lambdas capture nothing and get the folder passed in.
  void (*arrange)(const TestFolder& folder);
  int error;
  // Empty where errno alone gives the reason.
  std::string_view refusal;
};

TEST(FileBesideTest, WhatARenameWouldHarmIsRefusedAndLeftAsItWas) {
  const RefusalCase cases[] = {
      {"a pipe", [](const TestFolder& f) { ::mkfifo((f / "Out.dfm").c_str(), 0600); }, EPERM,
       kNotARegularFile},
      {"a link to a device",
       [](const TestFolder& f) { ::symlink("/dev/null", (f / "Out.dfm").c_str()); }, EPERM,
       kNotARegularFile},
      {"a file with another hard link",
       [](const TestFolder& f) {
         // A rename would replace just one of the two names and leave the other with the old
         // bytes.
         f.Write("Out.dfm", "old");
         ::link((f / "Out.dfm").c_str(), (f / "Other.dfm").c_str());
       },
       EPERM, kOtherHardLinks},
      {"a folder", [](const TestFolder& f) { ::mkdir((f / "Out.dfm").c_str(), 0700); }, EISDIR,
       ""},
      {"a loop of links",
       [](const TestFolder& f) { ::symlink("Out.dfm", (f / "Out.dfm").c_str()); }, ELOOP, ""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    c.arrange(folder);
    struct stat before;
    // lstat looks at the link itself; stat would follow it to the device, or fail on the loop.
    ASSERT_EQ(::lstat((folder / "Out.dfm").c_str(), &before), 0);
    Replacement replacement;
    std::string refusal;
    EXPECT_EQ(CreateReplacement(folder / "Out.dfm", replacement, refusal), -1);
    // Checked before the next lstat, which could overwrite errno.
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(refusal, c.refusal);
    struct stat after;
    ASSERT_EQ(::lstat((folder / "Out.dfm").c_str(), &after), 0);
    // The same inode shows that nothing was put in its place; the mode covers both file type and
    // permissions.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
}

TEST(FileBesideTest, ALinkIsFollowedToItsFinalTargetRelativeToEachLinksFolder) {
  TestFolder folder;
  ::mkdir((folder / "real").c_str(), 0700);
  folder.Write("real/Target.dfm", "old");
  ::symlink("Target.dfm", (folder / "real/Step").c_str());        // relative to real/
  ::symlink("real/Step", (folder / "Out.dfm").c_str());            // relative to the folder
  ::symlink((folder / "real/Gone.dfm").c_str(), (folder / "Dangling.dfm").c_str());
  // Out.dfm needs two steps, the second read relative to real/. Dangling.dfm ends at a file that
  // does not exist, which is accepted as a target.
  for (const auto& [output, target] : {std::pair{folder / "Out.dfm", folder / "real/Target.dfm"},
                                       std::pair{folder / "Dangling.dfm", folder / "real/Gone.dfm"}}) {
    SCOPED_TRACE(output);
    Replacement replacement;
    std::string refusal;
    const int fd = CreateReplacement(output, replacement, refusal);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(replacement.target, target);
    // The temporary file lies beside the final target and not beside the link, so a later rename
    // stays within one folder.
    EXPECT_EQ(replacement.temporary_path.rfind(target + ".~", 0), 0u);
    ::close(fd);
    ::unlink(replacement.temporary_path.c_str());
    ReleaseTextFile(replacement.temporary_path);
  }
}

TEST(FileBesideTest, TheNewFileHasTheModeAndGroupOfTheFileItReplaces) {
  TestFolder folder;
  const std::string output = folder.Write("Out.dfm", "old");
  ::chmod(output.c_str(), 0640);
  // Other users may not give a file to a group they are not in, so the group is checked only as
  // root.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(output.c_str(), 0, kOtherGroup), 0);
  }
  Replacement replacement;
  std::string refusal;
  const int fd = CreateReplacement(output, replacement, refusal);
  ASSERT_GE(fd, 0);
  struct stat status;
  ASSERT_EQ(::fstat(fd, &status), 0);
  // The mask removes the file type bits, which fstat returns in the same field.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(status.st_gid, kOtherGroup);
  }
  ::close(fd);
  ::unlink(replacement.temporary_path.c_str());
  ReleaseTextFile(replacement.temporary_path);
}

}  // namespace
}  // namespace lintark
