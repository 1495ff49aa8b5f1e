#include "platform/posix/posix_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lintark {

PosixFileStream::~PosixFileStream() {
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
  return OpenForInput(path);
}

std::unique_ptr<PosixFileStream> PosixFileStream::OpenForInput(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // A folder opens for reading here but not on Windows, and reading it only fails later.
  struct stat status;
  const bool known = ::fstat(fd, &status) == 0;
  if (!known || S_ISDIR(status.st_mode)) {
    const int reason = known ? EISDIR : errno;
    ::close(fd);
    errno = reason;
    return nullptr;
  }
  return std::make_unique<PosixFileStream>(fd, true);
}

std::unique_ptr<PosixFileStream> PosixFileStream::Create(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFileStream>(fd, true);
}

}  // namespace lintark
