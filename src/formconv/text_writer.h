// The text form writer: converts one binary form stream into its exact text form.
#ifndef LINTARK_FORMCONV_TEXT_WRITER_H_
#define LINTARK_FORMCONV_TEXT_WRITER_H_

#include "formconv/stream.h"

namespace lintark {

/// Converts the binary form stream at the input's position (its signature "TPF0" first) into
/// the text form, written from the output's position on. Both streams stay the caller's. On a
/// failure the text produced so far reaches the output and the decimal separator is restored.
void ConvertBinaryForm(TStream& input, TStream& output);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_WRITER_H_
