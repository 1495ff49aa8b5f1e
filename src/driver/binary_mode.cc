#include "driver/binary_mode.h"

#include <memory>
#include <string>
#include <utility>

#include "driver/files.h"
#include "driver/replacement_file.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

// The input is closed before the output takes the place of the file at `path`: Windows
// replaces no file that is open, and the input may be that very file.
void WriteBinaryFormFileInPlace(Platform& platform, std::unique_ptr<TStream> input,
                                const std::string& path) {
  ReplacementFile output(platform, path);
  ConvertFormFileToBinary(*input, output.Stream());
  input.reset();
  output.PutInPlace();
}

}  // namespace

int RunBinaryMode(Platform& platform, const OptionArguments& arguments) {
  std::unique_ptr<TStream> input =
      OpenInputOrRaise(platform, arguments.operands[0], InputUse::kFormOnly);
  const std::string& output_path = arguments.operands[1];
  if (output_path == kStandardOutputOperand) {
    ConvertFormFileToBinary(*input, platform.StandardOutput());
  } else {
    WriteBinaryFormFileInPlace(platform, std::move(input), output_path);
  }
  return 0;
}

}  // namespace lintark
