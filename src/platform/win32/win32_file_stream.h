// Win32FileStream: a TStream over a Windows file handle, opened in the two ways the run opens
// its files, or over a standard handle. The handle is asked for blocks of 64 KiB (see
// block_stream.h); a read asks it at most once, as one ReadFile call does.
#ifndef LINTARK_PLATFORM_WIN32_WIN32_FILE_STREAM_H_
#define LINTARK_PLATFORM_WIN32_WIN32_FILE_STREAM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/block_stream.h"

namespace lintark {

class Win32FileStream : public BlockStream {
 public:
  /// Opens an existing file for reading, shared for reading and writing; null when it cannot
  /// be opened, with GetLastError telling why.
  static std::unique_ptr<Win32FileStream> OpenForReading(const std::string& path);
  /// Creates the file or empties an existing one, for reading and writing, shared with nobody;
  /// null when that fails, with GetLastError telling why.
  static std::unique_ptr<Win32FileStream> Create(const std::string& path);

  /// A stream over a handle the stream owns when `owned`: it closes it when destroyed.
  /// `handle` is a Windows HANDLE.
  Win32FileStream(void* handle, bool owned) : BlockStream(false), handle_(handle), owned_(owned) {}
  /// Settles the stream (the handle then stands where the reading stopped), then closes the
  /// handle if the stream owns it.
  ~Win32FileStream() override;

  /// True for a file on disk; a pipe, a console or a device only reads on.
  bool IsSeekable() const;

  std::string FailureReason() const override;

 private:
  std::int32_t SystemRead(void* destination, std::int32_t count) override;
  /// Hands the bytes to WriteFile until all are taken or a call fails.
  std::int32_t SystemWrite(const void* source, std::int32_t count) override;
  bool SystemSeek(std::int64_t offset) override;

  void* handle_;
  bool owned_;
  unsigned long write_error_ = 0;  // GetLastError of the last write that stopped short
};

/// The system's text for an error code (a GetLastError value) in the ANSI code page, without
/// the line end and period it closes with; the code in decimal when the system has no text.
std::string SystemMessage(unsigned long code);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_WIN32_WIN32_FILE_STREAM_H_
