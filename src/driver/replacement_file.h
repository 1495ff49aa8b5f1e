// A file that takes another file's place only when it is complete: it is written under a name
// of its own beside that file and renamed over it in one step, so a failure or an interruption
// leaves the old file as it was and never a half-written one. The binary mode, the text mode's
// output file and the batch conversion all write this way.
#ifndef LINTARK_DRIVER_REPLACEMENT_FILE_H_
#define LINTARK_DRIVER_REPLACEMENT_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "platform/platform.h"

namespace lintark {

/// The output operand that stands for standard output.
inline constexpr std::string_view kStandardOutputOperand = "-";

class ReplacementFile {
 public:
  /// Creates the new file beside `path`; raises EFCreateError with `path` when that fails.
  ReplacementFile(Platform& platform, std::string path);
  /// Deletes the new file unless it has been put in place.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// The new file's stream, open until Close or PutInPlace.
  TStream& Stream() { return *stream_; }
  /// The new file's own name, beside `path`.
  const std::string& TemporaryPath() const { return temporary_path_; }
  /// Closes the new file's stream, so it can be read back.
  void Close() { stream_.reset(); }
  /// Closes the new file and renames it over `path`; raises EFCreateError with `path` when the
  /// rename fails. Windows replaces no open file: whatever reads `path` must be closed first.
  void PutInPlace();

 private:
  Platform& platform_;
  std::string path_;
  std::string temporary_path_;
  std::unique_ptr<TStream> stream_;
  bool in_place_ = false;
};

/// Writes `bytes` on standard output for kStandardOutputOperand, else as the new file that
/// takes the place of `path` once complete; raises EFCreateError with `path` when a write or
/// the rename fails.
void WriteOutputFile(Platform& platform, const std::string& path, std::string_view bytes);

}  // namespace lintark

#endif  // LINTARK_DRIVER_REPLACEMENT_FILE_H_
