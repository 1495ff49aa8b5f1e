// Win32FileStream: a TStream over a Windows file handle, opened in the two ways the run opens
// its files, or over a standard handle. Reads, writes and seeks go straight to the handle,
// unbuffered.
#ifndef LINTARK_PLATFORM_WIN32_WIN32_FILE_STREAM_H_
#define LINTARK_PLATFORM_WIN32_WIN32_FILE_STREAM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"

namespace lintark {

class Win32FileStream : public TStream {
 public:
  /// Opens an existing file for reading, shared for reading and writing; null when it cannot
  /// be opened, with GetLastError telling why.
  static std::unique_ptr<Win32FileStream> OpenForReading(const std::string& path);
  /// Creates the file or empties an existing one, for reading and writing, shared with nobody;
  /// null when that fails, with GetLastError telling why.
  static std::unique_ptr<Win32FileStream> Create(const std::string& path);

  /// A stream over a handle the stream owns when `owned`: it closes it when destroyed.
  /// `handle` is a Windows HANDLE.
  Win32FileStream(void* handle, bool owned) : handle_(handle), owned_(owned) {}
  ~Win32FileStream() override;

  std::int32_t Read(void* destination, std::int32_t count) override;
  /// Hands the bytes to WriteFile until all are taken or a call fails.
  std::int32_t Write(const void* source, std::int32_t count) override;
  void SeekRelative(std::int64_t offset) override;

  /// True for a file on disk; a pipe, a console or a device only reads on.
  bool IsSeekable() const;

 private:
  void* handle_;
  bool owned_;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_WIN32_WIN32_FILE_STREAM_H_
