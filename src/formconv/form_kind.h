// What a file holds, told by how it begins: a form in its text form, a binary form (a resource
// header before the binary form stream, or the bare stream), or no form at all. The test reads
// only the first bytes, so it is cheap enough to ask of every file of a project; whether the
// rest of the file reads is found out by converting it.
#ifndef LINTARK_FORMCONV_FORM_KIND_H_
#define LINTARK_FORMCONV_FORM_KIND_H_

#include <cstdint>
#include <string_view>

#include "base/stream.h"

namespace lintark {

enum class FormKind { kText, kBinary, kBareStream, kNotAForm };

/// The kind of the file at the input's position: kText as IsTextForm tells it; kBinary for a
/// resource header of type 10 whose binary form stream begins with the signature "TPF0";
/// kBareStream for a file that begins with the signature itself; else kNotAForm. The input is
/// left where it was.
FormKind DetectFormKind(TStream& input);

/// True when `file` may be a text: it holds no NUL byte, which a binary form always holds and
/// no text does. Such a file is shown and merged as lines when it does not read as a form.
constexpr bool IsPlainText(std::string_view file) {
  return file.find('\0') == std::string_view::npos;
}

/// The length of the resource header that `file` begins with, as SkipResourceHeader measures
/// it; 0 when `file` does not begin with one.
std::int64_t ResourceHeaderLength(std::string_view file);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_FORM_KIND_H_
