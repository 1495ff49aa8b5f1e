// The text form reader: reads a form in its text form (as the text writer writes it, and as the
// form designer stores it) and writes the same form as a binary form stream, in the encoding that
// TReader decodes, so that the text writer can write it again.
//
// A text that does not fit the text form ends in EParserError, whose message names what was
// expected and the line; objects, lists and collections nest at most kMaxNestingDepth deep, as in
// the binary reader. Only the root object is read; what follows its "end" is not looked at.
#ifndef LINTARK_FORMCONV_TEXT_READER_H_
#define LINTARK_FORMCONV_TEXT_READER_H_

#include <string_view>

#include "base/stream.h"

namespace lintark {

/// Reads the text form at the input's position and writes its binary form stream, signature
/// first, from the output's position on. Both streams stay the caller's. Raises EParserError
/// for a text that does not fit, EWriteError when the output does not take the bytes.
void ConvertTextForm(TStream& input, TStream& output);

/// True for "object", "inherited" or "inline" in any letter case: the words an object's heading
/// begins with.
bool IsHeadingWord(std::string_view word);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_READER_H_
