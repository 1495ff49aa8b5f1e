// The converter's failures in English words. The messages of the stream and filer layers and of
// the text reader are fixed German texts, which the comparison run shows as they are; the modes
// built above the converter say what is wrong in English and give the fixed text after it.
#ifndef LINTARK_FORMCONV_FAILURE_WORDS_H_
#define LINTARK_FORMCONV_FAILURE_WORDS_H_

#include <string>
#include <string_view>

#include "base/exceptions.h"

namespace lintark {

/// The English words for a failure whose message has the fixed text `format` of the converter
/// or the stream layer: "hex digit expected" for "Hexadezimalziffer erwartet in Zeile %s" (the
/// line, which a text form's failure names, left out), "the form breaks off" for
/// "Stream-Read-Fehler". Empty for any other text, such as the program's own English ones.
std::string_view FailureWords(std::string_view format);

/// Whether the line of a text form's failure stands beside its description or is to be said in it.
enum class LineNamed { kBeside, kInWords };

/// "hex digit expected in line 68 (Hexadezimalziffer erwartet in Zeile 68, EParserError)":
/// the English words, the line of a text form's failure unless the place is given beside it,
/// then the fixed message and the class, and `detail` after the class (" at byte 29"). A
/// failure without English words is its message, then the class and `detail` in parentheses.
std::string DescribedFailure(const Exception& failure, LineNamed line,
                             std::string_view detail = {});

}  // namespace lintark

#endif  // LINTARK_FORMCONV_FAILURE_WORDS_H_
