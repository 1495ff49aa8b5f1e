#include "driver/replacement_file.h"

#include <utility>

#include "base/exceptions.h"
#include "driver/files.h"

namespace lintark {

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
  in_place_ = true;
}

}  // namespace lintark
