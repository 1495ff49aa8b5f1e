#include "platform/posix/posix_file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lintark {
namespace {

/// Why a file of this type cannot be read as a form file; 0 for a regular file. A pipe or
/// device would make the run wait or read without end.
int RefusalOfType(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return 0;
  return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

/// Why the file found at a text file's path cannot be emptied and written; 0 when it can. A
/// file of another user, or one linked elsewhere as well, could be read or be lost through its
/// other name; the form file being read would be lost itself.
int RefusalOfExistingTextFile(const struct stat& status) {
  if (const int refusal = RefusalOfType(status)) return refusal;
  if (status.st_uid != ::geteuid() || status.st_nlink > 1) return EPERM;
  if (IsBeingRead(IdentityOf(status))) return EBUSY;
  return 0;
}

/// Takes the flock() lock of `operation` without waiting. False only when another open file
/// holds a conflicting lock: a file system without locks is used unlocked, as before.
bool Lock(int fd, int operation) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK;
  }
  return true;
}

/// Reads and writes on the opened file wait again, as on any file.
bool EndNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::unique_ptr<PosixFileStream> CloseRefusing(int fd, int reason) {
  ::close(fd);
  errno = reason;
  return nullptr;
}

constexpr int kTextFileFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// How often Create starts again when the file at the path went away or was replaced while it
// was being opened and locked; another run is then busy with that name.
constexpr int kTextFileAttempts = 8;

/// -1, after closing `fd`, with errno `reason`.
int CloseFailing(int fd, int reason) {
  ::close(fd);
  errno = reason;
  return -1;
}

