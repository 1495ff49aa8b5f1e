// The text form writer: converts one binary form stream into its exact text form. The walk is
// one descent over the stream that writes each piece as soon as it has been read, so memory does
// not grow with the form; all text passes through TWriter's buffer, and the output stream
// receives whole buffers and one last block.
#ifndef LINTARK_FORMCONV_TEXT_WRITER_H_
#define LINTARK_FORMCONV_TEXT_WRITER_H_

#include <cstdint>
#include <cstring>

#include "base/code_page_table.h"
#include "base/stream.h"
#include "formconv/binary_reader.h"

namespace lintark {

/// Converts the binary form stream at the input's position (its signature "TPF0" first) into
/// the text form, written from the output's position on. Both streams stay the caller's. On a
/// failure the text produced so far reaches the output and the decimal separator is restored.
/// With a `utf8` table, the bytes of 8-bit strings are written as the table's UTF-8 and a byte
/// it does not map as a #-code; without one, as their own bytes.
void ConvertBinaryForm(TStream& input, TStream& output, const CodePageTable* utf8 = nullptr);

/// The buffered writer of the text form. The stream receives blocks of exactly `buffer_size`
/// bytes and one last, shorter one. Behind the block lies room of kRoomSize bytes, so that a
/// piece of text is composed in place with one check of the space for the whole piece.
class TWriter : public TFiler {
 public:
  /// The bytes a caller may write from Room() on before it calls Commit.
  static constexpr std::int32_t kRoomSize = 4096;

  /// Writes to `stream` (not owned) in blocks of `buffer_size` bytes.
  TWriter(TStream& stream, std::int32_t buffer_size);
  /// Frees the buffer only: the owner calls FlushOutput last, because a failing hand-over must
  /// be able to raise.
  ~TWriter() override = default;

  /// Where the next byte of text goes, with kRoomSize bytes of space from there on. Hands a
  /// full block to the stream first if one has gathered (EWriteError as FlushOutput).
  char* Room() {
    if (next_ >= block_end_) HandOverBlock();
    return next_;
  }
  /// How many bytes go in before the block is full; text written beyond it is moved to the
  /// front of the buffer when the block is handed over.
  std::int32_t SpaceInBlock() const { return static_cast<std::int32_t>(block_end_ - next_); }
  /// Takes the text written from Room() up to `end` (at most kRoomSize bytes).
  void Commit(char* end) { next_ = end; }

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

  /// Hands the queued bytes to the stream and empties the buffer. Raises EWriteError
  /// "Stream-Write-Fehler" when the stream takes fewer bytes than offered.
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

#endif  // LINTARK_FORMCONV_TEXT_WRITER_H_
