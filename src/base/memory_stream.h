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
  /// An empty stream.
  TMemoryStream() = default;
  /// A stream over a copy of `data`, positioned at its start.
  explicit TMemoryStream(std::string_view data) : data_(data) {}

  /// Reads from the position as TStream::Read; nothing before the start or at the end.
  std::int32_t Read(void* destination, std::int32_t count) override;
  /// Writes at the position, growing the data as needed (zeros fill a gap behind the end);
  /// nothing before the start.
  std::int32_t Write(const void* source, std::int32_t count) override;
  /// Moves the position; it may leave the data on either side, where reads deliver nothing.
  void SeekRelative(std::int64_t offset) override;

  /// All bytes of the stream, written ones included.
  const std::string& Data() const { return data_; }
  /// The position from the start of the data; negative after a seek before it.
  std::int64_t Position() const { return position_; }

 private:
  std::string data_;
  std::int64_t position_ = 0;
};

/// The bytes from the input's position to its end, read in blocks until a read delivers none.
std::string ReadToEnd(TStream& input);

}  // namespace lintark

#endif  // LINTARK_BASE_MEMORY_STREAM_H_
