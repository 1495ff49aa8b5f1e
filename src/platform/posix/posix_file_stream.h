// PosixFileStream: a TStream over a file descriptor, opened in the two ways the run opens its
// files, with the guarantees the Windows program's share modes give: a form file is read under
// a shared lock, a text file is written under an exclusive one (see held_files.h), and no open
// waits: a pipe, socket or device is refused at once instead of blocking the run.
// Reads and writes go on after an interrupted call and after a short transfer, so a stream
// delivers fewer bytes than asked only at the end of the data or after an error. The system is
// asked for blocks of 64 KiB (see block_stream.h).
#ifndef LINTARK_PLATFORM_POSIX_POSIX_FILE_STREAM_H_
#define LINTARK_PLATFORM_POSIX_POSIX_FILE_STREAM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/block_stream.h"
#include "platform/posix/held_files.h"

namespace lintark {

class PosixFileStream : public BlockStream {
 public:
  /// Opens an existing regular file for reading and holds it with a shared lock while the
  /// stream lives. Null, with errno telling why, when it cannot be opened, is a folder
  /// (EISDIR), is no regular file (EINVAL), or another run holds it locked exclusively, that is
  /// writes it or shows it as a text file (EWOULDBLOCK).
  static std::unique_ptr<PosixFileStream> OpenForReading(const std::string& path);
  /// Opens a file, pipe or device, not a folder, for reading, and may wait for a pipe's
  /// writer as any reader does; null when it cannot be opened, with errno telling why.
  static std::unique_ptr<PosixFileStream> OpenForInput(const std::string& path);
  /// Creates a text file with mode 0600, or empties and reuses the one at the path, which
  /// stays locked exclusively until it is deleted (see held_files.h). A new file is locked
  /// under a name of its own before it gets `path`; a file found there counts only when, once
  /// locked, the path still names it. It is opened without truncation and emptied only when
  /// it passes every check; a refused file is left as it was, and the result is null with
  /// errno telling why: a symbolic link (ELOOP), a folder (EISDIR), no regular file (EINVAL or
  /// ENXIO), another user's file or one with further hard links (EPERM), a file this process
  /// is reading as a form file (EBUSY), or one another run holds locked or keeps replacing
  /// (EWOULDBLOCK).
  static std::unique_ptr<PosixFileStream> Create(const std::string& path);

  /// Wraps `fd`; the stream closes it when destroyed if it `owns_descriptor`.
  PosixFileStream(int fd, bool owns_descriptor)
      : BlockStream(true), fd_(fd), owns_descriptor_(owns_descriptor) {}
  /// Settles the stream (the descriptor then stands where the reading stopped), then closes
  /// the descriptor if it owns it.
  ~PosixFileStream() override;

  /// True for a regular file; a pipe, a terminal or a device only reads on.
  bool IsSeekable() const;

  std::string FailureReason() const override;

 private:
  /// Owns `fd`, which reads the form file `read_file`, noted as being read while it lives.
  PosixFileStream(int fd, FileIdentity read_file);

  std::int32_t SystemRead(void* destination, std::int32_t count) override;
  std::int32_t SystemWrite(const void* source, std::int32_t count) override;
  bool SystemSeek(std::int64_t offset) override;

  int fd_;
  bool owns_descriptor_;
  int write_error_ = 0;  // errno of the last write that stopped short
  std::optional<FileIdentity> read_file_;  // the form file this stream reads
};

/// Writes all of `size` bytes to `fd`; returns how many it took before an error stopped it.
std::int64_t WriteAll(int fd, const void* source, std::int64_t size);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_POSIX_FILE_STREAM_H_
