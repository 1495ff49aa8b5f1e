// The text form writer: converts one binary form stream into its exact text form. The walk is
// one descent over the stream that writes each piece as soon as it has been read, so memory does
// not grow with the form; all text passes through TWriter's buffer, and the output stream
// receives whole buffers and one last block.
#ifndef LINTARK_FORMCONV_TEXT_WRITER_H_
#define LINTARK_FORMCONV_TEXT_WRITER_H_

#include <cstdint>
#include <cstring>

#include "formconv/reader.h"
#include "base/stream.h"

namespace lintark {

/// Converts the binary form stream at the input's position (its signature "TPF0" first) into
/// the text form, written from the output's position on. Both streams stay the caller's. On a
/// failure the text produced so far reaches the output and the decimal separator is restored.
void ConvertBinaryForm(TStream& input, TStream& output);

/// The buffered writer of the text form.
class TWriter : public TFiler {
 public:
  TWriter(TStream& stream, std::int32_t buffer_size) : TFiler(stream, buffer_size) {}
  /// Frees the buffer only: the owner calls FlushOutput last, because a failing hand-over must
  /// be able to raise.
  ~TWriter() override = default;

  /// Queues `count` bytes; a full buffer is handed over only when another byte has to go in.
  void AppendBytes(const void* bytes, std::int32_t count) {
    if (count <= buffer_size_ - buffer_pos_) {
      std::memcpy(buffer_.get() + buffer_pos_, bytes, static_cast<std::size_t>(count));
      buffer_pos_ += count;
      return;
    }
    AppendBytesAcrossFlushes(static_cast<const unsigned char*>(bytes), count);
  }

  /// Hands the queued bytes to the stream and empties the buffer. Raises EWriteError
  /// "Stream-Write-Fehler" when the stream takes fewer bytes than offered.
  void FlushOutput();

 private:
  void AppendBytesAcrossFlushes(const unsigned char* bytes, std::int32_t count);
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_WRITER_H_
