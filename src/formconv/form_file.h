// The converter's entry for one form file: either a resource header wrapping a binary form
// stream, or a form in its text form. Both are converted into the same text form, so that any
// two form files compare in one notation; and either can be written as a binary form file.
#ifndef LINTARK_FORMCONV_FORM_FILE_H_
#define LINTARK_FORMCONV_FORM_FILE_H_

#include <string_view>

#include "base/code_page_table.h"
#include "base/stream.h"

namespace lintark {

/// Converts the form file at the input's position into its text form on `output`. A text form
/// (see IsTextForm) is read and written again by the text writer; any other file is a resource
/// header followed by a binary form stream. Both streams stay the caller's. Raises the
/// converter's failures; the text produced up to a failure is on `output` (a text form is read
/// as it is written, in memory that does not grow with it).
/// With a `utf8` table, 8-bit strings are written in UTF-8 (see ConvertBinaryForm).
void ConvertFormFile(TStream& input, TStream& output, const CodePageTable* utf8 = nullptr);

/// Writes the form file at the input's position as a binary form file. A text form is encoded:
/// a resource header of type 10 named after the root object's class, upper-cased, and the
/// binary form stream. A binary form file is written byte for byte as it is, and a bare binary
/// form stream gets that header. Nothing reaches `output` unless the whole form has been read.
void ConvertFormFileToBinary(TStream& input, TStream& output);

/// Writes the binary form stream `form_stream` as a binary form file, as
/// ConvertFormFileToBinary does: a resource header of type 10 named after the root object's
/// class, upper-cased, then the stream. Raises the reader's failures for a stream whose root
/// heading does not read, EWriteError when the output does not take the bytes.
void WriteBinaryFormFile(std::string_view form_stream, TStream& output);

/// True when the file at the input's position, after an optional UTF-8 byte order mark and
/// blanks, begins with "object", "inherited" or "inline" in any letter case and a blank. The
/// input is left where it was.
bool IsTextForm(TStream& input);

/// Checks the first three bytes of the resource header and moves the input past it, onto the
/// binary form stream. Raises EInvalidImage "Ungültiges Stream-Format".
void SkipResourceHeader(TStream& input);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_FORM_FILE_H_