/// The folder part of `path`, its "/" included; empty for a name in the current folder.
std::string FolderPartOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Gives the file `unique` the name `path` as well, only when nothing has that name: a hard
/// link (the caller removes `unique`), else an exclusive rename where the file system has no
/// hard links. 0 when done, else the errno: EEXIST when the name is taken.
int PublishUnder(const std::string& unique, const std::string& path) {
  if (::link(unique.c_str(), path.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
#if defined(__linux__)
  if (::renameat2(AT_FDCWD, unique.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
#elif defined(__APPLE__)
  if (::renamex_np(unique.c_str(), path.c_str(), RENAME_EXCL) == 0) return 0;
#endif
  return errno;
}

/// A new text file at `path`, created and locked under a name of its own in the same folder
/// and only then put at `path`, so no other run ever finds it there unlocked. -1 with errno
/// EEXIST when a file is at `path` already, else with the failure's errno. Where the file
/// system can neither link nor rename exclusively, the file is created at `path` directly.
int CreateNewTextFile(const std::string& path) {
  std::string unique = FolderPartOf(path) + ".lintark-XXXXXX";
  const int fd = ::mkostemp(unique.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (!Lock(fd, LOCK_EX)) {
    ::unlink(unique.c_str());
    return CloseFailing(fd, EWOULDBLOCK);
  }
  const int published = PublishUnder(unique, path);
  ::unlink(unique.c_str());  // after a rename there is nothing left to remove
  if (published == 0) return fd;
  ::close(fd);
  if (published == EEXIST) {
    errno = EEXIST;
    return -1;
  }
  const int direct = ::open(path.c_str(), kTextFileFlags | O_CREAT | O_EXCL, 0600);
  if (direct < 0) return -1;
  return Lock(direct, LOCK_EX) ? direct : CloseFailing(direct, EWOULDBLOCK);
}

/// The text file already at `path`, checked and locked: -1 with errno telling why it is
/// refused, or with `again` set when the path no longer names the file that was locked (it
/// went away, or another file took its name), so that Create starts over.
int OpenExistingTextFile(const std::string& path, bool& again) {
  again = false;
  const int fd = ::open(path.c_str(), kTextFileFlags);
  if (fd < 0) {
    again = errno == ENOENT;
    return -1;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) return CloseFailing(fd, errno);
  if (const int refusal = RefusalOfExistingTextFile(status)) return CloseFailing(fd, refusal);
  const FileIdentity file = IdentityOf(status);
  if (!IsHeldTextFile(file) && !Lock(fd, LOCK_EX)) return CloseFailing(fd, EWOULDBLOCK);
  // The run that held the file may have deleted it just before the lock was taken: the lock
  // counts only while the path still names this file, and no other name does.
  struct stat now;
  if (::lstat(path.c_str(), &now) != 0 || IdentityOf(now) != file || now.st_nlink != 1) {
    again = true;
    return CloseFailing(fd, EWOULDBLOCK);
  }
  return fd;
}

}  // namespace

PosixFileStream::PosixFileStream(int fd, FileIdentity read_file)
    : BlockStream(true), fd_(fd), owns_descriptor_(true), read_file_(read_file) {
  BeginReading(read_file);
}

PosixFileStream::~PosixFileStream() {
  Settle();
  if (read_file_) EndReading(*read_file_);
  if (owns_descriptor_) ::close(fd_);
}

std::int32_t PosixFileStream::SystemRead(void* destination, std::int32_t count) {
  for (;;) {
    const ssize_t got = ::read(fd_, destination, static_cast<size_t>(count));
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? 0 : static_cast<std::int32_t>(got);  // 0: end of data, or an error
  }
}

std::int64_t WriteAll(int fd, const void* source, std::int64_t size) {
  const auto* bytes = static_cast<const unsigned char*>(source);
  std::int64_t taken = 0;
  while (taken < size) {
    const ssize_t put = ::write(fd, bytes + taken, static_cast<size_t>(size - taken));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    taken += put;
  }
  return taken;
}

std::int32_t PosixFileStream::SystemWrite(const void* source, std::int32_t count) {
  errno = 0;
  const auto taken = static_cast<std::int32_t>(WriteAll(fd_, source, count));
  if (taken < count) write_error_ = errno != 0 ? errno : ENOSPC;  // a write of 0 bytes: full
  return taken;
}

std::string PosixFileStream::FailureReason() const {
  return write_error_ == 0 ? std::string() : std::string(std::strerror(write_error_));
}

bool PosixFileStream::SystemSeek(std::int64_t offset) {
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_CUR) >= 0;
}

bool PosixFileStream::IsSeekable() const {
  struct stat status;
  return ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

std::unique_ptr<PosixFileStream> PosixFileStream::OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  const int refusal = ::fstat(fd, &status) != 0 ? errno : RefusalOfType(status);
  if (refusal != 0) return CloseRefusing(fd, refusal);
  const FileIdentity file = IdentityOf(status);
  // The text files this process holds are locked by itself; reading one is no conflict.
  if (!IsHeldTextFile(file) && !Lock(fd, LOCK_SH)) return CloseRefusing(fd, EWOULDBLOCK);
  if (!EndNonBlocking(fd)) return CloseRefusing(fd, errno);
  return std::unique_ptr<PosixFileStream>(new PosixFileStream(fd, file));
}

std::unique_ptr<PosixFileStream> PosixFileStream::OpenForInput(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // A folder opens for reading here but not on Windows, and reading it only fails later.
  struct stat status;
  const bool known = ::fstat(fd, &status) == 0;
  if (!known || S_ISDIR(status.st_mode)) return CloseRefusing(fd, known ? EISDIR : errno);
  return std::make_unique<PosixFileStream>(fd, true);
}

std::unique_ptr<PosixFileStream> PosixFileStream::Create(const std::string& path) {
  // A file made here is held (and so removed by an interrupt) before the interrupt can come.
  InterruptsBlocked blocked;
  bool created = false;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kTextFileAttempts; ++attempt) {
    // The file there is looked at first, so that a leftover text is reused where no new file
    // could be made (a folder the user may no longer write to).
    struct stat there;
    if (::lstat(path.c_str(), &there) != 0) {
      if (errno != ENOENT) return nullptr;
      fd = CreateNewTextFile(path);
      created = fd >= 0;
      if (fd < 0 && errno != EEXIST) return nullptr;
    } else {
      bool again = false;
      fd = OpenExistingTextFile(path, again);
      if (fd < 0 && !again) return nullptr;
    }
    if (fd < 0) errno = EWOULDBLOCK;  // the name is busy, should this be the last attempt
  }
  if (fd < 0) return nullptr;
  // Only now, with the file checked and locked, is it emptied, and only when it holds
  // anything: a file system may write a truncated file out as soon as it is closed (ext4 does),
  // which made each text file of a comparison run cost 1.1 ms instead of 0.25 ms.
  struct stat status;
  if (::fstat(fd, &status) != 0) return CloseRefusing(fd, errno);
  if ((status.st_size > 0 && ::ftruncate(fd, 0) != 0) || !EndNonBlocking(fd)) {
    return CloseRefusing(fd, errno);
  }
  // A file of the user's own that others may read becomes private, where the file system
  // keeps modes at all.
  if (!created && (status.st_mode & 077) != 0) (void)::fchmod(fd, 0600);
  HoldTextFile(path, fd);
  return std::make_unique<PosixFileStream>(fd, true);
}

}  // namespace lintark
