#include "driver/files.h"

#include "base/exceptions.h"

namespace lintark {

std::unique_ptr<TStream> OpenFormFileOrRaise(Platform& platform, const std::string& path) {
  std::unique_ptr<TStream> stream = platform.OpenFormFile(path);
  if (!stream) Raise<EFOpenError>(kCannotOpenFile, path);
  return stream;
}

std::unique_ptr<TStream> CreateTextFileOrRaise(Platform& platform, const std::string& path) {
  std::unique_ptr<TStream> stream = platform.CreateTextFile(path);
  if (!stream) Raise<EFCreateError>(kCannotCreateFile, path);
  return stream;
}

}  // namespace lintark
