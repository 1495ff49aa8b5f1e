/*
 * Picks one extra line for a failed comparison from the step recorded in the progress and the
 * failure's class or unformatted text. An empty result means there is nothing to add. The system's
 * reason is asked for while the line is built, not when the failure was raised, so a call in
 * between that changes the platform's last error would change the reason shown.
 */
#include "driver/comparison_detail.h"

#include "driver/command_line.h"
#include "driver/tool.h"

namespace lintark {
namespace {

// Matches derived classes too; the pointer form of the cast gives null on a mismatch instead of
// throwing.
template <class E>
bool Is(const Exception& failure) {
  return dynamic_cast<const E*>(&failure) != nullptr;
}

std::string WithReason(std::string line, const std::string& reason) {
  if (!reason.empty()) line.append(": ").append(reason);
  return line;
}

// Open, create and write failures are told apart by class; whatever else is raised while
// converting is put down to the form file being read.
std::string ConversionDetail(const Exception& failure, const ComparisonProgress& progress,
                             Platform& platform) {
  if (Is<EFOpenError>(failure)) {
    return WithReason("lintark: the form file " + progress.form_file + " cannot be opened",
                      platform.LastErrorText());
  }
  if (Is<EFCreateError>(failure)) {
    return WithReason("lintark: the text file " + progress.text_file + " cannot be created",
                      platform.LastErrorText());
  }
  if (Is<EWriteError>(failure)) {
    return "lintark: the text file that could not be written: " + progress.text_file;
  }
  return "lintark: the form file that failed to read: " + progress.form_file;
}

}  // namespace

std::string ComparisonFailureDetail(const Exception& failure, const ComparisonProgress& progress,
                                    Platform& platform) {
  switch (progress.step) {
    case ComparisonProgress::Step::kLocatingTool: {
      // The format is compared before its arguments are filled in, so the match does not depend on
      // them.
      if (failure.Format() != kCouldNotLocateTool) return {};
      const std::string registry = platform.RegistryDescription();
      if (registry.empty()) return {};
      return "lintark: no key HKEY_LOCAL_MACHINE\\" + std::string(kToolKeyPath) + " in " +
             registry;
    }
    case ComparisonProgress::Step::kConverting:
      return ConversionDetail(failure, progress, platform);
    case ComparisonProgress::Step::kStartingTool:
      if (failure.Format() != kCreateProcessFailed) return {};
      return WithReason("lintark: the tool " + progress.tool + " cannot be started",
                        platform.LastErrorText());
    // Naming these steps instead of using a default lets a compiler that checks enum switches
    // point out a step added later.
    case ComparisonProgress::Step::kPreparing:
    case ComparisonProgress::Step::kEnding:
      break;
  }
  return {};
}

// An empty argument counts as missing, so a run with no arguments gets no line either.
std::string OneFormFileDetail(Platform& platform) {
  const ProgramArguments arguments = platform.Arguments();
  if (ProgramArgument(arguments, 1).empty() || !ProgramArgument(arguments, 2).empty()) return {};
  return "lintark: a comparison takes two form files, FORMFILE1 FORMFILE2; one was given";
}

}  // namespace lintark
