/*
 * Checks PrivateTemporaryFolder against whatever may already hold the name it wants in a shared
 * folder. Each case arranges that name, makes the call, and then looks at the result's path, type,
 * mode and owner. The user's own folder is taken over and closed to others; for anything else a
 * new folder with a longer name is made and the holder of the plain name stays as it was.
 */
#include "platform/posix/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "posix_test_folder.h"

namespace lintark {
namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

struct TakenNameCase {
  const char* what;
  std::function<void(const std::string& name, const TestFolder& shared)> arrange;
  bool reused;  // the folder of the plain name is the result
  bool needs_root;
};

// Uses lstat, so a link reports its own mode and not its target's; 0 means that nothing is there.
mode_t ModeOf(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

TEST(PrivateFolderTest, TheUsersOwnFolderIsMadeOrReusedAndAnythingElseIsLeftAlone) {
  const uid_t user = ::geteuid();
  // The umask cuts the mode given to mkdir, so the open folder gets its 0777 from chmod.
  const TakenNameCase cases[] = {
      {"nothing there", [](const std::string&, const TestFolder&) {}, true, false},
      {"the user's folder, open to all",
       [](const std::string& name, const TestFolder&) {
         ::mkdir(name.c_str(), 0777);
         ::chmod(name.c_str(), 0777);
       },
       true, false},
      {"a link to the user's folder",
       [](const std::string& name, const TestFolder& shared) {
         ::mkdir((shared / "elsewhere").c_str(), 0700);
         ::symlink((shared / "elsewhere").c_str(), name.c_str());
       },
       false, false},
      {"a file",
       [](const std::string& name, const TestFolder&) { std::ofstream(name) << "x"; },
       false, false},
      {"another user's folder",
       [](const std::string& name, const TestFolder&) {
         ::mkdir(name.c_str(), 0777);
         ::chown(name.c_str(), kOtherUser, kOtherUser);
       },
       false, true},
  };
  for (const TakenNameCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && user != 0) continue;  // only root can give a folder away
    TestFolder shared;
    // The plain name, such as lintark-1000 for user 1000.
    const std::string name = shared / ("lintark-" + std::to_string(user));
    c.arrange(name, shared);
    const mode_t mode_before = ModeOf(name);
    bool fresh = true;
    const std::string folder = PrivateTemporaryFolder(shared / "", user, &fresh);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(fresh, !c.reused) << "a folder made instead is the caller's to remove";
    ASSERT_EQ(folder.back(), '/');
    if (c.reused) {
      EXPECT_EQ(folder, name + "/");
    } else {
      // The dot shows that a suffix was added to the plain name.
      EXPECT_EQ(folder.substr(0, name.size() + 1), name + ".");
      EXPECT_EQ(ModeOf(name), mode_before) << "what held the name was changed";
    }
    struct stat status;
    // The closing slash is cut off because with it lstat would follow a link.
    ASSERT_EQ(::lstat(folder.substr(0, folder.size() - 1).c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask also takes in the set-id and sticky bits, so none of them may be set.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, user);
  }
}

TEST(PrivateFolderTest, NoFolderWhereNoneCanBeMade) {
  TestFolder shared;
  EXPECT_EQ(PrivateTemporaryFolder(shared / "missing", ::geteuid()), "");
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace lintark
