// The Windows test programs run under Wine, where a thread still starting while the process
// ends can crash the whole process after its test has passed. GoogleTest is built so that it
// starts no thread of its own; this shows it, with the features that used to start one.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <tlhelp32.h>

namespace lintark {
namespace {

int ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int threads = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++threads;
  }
  CloseHandle(snapshot);
  return threads;
}

TEST(Win32TestThreadsTest, GoogleTestStartsNoThreadOfItsOwn) {
  ASSERT_EQ(ThreadsOfThisProcess(), 1) << "before any thread-local state of GoogleTest";
  {
    SCOPED_TRACE("a trace keeps thread-local state");
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "reported", "reported");
  }
  EXPECT_EQ(ThreadsOfThisProcess(), 1);
}

}  // namespace
}  // namespace lintark
