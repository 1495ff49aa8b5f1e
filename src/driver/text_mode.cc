#include "driver/text_mode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "driver/counting_stream.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/replacement_file.h"
#include "driver/utf8_option.h"
#include "formconv/form_file.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

constexpr std::string_view kStandardInputShownAs = "standard input";
constexpr std::string_view kStandardOutputShownAs = "standard output";

void ConvertInto(TStream& input, TStream& output, const OptionArguments& arguments,
                 const CodePageTable* utf8, std::optional<std::int64_t>& position) {
  // Given a value only now, so a failure to open the input is reported without a position.
  position = 0;
  CountingStream counted(input, *position);
  if (arguments.Has(kStreamModifier)) {
    ConvertBinaryForm(counted, output, utf8);
  } else {
    ConvertFormFile(counted, output, utf8);
  }
}

// A text that cannot be written is the output's failure, with the system's reason; any other
// is the input's, at the place it was read up to.
void ConvertNamingFailures(TStream& input, TStream& output, const std::string& output_name,
                           const OptionArguments& arguments, const CodePageTable* utf8,
                           InputPlace& place) {
  try {
    WritingTo(output, [&] { ConvertInto(input, output, arguments, utf8, place.position); });
  } catch (const EWriteError&) {
    place = InputPlace{output_name, {}};
    throw;
  }
}

// With an output file, the text is written beside it and takes its place once the whole form
// has been read, so the input may be the output file itself.
void Convert(Platform& platform, const OptionArguments& arguments, const CodePageTable* utf8,
             InputPlace& place) {
  std::unique_ptr<TStream> input =
      OpenInputOrRaise(platform, arguments.operands[0], InputUse::kFormOnly);
  if (arguments.operands.size() < 2 || arguments.operands[1] == kStandardOutputOperand) {
    ConvertNamingFailures(*input, platform.StandardOutput(), std::string(kStandardOutputShownAs),
                          arguments, utf8, place);
    return;
  }
  const std::string& output_path = arguments.operands[1];
  ReplacementFile output(platform, output_path);
  ConvertNamingFailures(*input, output.Stream(), output_path, arguments, utf8, place);
  input.reset();
  place.position.reset();
  output.PutInPlace();
}

}  // namespace

int RunTextMode(Platform& platform, const OptionArguments& arguments) {
  const std::string& path = arguments.operands[0];
  InputPlace place{path == kStandardInputName ? std::string(kStandardInputShownAs) : path, {}};
  return RunReportingFailures(
      [&] {
        const Utf8Choice utf8 = ChooseUtf8Table(platform, arguments);
        if (!utf8.refusal.empty()) {
          platform.WriteStandardError(utf8.refusal);
          return kUsageExitCode;
        }
        Convert(platform, arguments, utf8.table.get(), place);
        return 0;
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(FailureLine(failure, platform, place));
        return 1;
      });
}

}  // namespace lintark
