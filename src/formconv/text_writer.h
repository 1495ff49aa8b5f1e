// The text form writer: converts one binary form stream into its exact text form. The walk is
// one descent over the stream that writes each piece as soon as it has been read, so memory does
// not grow with the form; all text passes through TWriter's buffer (filer.h), and the output
// stream receives whole buffers and one last block.
#ifndef LINTARK_FORMCONV_TEXT_WRITER_H_
#define LINTARK_FORMCONV_TEXT_WRITER_H_

#include "base/code_page_table.h"
#include "base/stream.h"

namespace lintark {

/// Converts the binary form stream at the input's position (its signature "TPF0" first) into
/// the text form, written from the output's position on. Both streams stay the caller's. On a
/// failure the text produced so far reaches the output and the decimal separator is restored.
/// With a `utf8` table, the bytes of 8-bit strings are written as the table's UTF-8 and a byte
/// it does not map as a #-code; without one, as their own bytes.
void ConvertBinaryForm(TStream& input, TStream& output, const CodePageTable* utf8 = nullptr);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_WRITER_H_
