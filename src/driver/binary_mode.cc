#include "driver/binary_mode.h"

#include <memory>
#include <string>
#include <utility>

#include "base/exceptions.h"
#include "driver/files.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

// The input and the output are both closed before the output takes the place of the file at
// `path`: Windows replaces no file that is open, and the input may be that very file.
void WriteBinaryFormFileInPlace(Platform& platform, std::unique_ptr<TStream> input,
                                const std::string& path) {
  std::string temporary_path;
  std::unique_ptr<TStream> output = CreateFileBesideOrRaise(platform, path, temporary_path);
  try {
    ConvertFormFileToBinary(*input, *output);
    input.reset();
    output.reset();
    if (!platform.RenameReplacing(temporary_path, path)) {
      Raise<EFCreateError>(kCannotCreateFile, path);
    }
  } catch (...) {
    output.reset();
    platform.DeleteFile(temporary_path);
    throw;
  }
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
