// TMemoryStream: a TStream over bytes held in memory, for bare streams read whole, tests,
// fuzzing and benchmarks.
#ifndef LINTARK_BASE_MEMORY_STREAM_H_
#define LINTARK_BASE_MEMORY_STREAM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/stream.h"

namespace lintark {

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view data) : data_(data) {}

  std::int32_t Read(void* destination, std::int32_t count) override;
  /// Writes at the position, growing the data as needed.
  std::int32_t Write(const void* source, std::int32_t count) override;
  void SeekRelative(std::int64_t offset) override;

  const std::string& Data() const { return data_; }
  std::int64_t Position() const { return position_; }

 private:
  std::string data_;
  std::int64_t position_ = 0;
};

}  // namespace lintark

#endif  // LINTARK_BASE_MEMORY_STREAM_H_
