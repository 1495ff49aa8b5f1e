// A library the end-to-end tests put before the C library (LD_PRELOAD) to widen the windows of
// a race on purpose: flock() waits a random time of up to $LINTARK_TEST_FLOCK_DELAY_US
// microseconds first, and a write() to a descriptor other than 0 to 2 waits
// $LINTARK_TEST_WRITE_DELAY_US. With $LINTARK_TEST_NO_LINKS set, link() and renameat2() fail as
// on a file system that has neither (EPERM, EINVAL). Without those variables every call goes
// straight through.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

long DelayFrom(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

void SleepMicroseconds(long microseconds) {
  if (microseconds <= 0) return;
  timespec pause{microseconds / 1000000, (microseconds % 1000000) * 1000};
  nanosleep(&pause, nullptr);
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int flock(int fd, int operation) {
  static const auto next = Next<int (*)(int, int)>("flock");
  static const long longest = DelayFrom("LINTARK_TEST_FLOCK_DELAY_US");
  static unsigned seed = static_cast<unsigned>(getpid());
  if (longest > 0) SleepMicroseconds(static_cast<long>(rand_r(&seed) % (longest + 1)));
  return next(fd, operation);
}

extern "C" int link(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  if (std::getenv("LINTARK_TEST_NO_LINKS") != nullptr) {
    errno = EPERM;
    return -1;
  }
  return next(from, to);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) {
  static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (std::getenv("LINTARK_TEST_NO_LINKS") != nullptr) {
    errno = EINVAL;
    return -1;
  }
  return next(from_folder, from, to_folder, to, flags);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static const long delay = DelayFrom("LINTARK_TEST_WRITE_DELAY_US");
  if (fd > 2) SleepMicroseconds(delay);
  return next(fd, data, size);
}
