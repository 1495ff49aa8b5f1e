/*
 * Writes small registry files into a TestFolder, opens keys in them through
 * PosixRegistryKey::OpenLocalMachine and checks the queries on the result. Failure takes two forms
 * here: a missing file or key gives null, while a file that is there but cannot be read or parsed
 * throws an Exception naming it. The last test covers how the path of the registry file is chosen.
 */
#include "platform/posix/posix_registry_key.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "base/exceptions.h"
#include "posix_test_folder.h"

namespace lintark {
namespace {

constexpr const char* kRegistry =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\n"
    "\"ProgramBase\"=\"/opt/rev\"\n\"Count\"=dword:00000002\n";

TEST(PosixRegistryKeyTest, QueriesGiveTypeSizeAndDataAsWindowsDoes) {
  TestFolder folder;
  const std::string file = folder.Write("registry.reg", kRegistry);
  // The key is asked for in another case than the file spells it, as is the value name below.
  std::unique_ptr<RegistryKey> key =
      PosixRegistryKey::OpenLocalMachine(file, "software\\QUORVANE\\Veldrake", KeyAccess::kAll);
  ASSERT_TRUE(key);
  const std::optional<RegistryValueInfo> info = key->QueryValueInfo("programbase");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->type, kRegSz);
  EXPECT_EQ(info->size, 9u);  // the text and its NUL
  // The length is given so that the expected string keeps the NUL; a buffer of exactly the value's
  // size, 9, is enough, and 8 gives nothing rather than a shortened text.
  EXPECT_EQ(key->QueryValueData("ProgramBase", 9), std::string("/opt/rev\0", 9));
  EXPECT_FALSE(key->QueryValueData("ProgramBase", 8));  // buffer too small
  EXPECT_EQ(key->QueryValueInfo("Count")->type, kRegDword);
  EXPECT_FALSE(key->QueryValueInfo("Missing"));
  EXPECT_FALSE(key->QueryValueData("Missing", 100));
}

TEST(PosixRegistryKeyTest, MissingFileOrKeyCannotBeOpened) {
  TestFolder folder;
  const std::string file = folder.Write("registry.reg", kRegistry);
  EXPECT_FALSE(PosixRegistryKey::OpenLocalMachine(folder / "none.reg", "Software\\Quorvane\\Veldrake", KeyAccess::kRead));
  EXPECT_FALSE(PosixRegistryKey::OpenLocalMachine(file, "Software\\Quorvane\\Other", KeyAccess::kRead));
  // The path counts from HKEY_LOCAL_MACHINE, so leaving out Software finds nothing.
  EXPECT_FALSE(PosixRegistryKey::OpenLocalMachine(file, "Quorvane\\Veldrake", KeyAccess::kRead));
  // The file has no line for this key; it exists as the parent of the one listed.
  EXPECT_TRUE(PosixRegistryKey::OpenLocalMachine(file, "Software\\Quorvane", KeyAccess::kRead));
}

TEST(PosixRegistryKeyTest, BadSyntaxFailsNamingTheFile) {
  TestFolder folder;
  const std::string file = folder.Write("registry.reg", "REGEDIT4\nnonsense\n");
  try {
    PosixRegistryKey::OpenLocalMachine(file, "Software\\Quorvane\\Veldrake", KeyAccess::kAll);
    FAIL();
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.Message(), "Lintark: registry file " + file +
                                     " line 2: the line is neither a [key], a value nor a "
                                     "comment");
  }
}

// Only a regular file of a bounded size is read, and nothing waits: a pipe without a writer,
// an endless device and a folder each fail at once with a message that names them.
TEST(PosixRegistryKeyTest, NoFileToReadFailsAtOnceNamingIt) {
  TestFolder folder;
  const std::string fifo = folder / "registry.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit, the smallest size that must be refused.
  const std::string large = folder.Write("large.reg", std::string(kRegistryFileLimit + 1, ';'));
  const struct {
    std::string path;
    std::string_view message;
  } cases[] = {
      {fifo, kRegistryNotRegular},
      {"/dev/zero", kRegistryNotRegular},
      {folder / "", kRegistryIsFolder},
      {large, kRegistryTooLarge},
  };
  for (const auto& c : cases) {
    try {
      PosixRegistryKey::OpenLocalMachine(c.path, "Software\\Quorvane\\Veldrake", KeyAccess::kRead);
      ADD_FAILURE() << c.path;
    } catch (const Exception& failure) {
      // Format is the message before the path is filled in, so it can be compared with the
      // constant itself.
      EXPECT_EQ(failure.Format(), c.message);
      EXPECT_EQ(failure.Argument(), c.path);
    }
  }
}

TEST(PosixRegistryKeyTest, AFileUpToTheLimitIsRead) {
  TestFolder folder;
  // The semicolon starts a comment line, which the dashes then fill up to exactly the limit, so
  // the content still parses.
  std::string content = std::string(kRegistry) + ";";
  content.resize(kRegistryFileLimit, '-');
  const std::string file = folder.Write("registry.reg", content);
  EXPECT_TRUE(PosixRegistryKey::OpenLocalMachine(file, "Software\\Quorvane\\Veldrake", KeyAccess::kRead));
}

TEST(PosixRegistryKeyTest, RegistryFilePathComesFromTheEnvironmentElseTheDefault) {
  const std::string variable(kRegistryFileVariable);
  ::setenv(variable.c_str(), "/some/where.reg", 1);
  EXPECT_EQ(RegistryFilePath(), "/some/where.reg");
  ::setenv(variable.c_str(), "", 1);
  // A variable that is set but empty counts as not set.
  EXPECT_EQ(RegistryFilePath(), kDefaultRegistryFile);
  ::unsetenv(variable.c_str());
  EXPECT_EQ(RegistryFilePath(), kDefaultRegistryFile);
}

}  // namespace
}  // namespace lintark
