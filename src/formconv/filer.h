// The buffered filer of the form converter: TFiler, the base that owns a buffer over a stream it
// does not own, and TWriter, the buffered writer on it that every converted form passes through
// on its way out, text and binary alike. TReader, the reader on the same base, is in
// binary_reader.h.
#ifndef LINTARK_FORMCONV_FILER_H_
#define LINTARK_FORMCONV_FILER_H_

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/stream.h"

namespace lintark {

/// The buffer size of the converter's reader and writer.
inline constexpr std::int32_t kFilerBufferSize = 4096;

/// The common base of TReader and TWriter: the stream (not owned) and an owned buffer.
class TFiler {
 public:
  /// Stores the stream and allocates `buffer_size` bytes and `spare` more behind them; the
  /// buffer starts empty.
  TFiler(TStream& stream, std::int32_t buffer_size, std::int32_t spare = 0);
  virtual ~TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

 protected:
  TStream& stream_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::int32_t buffer_size_;
};

/// The buffered writer. The stream receives blocks of exactly `buffer_size` bytes and one last,
/// shorter one. Behind the block lies room of kRoomSize bytes, so that a piece of text is
/// composed in place with one check of the space for the whole piece.
class TWriter : public TFiler {
 public:
  /// The bytes a caller may write from Room() on before it calls Commit.
  static constexpr std::int32_t kRoomSize = 4096;

  /// Writes to `stream` (not owned) in blocks of `buffer_size` bytes, which the stream may
  /// hold back (TStream::HoldWrites) until FlushOutput.
  TWriter(TStream& stream, std::int32_t buffer_size);
  /// Frees the buffer only: the owner calls FlushOutput last, because a failing hand-over must
  /// be able to raise.
  ~TWriter() override = default;

  /// Where the next byte goes, with kRoomSize bytes of space from there on. Hands a full block
  /// to the stream first if one has gathered (EWriteError as FlushOutput).
  char* Room() {
    if (next_ >= block_end_) HandOverBlock();
    return next_;
  }
  /// How many bytes go in before the block is full; text written beyond it is moved to the
  /// front of the buffer when the block is handed over.
  std::int32_t SpaceInBlock() const { return static_cast<std::int32_t>(block_end_ - next_); }
  /// Takes the text written from Room() up to `end` (at most kRoomSize bytes).
  void Commit(char* end) {
    assert(end >= next_ && end <= block_end_ + kRoomSize);
    next_ = end;
  }

  /// Queues `count` bytes.
  void AppendBytes(const void* bytes, std::int32_t count) {
    if (count <= kRoomSize) {
      char* room = Room();
      std::memcpy(room, bytes, static_cast<std::size_t>(count));
      Commit(room + count);
      return;
    }
    AppendBytesInPieces(static_cast<const char*>(bytes), count);
  }

  /// Hands the queued bytes to the stream, empties the buffer and flushes the stream. Raises
  /// EWriteError "Stream-Write-Fehler" when the stream takes fewer bytes than offered or
  /// cannot hand what it held to the system.
  void FlushOutput();

 private:
  /// Writes the full block to the stream (EWriteError as FlushOutput) and moves the text
  /// beyond it to the front.
  void HandOverBlock();
  /// AppendBytes for more bytes than the room holds, a room at a time.
  void AppendBytesInPieces(const char* bytes, std::int32_t count);

  // The position as pointers rather than an index: taking room is two loads and committing
  // one store, where the index cost a sum with the buffer's start each time (the property-dense
  // shape converts in 6 % less time).
  char* const start_;
  char* const block_end_;
  char* next_;
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_FILER_H_
