#include "base/block_stream.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace lintark {

std::int32_t BlockStream::Read(void* destination, std::int32_t count) {
  if (count <= 0) return 0;
  if (gathered_ > 0) HandOverGathered();
  auto* bytes = static_cast<unsigned char*>(destination);
  std::int32_t delivered = 0;
  bool asked = false;
  while (delivered < count) {
    if (ReadAhead() > 0) {
      const std::int32_t n = std::min(ReadAhead(), count - delivered);
      std::memcpy(bytes + delivered, read_block_.get() + read_pos_, static_cast<std::size_t>(n));
      read_pos_ += n;
      delivered += n;
      continue;
    }
    if (asked && !fill_reads_) break;
    asked = true;
    const std::int32_t wanted = count - delivered;
    if (count >= kSystemBlockSize) {
      // A request of a whole block or more goes straight into the caller's storage, the rest of
      // one that the block read ahead began too: read through a block, the rest would leave a
      // block read ahead that the next such request begins with again, so that every byte was
      // copied once more (a binary form behind its resource header). The block read before no
      // longer lies just before the system's position.
      read_pos_ = read_end_ = 0;
      const std::int32_t got = SystemRead(bytes + delivered, wanted);
      if (got <= 0) break;
      delivered += got;
      continue;
    }
    if (!read_block_) read_block_ = std::make_unique_for_overwrite<unsigned char[]>(kSystemBlockSize);
    read_pos_ = 0;
    read_end_ = std::max<std::int32_t>(SystemRead(read_block_.get(), kSystemBlockSize), 0);
    if (read_end_ == 0) break;
  }
  return delivered;
}

std::int32_t BlockStream::Write(const void* source, std::int32_t count) {
  if (count <= 0) return 0;
  // What is written may change the bytes of the block read ahead.
  if (read_end_ > 0) ReturnReadAhead();
  if (!holding_) return SystemWrite(source, count);
  if (failed_) return 0;
  if (gathered_ > 0 && gathered_ + count > kSystemBlockSize && !HandOverGathered()) return 0;
  if (count >= kSystemBlockSize) {
    const std::int32_t taken = SystemWrite(source, count);
    failed_ = taken != count;
    return failed_ ? 0 : count;
  }
  std::memcpy(write_block_.get() + gathered_, source, static_cast<std::size_t>(count));
  gathered_ += count;
  return count;
}

void BlockStream::SeekRelative(std::int64_t offset) {
  if (offset == 0) return;  // the reader gives back nothing when it used its whole buffer
  if (gathered_ > 0) HandOverGathered();
  const std::int64_t target = read_pos_ + offset;
  // The whole block read ahead still holds the file's bytes before the system's position.
  if (read_end_ > 0 && target >= 0 && target <= read_end_) {
    read_pos_ = static_cast<std::int32_t>(target);
    return;
  }
  // The system stands behind the bytes read ahead.
  if (SystemSeek(offset - ReadAhead())) read_pos_ = read_end_ = 0;
}

void BlockStream::HoldWrites() {
  if (!write_block_) write_block_ = std::make_unique_for_overwrite<unsigned char[]>(kSystemBlockSize);
  holding_ = true;
}

bool BlockStream::Flush() {
  if (gathered_ > 0) HandOverGathered();
  const bool complete = !failed_;
  holding_ = false;
  failed_ = false;
  return complete;
}

void BlockStream::Settle() {
  if (gathered_ > 0) HandOverGathered();
  ReturnReadAhead();
}

void BlockStream::ReturnReadAhead() {
  if (ReadAhead() > 0) SystemSeek(-static_cast<std::int64_t>(ReadAhead()));
  read_pos_ = read_end_ = 0;
}

bool BlockStream::HandOverGathered() {
  assert(gathered_ > 0);
  const std::int32_t gathered = gathered_;
  gathered_ = 0;
  if (!failed_ && SystemWrite(write_block_.get(), gathered) != gathered) failed_ = true;
  return !failed_;
}

}  // namespace lintark
