// BlockStream: the base of the file streams, which asks the system for large blocks while its
// callers keep asking for small ones. Reads are served from a block read ahead; writes, while a
// caller holds them (HoldWrites), are gathered into a block and handed over whole. Seeks within
// the block read ahead stay inside it, and when the stream is settled the system's position is
// moved back over the bytes read ahead but not delivered, so the file stands exactly where the
// stream's reader stopped, as if every request had gone to the system as it was made.
#ifndef LINTARK_BASE_BLOCK_STREAM_H_
#define LINTARK_BASE_BLOCK_STREAM_H_

#include <cstdint>
#include <memory>

#include "base/stream.h"

namespace lintark {

class BlockStream : public TStream {
 public:
  /// The most bytes one system read or write asks for.
  static constexpr std::int32_t kSystemBlockSize = 64 * 1024;

  /// Reads as TStream::Read. With `fill_reads`, the system is asked again until `count` bytes
  /// are there or it delivers none; without, a read asks the system at most once.
  std::int32_t Read(void* destination, std::int32_t count) override;
  /// Writes as TStream::Write; while writes are held, the bytes may be kept back until Flush.
  std::int32_t Write(const void* source, std::int32_t count) override;
  /// Moves the position; within the block read ahead without asking the system. A move the
  /// system refuses (a pipe) leaves the position as it was.
  void SeekRelative(std::int64_t offset) override;
  void HoldWrites() override;
  bool Flush() override;

 protected:
  explicit BlockStream(bool fill_reads) : fill_reads_(fill_reads) {}

  /// Hands the held bytes over and moves the system's position back over the bytes read ahead
  /// and not delivered. A derived stream calls it first thing in its destructor, while its
  /// handle is still open; failures there go unreported.
  void Settle();

  /// One system read of up to `count` bytes (more than 0); how many came, 0 at the end of the
  /// data or after an error.
  virtual std::int32_t SystemRead(void* destination, std::int32_t count) = 0;
  /// Writes all `count` bytes, going on after short writes; how many the system took.
  virtual std::int32_t SystemWrite(const void* source, std::int32_t count) = 0;
  /// Moves the system's position by `offset`; false when the system refuses.
  virtual bool SystemSeek(std::int64_t offset) = 0;

 private:
  /// The bytes read ahead and not yet delivered.
  std::int32_t ReadAhead() const { return read_end_ - read_pos_; }
  /// Gives the bytes read ahead and not delivered back to the system (a seek back over them)
  /// and drops the block.
  void ReturnReadAhead();
  /// Hands the gathered bytes to the system; false, with the stream failed, when it takes fewer.
  bool HandOverGathered();

  const bool fill_reads_;
  std::unique_ptr<unsigned char[]> read_block_;
  std::int32_t read_pos_ = 0;
  std::int32_t read_end_ = 0;
  std::unique_ptr<unsigned char[]> write_block_;
  std::int32_t gathered_ = 0;
  bool holding_ = false;
  // A held write failed: later writes take nothing, and Flush reports it.
  bool failed_ = false;
};

}  // namespace lintark

#endif  // LINTARK_BASE_BLOCK_STREAM_H_
