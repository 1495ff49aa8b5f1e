#include "driver/binary_mode.h"

#include <memory>
#include <optional>
#include <string>

#include "base/exceptions.h"
#include "driver/counting_stream.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/replacement_file.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

// The input is closed before the output takes the place of the file at `path`: Windows
// replaces no file that is open, and the input may be that very file. `input` reads `opened`.
// `at_output` is true while a failure can only be the output's.
void WriteBinaryFormFileInPlace(Platform& platform, TStream& input,
                                std::unique_ptr<TStream>& opened, const std::string& path,
                                bool& at_output) {
  at_output = true;
  ReplacementFile output(platform, path);
  at_output = false;
  WritingTo(output.Stream(), [&] { ConvertFormFileToBinary(input, output.Stream()); });
  opened.reset();
  at_output = true;
  output.PutInPlace();
}

// True for a failure to create or write the output; any other is the input's.
bool IsOutputFailure(const Exception& failure) {
  return dynamic_cast<const EFCreateError*>(&failure) != nullptr ||
         dynamic_cast<const EWriteError*>(&failure) != nullptr;
}

// The file as the report names it.
std::string ShownName(const std::string& path, bool output) {
  if (path == kStandardInputName) return output ? "standard output" : "standard input";
  return path;
}

}  // namespace

int RunBinaryMode(Platform& platform, const OptionArguments& arguments) {
  const std::string& input_path = arguments.operands[0];
  const std::string& output_path = arguments.operands[1];
  std::optional<std::int64_t> position;  // how far the input was read, once it is open
  bool at_output = false;
  return RunReportingFailures(
      [&] {
        std::unique_ptr<TStream> opened =
            OpenInputOrRaise(platform, input_path, InputUse::kFormOnly);
        position = 0;
        CountingStream input(*opened, *position);
        if (output_path == kStandardOutputOperand) {
          TStream& output = platform.StandardOutput();
          WritingTo(output, [&] { ConvertFormFileToBinary(input, output); });
        } else {
          WriteBinaryFormFileInPlace(platform, input, opened, output_path, at_output);
        }
        return 0;
      },
      [&](const Exception& failure) {
        const bool output = at_output || IsOutputFailure(failure);
        InputPlace place{ShownName(output ? output_path : input_path, output), {}};
        if (!output) place.position = position;
        platform.WriteStandardError(FailureLine(failure, platform, place));
        return 1;
      });
}

}  // namespace lintark
