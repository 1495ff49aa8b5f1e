// The converter's entry for one form file: a resource header wrapping a binary form stream.
#ifndef LINTARK_FORMCONV_FORM_FILE_H_
#define LINTARK_FORMCONV_FORM_FILE_H_

#include "base/stream.h"

namespace lintark {

/// Skips the resource header at the input's position and converts the binary form stream
/// after it into its text form on `output`. Both streams stay the caller's. Raises the
/// converter's failures; the text produced up to a failure is on `output`.
void ConvertFormFile(TStream& input, TStream& output);

/// Checks the first three bytes of the resource header and moves the input past it, onto the
/// binary form stream. Raises EInvalidImage "Ungültiges Stream-Format".
void SkipResourceHeader(TStream& input);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_FORM_FILE_H_
