#include "driver/binary_mode.h"

#include <memory>
#include <string>
#include <utility>

#include "base/exceptions.h"
#include "driver/failure.h"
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

// The file a failure is about, as the report names it: the output for a failure to create or
// write it, else the input.
std::string FailedFileName(const Exception& failure, const std::string& input_path,
                           const std::string& output_path) {
  const bool output = dynamic_cast<const EFCreateError*>(&failure) != nullptr ||
                      dynamic_cast<const EWriteError*>(&failure) != nullptr;
  const std::string& path = output ? output_path : input_path;
  if (path == kStandardInputName) return output ? "standard output" : "standard input";
  return path;
}

}  // namespace

int RunBinaryMode(Platform& platform, const OptionArguments& arguments) {
  const std::string& input_path = arguments.operands[0];
  const std::string& output_path = arguments.operands[1];
  return RunReportingFailures(
      [&] {
        std::unique_ptr<TStream> input = OpenInputOrRaise(platform, input_path, InputUse::kFormOnly);
        if (output_path == kStandardOutputOperand) {
          ConvertFormFileToBinary(*input, platform.StandardOutput());
        } else {
          WriteBinaryFormFileInPlace(platform, std::move(input), output_path);
        }
        return 0;
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(
            FailureLine(failure, platform, {FailedFileName(failure, input_path, output_path), {}}));
        return 1;
      });
}

}  // namespace lintark
