/*
 * Gathers output in a buffer with spare room behind its block, so that a piece may run past the
 * block's end and the overhang moves to the front once the block is written.
 */
#include "formconv/filer.h"

#include <algorithm>

#include "base/exceptions.h"

namespace lintark {

TFiler::TFiler(TStream& stream, std::int32_t buffer_size, std::int32_t spare)
    : stream_(stream),
      buffer_(new unsigned char[static_cast<std::size_t>(buffer_size) + static_cast<std::size_t>(spare)]),
      buffer_size_(buffer_size) {}

TWriter::TWriter(TStream& stream, std::int32_t buffer_size)
    : TFiler(stream, buffer_size, kRoomSize),
      start_(reinterpret_cast<char*>(buffer_.get())),
      block_end_(start_ + buffer_size),
      next_(start_) {
  stream_.HoldWrites();
}

void TWriter::HandOverBlock() {
  if (stream_.Write(start_, buffer_size_) != buffer_size_) {
    Raise<EWriteError>(kStreamWriteError);
  }
  const std::size_t beyond = static_cast<std::size_t>(next_ - block_end_);
  // An overhang longer than the block makes the two ranges overlap, hence memmove.
  std::memmove(start_, block_end_, beyond);
  next_ = start_ + beyond;
}

void TWriter::AppendBytesInPieces(const char* bytes, std::int32_t count) {
  while (count > 0) {
    const std::int32_t piece = std::min(count, kRoomSize);
    // No piece exceeds the room, so AppendBytes does not call back here: 10000 bytes go as 4096,
    // 4096 and 1808.
    AppendBytes(bytes, piece);
    bytes += piece;
    count -= piece;
  }
}

// Full blocks leave first, so the last write is shorter than a block.
void TWriter::FlushOutput() {
  while (next_ >= block_end_) HandOverBlock();
  const auto queued = static_cast<std::int32_t>(next_ - start_);
  if (queued > 0 && stream_.Write(start_, queued) != queued) {
    Raise<EWriteError>(kStreamWriteError);
  }
  next_ = start_;
  if (!stream_.Flush()) Raise<EWriteError>(kStreamWriteError);
}

}  // namespace lintark
