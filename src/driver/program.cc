#include "driver/program.h"

#include <memory>
#include <string>

#include "driver/command_line.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/run.h"
#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "formconv/form_file.h"
#include "base/lead_bytes.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

void PrepareProcessSettings(Platform& platform) {
  SetDecimalSeparator(platform.LocaleDecimalSeparator());
  SetProcessLeadByteSet(platform.SystemLeadByteSet());
}

int ConvertToStandardOutput(Platform& platform, const std::string& path, bool bare_stream) {
  const std::unique_ptr<TStream> input = OpenFormFileOrRaise(platform, path);
  if (bare_stream) {
    ConvertBinaryForm(*input, platform.StandardOutput());
  } else {
    ConvertFormFile(*input, platform.StandardOutput());
  }
  return 0;
}

int RunTextMode(Platform& platform, const ProgramArguments& arguments) {
  const bool bare_stream = ProgramArgument(arguments, 2) == kStreamOption;
  const std::string path = ProgramArgument(arguments, bare_stream ? 3 : 2);
  if (path.empty()) {
    platform.WriteStandardError(kTextModeUsage);
    return 1;
  }
  return ConvertToStandardOutput(platform, path, bare_stream);
}

int ReportToStandardError(const Exception& failure, Platform& platform) {
  platform.WriteStandardError(FailureText(failure, platform) + "\n");
  return 1;
}

}  // namespace

int RunProgram(Platform& platform) {
  bool text_mode = false;
  return RunReportingFailures(
      [&] {
        PrepareProcessSettings(platform);
        const ProgramArguments arguments = platform.Arguments();
        text_mode = ProgramArgument(arguments, 1) == kTextOption;
        return text_mode ? RunTextMode(platform, arguments) : RunComparison(platform);
      },
      [&](const Exception& failure) {
        return text_mode ? ReportToStandardError(failure, platform)
                         : ReportFailure(failure, platform);
      });
}

}  // namespace lintark
