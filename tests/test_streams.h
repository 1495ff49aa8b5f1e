// Small streams for the converter's tests: one that delivers reads in short pieces, and one
// that records each Write call and can take only part of a write.
#ifndef LINTARK_TESTS_TEST_STREAMS_H_
#define LINTARK_TESTS_TEST_STREAMS_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory_stream.h"

namespace lintark {

/// Delivers at most `piece` bytes per Read, so that refills happen anywhere.
class ShortReadStream : public TMemoryStream {
 public:
  ShortReadStream(std::string_view data, std::int32_t piece) : TMemoryStream(data), piece_(piece) {}
  std::int32_t Read(void* destination, std::int32_t count) override {
    ++reads_;
    return TMemoryStream::Read(destination, std::min(count, piece_));
  }
  int Reads() const { return reads_; }

 private:
  std::int32_t piece_;
  int reads_ = 0;
};

/// Records the size of each Write; from the write numbered `failing_write` on (1-based) it
/// takes only `taken` bytes of each.
class RecordingStream : public TMemoryStream {
 public:
  RecordingStream() = default;
  RecordingStream(int failing_write, std::int32_t taken)
      : failing_write_(failing_write), taken_(taken) {}
  std::int32_t Write(const void* source, std::int32_t count) override {
    writes_.push_back(count);
    if (failing_write_ != 0 && static_cast<int>(writes_.size()) >= failing_write_) {
      count = std::min(count, taken_);
    }
    return count == 0 ? 0 : TMemoryStream::Write(source, count);
  }
  const std::vector<std::int32_t>& Writes() const { return writes_; }

 private:
  int failing_write_ = 0;
  std::int32_t taken_ = 0;
  std::vector<std::int32_t> writes_;
};

}  // namespace lintark

#endif  // LINTARK_TESTS_TEST_STREAMS_H_
