#include "driver/files.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "driver/command_line.h"
#include "formconv/binary_reader.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

constexpr std::int32_t kCopyBlockSize = 64 * 1024;
// What is read of a pipe or device before it is judged: more than a resource header and a text
// form's heading take.
constexpr std::int32_t kFirstBlockSize = 4096;
constexpr std::string_view kResourceHeaderStart("\xFF\x0A\x00", 3);
constexpr std::size_t kLongestHeadingWord = 9;  // "inherited"

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsLetter(char c) { return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z'; }

// True when the text form's heading may still follow: the block holds an optional byte order
// mark, blanks, and at its very end at most the letters of a word begun.
bool MayStillBeTextForm(std::string_view block) {
  if (block.starts_with(kUtf8ByteOrderMark)) block.remove_prefix(kUtf8ByteOrderMark.size());
  std::size_t letters = 0;
  while (letters < block.size() && letters <= kLongestHeadingWord &&
         IsLetter(block[block.size() - 1 - letters])) {
    ++letters;
  }
  if (letters > kLongestHeadingWord) return false;
  block.remove_suffix(letters);
  return std::all_of(block.begin(), block.end(), IsBlank);
}

// True when the first block of an input can begin a form: a resource header, a bare binary
// form stream or a text form.
bool CanBeginForm(std::string_view block) {
  for (const std::string_view start : {kResourceHeaderStart, kFormSignature}) {
    if (block.substr(0, start.size()) == start.substr(0, block.size())) return true;
  }
  TMemoryStream stream(block);
  return IsTextForm(stream) || MayStillBeTextForm(block);
}

// A copy of the input in memory. An input read for a form whose first block cannot begin one is
// not read on: the converter refuses it from that block as it would from the whole.
std::unique_ptr<TStream> ReadWhole(TStream& input, InputUse use, std::int64_t limit) {
  auto copy = std::make_unique<TMemoryStream>();
  std::vector<char> block(kCopyBlockSize);
  std::int32_t got = input.Read(block.data(), kFirstBlockSize);
  copy->Write(block.data(), got);
  std::int64_t size = got;
  if (got == kFirstBlockSize &&
      (use == InputUse::kAnyContent || CanBeginForm(std::string_view(block.data(), got)))) {
    while ((got = input.Read(block.data(), kCopyBlockSize)) > 0) {
      if (size + got > limit) Raise<EReadError>(kInputTooLong, std::to_string(limit));
      copy->Write(block.data(), got);
      size += got;
    }
  }
  copy->SeekRelative(-size);
  return copy;
}

}  // namespace

void RaiseIfNameOutsideCodePage(Platform& platform, const std::string& path) {
  const UnheldCharactersMarked marked = platform.CommandLineUnheldCharacters();
  if (marked.as_question.empty()) return;
  const std::optional<std::string> name =
      ArgumentOutsideCodePage(platform.Arguments(), marked, path);
  if (name) Raise<Exception>(kNameOutsideCodePage, *name);
}

std::unique_ptr<TStream> OpenFormFileOrRaise(Platform& platform, const std::string& path) {
  RaiseIfNameOutsideCodePage(platform, path);
  std::unique_ptr<TStream> stream = platform.OpenFormFile(path);
  if (!stream) Raise<EFOpenError>(kCannotOpenFile, path);
  return stream;
}

std::unique_ptr<TStream> OpenInputOrRaise(Platform& platform, const std::string& path,
                                          InputUse use, std::int64_t limit) {
  RaiseIfNameOutsideCodePage(platform, path);
  InputStream input =
      path == kStandardInputName ? platform.StandardInput() : platform.OpenInputFile(path);
  if (!input.stream) Raise<EFOpenError>(kCannotOpenFile, path);
  if (input.seekable) return std::move(input.stream);
  return ReadWhole(*input.stream, use, limit);
}

std::string ReadInputOrRaise(Platform& platform, const std::string& path) {
  return ReadToEnd(*OpenInputOrRaise(platform, path));
}

std::string ReadFileToReplaceOrRaise(Platform& platform, const std::string& path) {
  if (path == kStandardInputName) return ReadInputOrRaise(platform, path);
  return ReadToEnd(*OpenFormFileOrRaise(platform, path));
}

std::unique_ptr<TStream> CreateTextFileOrRaise(Platform& platform, const std::string& path) {
  RaiseIfNameOutsideCodePage(platform, path);
  std::unique_ptr<TStream> stream = platform.CreateTextFile(path);
  if (!stream) Raise<EFCreateError>(kCannotCreateFile, path);
  return stream;
}

std::unique_ptr<TStream> CreateFileBesideOrRaise(Platform& platform, const std::string& path,
                                                 std::string& created_path) {
  RaiseIfNameOutsideCodePage(platform, path);
  std::unique_ptr<TStream> stream = platform.CreateFileBeside(path, created_path);
  if (!stream) Raise<EFCreateError>(kCannotCreateFile, path);
  return stream;
}

}  // namespace lintark
