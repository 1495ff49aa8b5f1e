// GoogleTest as the Windows test programs build it (its own hook for settings of a build).
// The programs run one test a process under Wine, where a thread that is still starting while
// its process ends can crash the process after the test has passed. Thread-safe, GoogleTest
// starts a thread with a test's first SCOPED_TRACE or reported failure, one that watches the
// test's thread for its end; the tests run on one thread, so GoogleTest is built without it.
#ifndef LINTARK_TESTS_GTEST_CUSTOM_GTEST_PORT_H_
#define LINTARK_TESTS_GTEST_CUSTOM_GTEST_PORT_H_

#define GTEST_IS_THREADSAFE 0

namespace testing::internal {

// Owns a Windows handle and closes it. The Windows death tests keep their handles in one, and
// GoogleTest declares it only when it is thread-safe; auto_handle.cc defines it.
class AutoHandle {
 public:
  typedef void* Handle;  // HANDLE, without <windows.h> in every test
  AutoHandle();
  explicit AutoHandle(Handle handle);
  ~AutoHandle();

  Handle Get() const;
  void Reset();
  void Reset(Handle handle);

  AutoHandle(const AutoHandle&) = delete;
  AutoHandle& operator=(const AutoHandle&) = delete;

 private:
  bool IsCloseable() const;

  Handle handle_;
};

}  // namespace testing::internal

#endif  // LINTARK_TESTS_GTEST_CUSTOM_GTEST_PORT_H_
