/*
 * Tells a form's kind by trying the text heading first, then the bare signature, then a signature
 * right behind a resource header, and gives the bytes it read back to the input.
 */
#include "formconv/form_kind.h"

#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_format.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

// A resource header with its name is shorter than this, so its stream's signature lies within.
constexpr std::int32_t kLongestStart = 96;

}  // namespace

std::int64_t ResourceHeaderLength(std::string_view file) {
  TMemoryStream stream(file.substr(0, kLongestStart));
  try {
    SkipResourceHeader(stream);
  } catch (const EInvalidImage&) {
    return 0;
  }
  // The header is the name's length plus 10, so a six-letter name gives 16.
  return stream.Position();
}

FormKind DetectFormKind(TStream& input) {
  if (IsTextForm(input)) return FormKind::kText;
  std::string start(kLongestStart, '\0');
  const std::int32_t delivered = input.Read(start.data(), kLongestStart);
  input.SeekRelative(-delivered);
  start.resize(static_cast<std::size_t>(delivered > 0 ? delivered : 0));
  if (start.starts_with(kFormSignature)) return FormKind::kBareStream;
  const std::int64_t header = ResourceHeaderLength(start);
  // substr throws for a start past the end, so the length is checked first. The longest header
  // measured is 76 + 10 = 86 bytes, which puts the signature's end at 90.
  if (header > 0 && static_cast<std::size_t>(header) <= start.size() &&
      start.substr(static_cast<std::size_t>(header)).starts_with(kFormSignature)) {
    return FormKind::kBinary;
  }
  return FormKind::kNotAForm;
}

}  // namespace lintark
