/*
 * Prints one line per operand with the kind its leading bytes reveal, carrying on past files that
 * fail and folding their failures into the exit code.
 */
#include "driver/kind_mode.h"

#include <memory>
#include <string>

#include "driver/failure.h"
#include "driver/files.h"
#include "formconv/form_kind.h"

namespace lintark {
namespace {

std::string_view KindWord(FormKind kind) {
  switch (kind) {
    case FormKind::kText:
      return "text";
    case FormKind::kBinary:
    case FormKind::kBareStream:
      return "binary";
    case FormKind::kNotAForm:
      break;
  }
  // Reached for kNotAForm and for a value outside the enumerators.
  return "not a form";
}

}  // namespace

int RunKindMode(Platform& platform, const OptionArguments& arguments) {
  int result = 0;
  for (const std::string& path : arguments.operands) {
    // Each operand has its own failure handler, so an Exception from one does not stop those after
    // it, and or-ing keeps an earlier 1.
    result |= RunReportingFailures(
        [&] {
          // Only the first bytes tell the kind: a pipe or device that cannot begin a form is
          // not read on.
          const std::unique_ptr<TStream> input =
              OpenInputOrRaise(platform, path, InputUse::kFormOnly);
          const std::string line =
              path + ": " + std::string(KindWord(DetectFormKind(*input))) + "\n";
          platform.StandardOutput().Write(line.data(), static_cast<std::int32_t>(line.size()));
          return 0;
        },
        [&](const Exception& failure) {
          platform.WriteStandardError(ModeFailureLine(failure, platform, InputPlace{path, {}}));
          return 1;
        });
  }
  return result;
}

}  // namespace lintark
