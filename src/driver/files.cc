#include "driver/files.h"

#include <array>
#include <utility>

#include "base/exceptions.h"
#include "base/memory_stream.h"

namespace lintark {
namespace {

constexpr std::int32_t kCopyBlockSize = 64 * 1024;

std::unique_ptr<TStream> ReadWhole(TStream& input) {
  auto copy = std::make_unique<TMemoryStream>();
  std::array<char, kCopyBlockSize> block;
  std::int64_t size = 0;
  for (std::int32_t got; (got = input.Read(block.data(), kCopyBlockSize)) > 0; size += got) {
    copy->Write(block.data(), got);
  }
  copy->SeekRelative(-size);
  return copy;
}

}  // namespace

std::unique_ptr<TStream> OpenFormFileOrRaise(Platform& platform, const std::string& path) {
  std::unique_ptr<TStream> stream = platform.OpenFormFile(path);
  if (!stream) Raise<EFOpenError>(kCannotOpenFile, path);
  return stream;
}

std::unique_ptr<TStream> OpenInputOrRaise(Platform& platform, const std::string& path) {
  InputStream input =
      path == kStandardInputName ? platform.StandardInput() : platform.OpenInputFile(path);
  if (!input.stream) Raise<EFOpenError>(kCannotOpenFile, path);
  if (input.seekable) return std::move(input.stream);
  return ReadWhole(*input.stream);
}

std::unique_ptr<TStream> CreateTextFileOrRaise(Platform& platform, const std::string& path) {
  std::unique_ptr<TStream> stream = platform.CreateTextFile(path);
  if (!stream) Raise<EFCreateError>(kCannotCreateFile, path);
  return stream;
}

}  // namespace lintark
