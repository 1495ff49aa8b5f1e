// TStream: the byte stream the converter reads form files from and writes text forms to.
// Abstract so that the converter runs on files, standard output or memory alike.
#ifndef LINTARK_BASE_STREAM_H_
#define LINTARK_BASE_STREAM_H_

#include <cstdint>
#include <string>

namespace lintark {

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  /// Reads up to `count` bytes into `destination` and returns how many were delivered: fewer
  /// near the end of the data, 0 at its end or after a read error. Never raises.
  virtual std::int32_t Read(void* destination, std::int32_t count) = 0;

  /// Writes up to `count` bytes and returns how many the stream took; a failed write takes 0.
  /// Never raises.
  virtual std::int32_t Write(const void* source, std::int32_t count) = 0;

  /// Moves the position by `offset` bytes from the current one. A position past the end is
  /// allowed (reads there deliver 0); no result is reported.
  virtual void SeekRelative(std::int64_t offset) = 0;

  /// Lets the stream keep written bytes back, to hand them to the system in larger pieces,
  /// until Flush. A caller that holds writes calls Flush to learn whether they all arrived:
  /// bytes still held when the stream is destroyed are written then, unchecked.
  virtual void HoldWrites() {}

  /// Hands every byte kept back to the system and ends holding; false when some byte written
  /// since HoldWrites did not arrive. Never raises.
  virtual bool Flush() { return true; }

  /// The system's reason, in its words, why the last write that took fewer bytes than it was
  /// given failed ("No space left on device"); empty when the stream does not know one.
  virtual std::string FailureReason() const { return {}; }
};

}  // namespace lintark

#endif  // LINTARK_BASE_STREAM_H_
