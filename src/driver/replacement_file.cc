/*
 * Writes bytes to a new file beside the target and renames it over the target at the end, or sends
 * them straight to standard output. WriteOutputFile shows the order needed: construct, write to
 * the stream, then PutInPlace. An exception before that last step runs the destructor, which
 * closes and deletes the new file.
 */
#include "driver/replacement_file.h"

#include <algorithm>
#include <utility>

#include "base/exceptions.h"
#include "driver/files.h"

namespace lintark {
namespace {

constexpr std::int32_t kWriteBlockSize = 64 * 1024;

void WriteAllOrRaise(TStream& output, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    // At most 64 KiB go out at a time: 150000 bytes leave as 65536, 65536 and 18928.
    const auto piece =
        static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), kWriteBlockSize));
    if (output.Write(bytes.data(), piece) != piece) {
      // Raised and caught at once, so that the stream's own reason can be added before the failure
      // travels on.
      try {
        Raise<EFCreateError>(kCannotCreateFile, path);
      } catch (EFCreateError& failure) {
        failure.SetReason(output.FailureReason());
        throw;
      }
    }
    bytes.remove_prefix(static_cast<std::size_t>(piece));
  }
}

}  // namespace

ReplacementFile::ReplacementFile(Platform& platform, std::string path)
    : platform_(platform), path_(std::move(path)) {
  stream_ = CreateFileBesideOrRaise(platform_, path_, temporary_path_);
}

ReplacementFile::~ReplacementFile() {
  if (in_place_) return;
  stream_.reset();
  platform_.DeleteFile(temporary_path_);
}

void ReplacementFile::PutInPlace() {
  stream_.reset();
  if (!platform_.RenameReplacing(temporary_path_, path_)) {
    Raise<EFCreateError>(kCannotCreateFile, path_);
  }
  // Set only after the rename, so a failed one still has the destructor delete the new file.
  in_place_ = true;
}

void WriteOutputFile(Platform& platform, const std::string& path, std::string_view bytes) {
  if (path == kStandardOutputOperand) {
    WriteAllOrRaise(platform.StandardOutput(), bytes, path);
    return;
  }
  ReplacementFile output(platform, path);
  WriteAllOrRaise(output.Stream(), bytes, path);
  output.PutInPlace();
}

}  // namespace lintark
