// ViewStream: a TStream that reads bytes held elsewhere, without a copy of them, and takes no
// writes; and DiscardingStream, which takes every write and keeps nothing. The tree reader
// reads whole form files held in memory through them.
#ifndef LINTARK_FORMTREE_VIEW_STREAM_H_
#define LINTARK_FORMTREE_VIEW_STREAM_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/stream.h"

namespace lintark {

class ViewStream : public TStream {
 public:
  /// Reads `bytes`, which must outlive the stream, from their start.
  explicit ViewStream(std::string_view bytes) : bytes_(bytes) {}

  /// Reads from the position as TStream::Read; nothing outside the bytes.
  std::int32_t Read(void* destination, std::int32_t count) override {
    if (count <= 0 || position_ < 0 || position_ >= static_cast<std::int64_t>(bytes_.size())) return 0;
    const auto n = static_cast<std::int32_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(bytes_.size()) - position_));
    std::memcpy(destination, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  /// Takes nothing.
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  void SeekRelative(std::int64_t offset) override { position_ += offset; }

  /// The position from the start of the bytes.
  std::int64_t Position() const { return position_; }

 private:
  std::string_view bytes_;
  std::int64_t position_ = 0;
};

class DiscardingStream : public TStream {
 public:
  /// Delivers nothing.
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  /// Takes all `count` bytes and keeps none.
  std::int32_t Write(const void*, std::int32_t count) override { return count; }
  void SeekRelative(std::int64_t) override {}
};

}  // namespace lintark

#endif  // LINTARK_FORMTREE_VIEW_STREAM_H_
