#include "platform/posix/posix_file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

PosixFileStream::PosixFileStream(int fd, FileIdentity read_file)
    : fd_(fd), owns_descriptor_(true), read_file_(read_file) {
  BeginReading(read_file);
}

PosixFileStream::~PosixFileStream() {
  if (read_file_) EndReading(*read_file_);
  if (owns_descriptor_) ::close(fd_);
}

std::int32_t PosixFileStream::Read(void* destination, std::int32_t count) {
  auto* bytes = static_cast<unsigned char*>(destination);
  std::int32_t delivered = 0;
  while (delivered < count) {
    const ssize_t got = ::read(fd_, bytes + delivered, static_cast<size_t>(count - delivered));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of data, or an error: what was delivered stands
    delivered += static_cast<std::int32_t>(got);
  }
  return delivered;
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

std::int32_t PosixFileStream::Write(const void* source, std::int32_t count) {
  if (count <= 0) return 0;
  return static_cast<std::int32_t>(WriteAll(fd_, source, count));
}

void PosixFileStream::SeekRelative(std::int64_t offset) {
  ::lseek(fd_, static_cast<off_t>(offset), SEEK_CUR);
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
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A file this call creates needs no checks; one that is there already is opened as it is.
  bool created = true;
  int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(path.c_str(), kFlags);
  }
  if (fd < 0) return nullptr;
  struct stat status;
  if (::fstat(fd, &status) != 0) return CloseRefusing(fd, errno);
  if (!created) {
    if (const int refusal = RefusalOfExistingTextFile(status)) return CloseRefusing(fd, refusal);
  }
  const FileIdentity file = IdentityOf(status);
  if (!IsHeldTextFile(file) && !Lock(fd, LOCK_EX)) return CloseRefusing(fd, EWOULDBLOCK);
  // Only now, with the file checked and locked, is it emptied, and only when it holds
  // anything: a file system may write a truncated file out as soon as it is closed (ext4 does),
  // which made each text file of a comparison run cost 1.1 ms instead of 0.25 ms.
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
