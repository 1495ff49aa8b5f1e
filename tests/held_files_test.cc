/*
 * Checks the clean-up of text files on real signals and the locking of a text file against real
 * processes, each inside a TestFolder. Work that has to die by a signal or look in from outside
 * runs in a forked child, and the parent waits for it before it judges the wait status and what is
 * left on disk.
 */
#include "platform/posix/held_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/posix/posix_file_stream.h"
#include "posix_test_folder.h"

namespace lintark {
namespace {

TEST(HeldFilesTest, AnInterruptRemovesTheTextFilesAndEndsByTheSameSignal) {
  TestFolder folder;
  const std::string stranger = folder.Write("Other.~fm", "not the run's");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    const std::string first = folder / "First.~fm";
    const std::string second = folder / "Second.~fm";
    // The signal is meant to kill, so a child takes it and the test program lives on to check.
    // Should the signal not end the child, its exit with 0 makes WIFSIGNALED false.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RemoveHeldTextFilesOnInterrupt();
      RemoveFolderOnInterrupt(folder / "run's folder");
      ::mkdir((folder / "run's folder").c_str(), 0700);
      // The first stream is still open when the signal comes, while the second, an unnamed
      // temporary, is destroyed at the end of its statement. Both files have to go.
      const std::unique_ptr<TStream> open_one = PosixFileStream::Create(first);
      PosixFileStream::Create(second);
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_NE(::access(first.c_str(), F_OK), 0) << signal;
    EXPECT_NE(::access(second.c_str(), F_OK), 0) << signal;
    EXPECT_NE(::access((folder / "run's folder").c_str(), F_OK), 0) << "the empty folder";
    EXPECT_EQ(ReadFile(stranger), "not the run's");
  }
}

// A text file is made under a name of its own and only then published: nothing but the text
// file is left in the folder, and it is locked against any other open of it.
TEST(HeldFilesTest, ATextFileAppearsOnlyLockedAndAloneInItsFolder) {
  TestFolder folder;
  const std::string text = folder / "Main.~fm";
  {
    const std::unique_ptr<TStream> stream = PosixFileStream::Create(text);
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "")) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Main.~fm"});
    struct stat status;
    ASSERT_EQ(::stat(text.c_str(), &status), 0);
    // The listing shows only this folder; a link count of 1 rules out a second name elsewhere too.
    EXPECT_EQ(status.st_nlink, 1u);
    // A flock belongs to the open file description, so the child opens the path anew. Through the
    // inherited descriptor it would share the parent's lock and meet no conflict.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(text.c_str(), O_RDONLY);
      ::_exit(::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int exit_status = 0;
    ASSERT_EQ(::waitpid(child, &exit_status, 0), child);
    EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0)
        << "the text file is not locked";
  }
  ::unlink(text.c_str());
  ReleaseTextFile(text);
}

}  // namespace
}  // namespace lintark
