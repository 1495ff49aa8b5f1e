#include "platform/posix/held_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/posix_file_stream.h"
#include "posix_test_folder.h"

namespace lintark {
namespace {

TEST(HeldFilesTest, AnInterruptRemovesTheTextFilesAndEndsByTheSameSignal) {
  TestFolder folder;
  const std::string stranger = folder.Write("Other.~fm", "not the run's");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string first = folder / "First.~fm";
    const std::string second = folder / "Second.~fm";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RemoveHeldTextFilesOnInterrupt();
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
    EXPECT_EQ(ReadFile(stranger), "not the run's");
  }
}

}  // namespace
}  // namespace lintark
