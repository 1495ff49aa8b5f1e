// CountingStream: an input that tells how far it has been read, so a failure can say at which
// byte the converter stopped.
#ifndef LINTARK_DRIVER_COUNTING_STREAM_H_
#define LINTARK_DRIVER_COUNTING_STREAM_H_

#include <cstdint>

#include "base/stream.h"

namespace lintark {

// Passes reads and seeks on to the input and keeps `position` at the input's position. The
// reader moves back over what it buffered but did not use, so after a failure the position is
// where reading stopped.
class CountingStream : public TStream {
 public:
  CountingStream(TStream& input, std::int64_t& position) : input_(input), position_(position) {}

  std::int32_t Read(void* destination, std::int32_t count) override {
    const std::int32_t delivered = input_.Read(destination, count);
    position_ += delivered;
    return delivered;
  }
  std::int32_t Write(const void* source, std::int32_t count) override {
    return input_.Write(source, count);
  }
  void SeekRelative(std::int64_t offset) override {
    input_.SeekRelative(offset);
    position_ += offset;
  }

 private:
  TStream& input_;
  std::int64_t& position_;
};

}  // namespace lintark

#endif  // LINTARK_DRIVER_COUNTING_STREAM_H_
