// Feeds arbitrary bytes to the form file entry and to the bare binary form conversion. A
// failure of the converter's own classes is an answer; anything else escaping, a crash, a leak
// or a huge allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/exceptions.h"
#include "formconv/form_file.h"
#include "base/memory_stream.h"
#include "formconv/text_writer.h"

namespace {

template <class Convert>
void ConvertIgnoringOurFailures(std::string_view bytes, Convert convert) {
  lintark::TMemoryStream input(bytes);
  lintark::TMemoryStream output;
  try {
    convert(input, output);
  } catch (const lintark::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ConvertIgnoringOurFailures(bytes, [](lintark::TStream& in, lintark::TStream& out) {
    lintark::ConvertFormFile(in, out);
  });
  ConvertIgnoringOurFailures(bytes, [](lintark::TStream& in, lintark::TStream& out) {
    lintark::ConvertBinaryForm(in, out);
  });
  return 0;
}
