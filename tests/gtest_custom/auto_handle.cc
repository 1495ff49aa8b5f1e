// The handle owner that the Windows death tests of a GoogleTest without threads use.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace testing::internal {

AutoHandle::AutoHandle() : handle_(INVALID_HANDLE_VALUE) {}

AutoHandle::AutoHandle(Handle handle) : handle_(handle) {}

AutoHandle::~AutoHandle() { Reset(); }

AutoHandle::Handle AutoHandle::Get() const { return handle_; }

void AutoHandle::Reset() { Reset(INVALID_HANDLE_VALUE); }

void AutoHandle::Reset(Handle handle) {
  if (handle_ == handle) {
    GTEST_CHECK_(!IsCloseable()) << "a handle is given to the owner that holds it already";
    return;
  }
  if (IsCloseable()) CloseHandle(handle_);
  handle_ = handle;
}

// Windows marks a missing handle with either value, by function.
bool AutoHandle::IsCloseable() const {
  return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE;
}

}  // namespace testing::internal
