#include "driver/binary_mode.h"

#include <memory>
#include <string>

#include "base/exceptions.h"
#include "driver/files.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

void WriteBinaryFormFileInPlace(Platform& platform, TStream& input, const std::string& path) {
  std::string temporary_path;
  std::unique_ptr<TStream> output = platform.CreateFileBeside(path, temporary_path);
  if (!output) Raise<EFCreateError>(kCannotCreateFile, path);
  try {
    ConvertFormFileToBinary(input, *output);
    output.reset();  // closed before it takes the place of the file at `path`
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
  const std::unique_ptr<TStream> input = OpenInputOrRaise(platform, arguments.operands[0]);
  const std::string& output_path = arguments.operands[1];
  if (output_path == kStandardOutputOperand) {
    ConvertFormFileToBinary(*input, platform.StandardOutput());
  } else {
    WriteBinaryFormFileInPlace(platform, *input, output_path);
  }
  return 0;
}

}  // namespace lintark
