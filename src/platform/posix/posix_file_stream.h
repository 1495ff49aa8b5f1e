// PosixFileStream: a TStream over a file descriptor, opened in the two ways the run opens its
// files.
// Reads and writes go on after an interrupted call and after a short transfer, so a stream
// delivers fewer bytes than asked only at the end of the data or after an error.
#ifndef LINTARK_PLATFORM_POSIX_POSIX_FILE_STREAM_H_
#define LINTARK_PLATFORM_POSIX_POSIX_FILE_STREAM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"

namespace lintark {

class PosixFileStream : public TStream {
 public:
  /// Opens an existing file, not a folder, for reading; null when it cannot be opened, with
  /// errno telling why.
  static std::unique_ptr<PosixFileStream> OpenForReading(const std::string& path);
  /// Opens a file, pipe or device, not a folder, for reading; null when it cannot be opened,
  /// with errno telling why.
  static std::unique_ptr<PosixFileStream> OpenForInput(const std::string& path);
  /// Creates or empties a file for writing with mode 0600, refusing a symbolic link in its
  /// place (the folder may be writable by others); null when that fails, with errno telling
  /// why.
  static std::unique_ptr<PosixFileStream> Create(const std::string& path);

  /// Wraps `fd`; the stream closes it when destroyed if it `owns_descriptor`.
  PosixFileStream(int fd, bool owns_descriptor) : fd_(fd), owns_descriptor_(owns_descriptor) {}
  ~PosixFileStream() override;

  std::int32_t Read(void* destination, std::int32_t count) override;
  std::int32_t Write(const void* source, std::int32_t count) override;
  void SeekRelative(std::int64_t offset) override;

  /// True for a regular file; a pipe, a terminal or a device only reads on.
  bool IsSeekable() const;

 private:
  int fd_;
  bool owns_descriptor_;
};

/// Writes all of `size` bytes to `fd`; returns how many it took before an error stopped it.
std::int64_t WriteAll(int fd, const void* source, std::int64_t size);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_POSIX_FILE_STREAM_H_
