/*
 * Implements a stream over a growable string with a signed position that seeks leave unchecked, so
 * Read and Write test it themselves, and a helper that drains any stream.
 */
#include "base/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace lintark {

std::int32_t TMemoryStream::Read(void* destination, std::int32_t count) {
  const auto size = static_cast<std::int64_t>(data_.size());
  if (count <= 0 || position_ < 0 || position_ >= size) return 0;
  // With 10 bytes, position 8 and count 5, this delivers 2.
  const auto delivered = static_cast<std::int32_t>(std::min<std::int64_t>(count, size - position_));
  std::memcpy(destination, data_.data() + position_, static_cast<std::size_t>(delivered));
  position_ += delivered;
  return delivered;
}

std::int32_t TMemoryStream::Write(const void* source, std::int32_t count) {
  if (count <= 0 || position_ < 0) return 0;
  const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  // Writing 2 bytes at position 5 of 3 resizes to 7, leaving bytes 3 and 4 zero; a write inside
  // the data overwrites without shrinking it.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, source, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

void TMemoryStream::SeekRelative(std::int64_t offset) { position_ += offset; }

std::string ReadToEnd(TStream& input) {
  constexpr std::int32_t kBlockSize = 64 * 1024;
  std::string bytes;
  std::string block(kBlockSize, '\0');
  // A short read does not end the loop, only one that delivers nothing.
  for (std::int32_t got; (got = input.Read(block.data(), kBlockSize)) > 0;) {
    bytes.append(block, 0, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace lintark
