#include "driver/solve_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "driver/failure.h"
#include "driver/files.h"
#include "driver/merge_mode.h"
#include "driver/replacement_file.h"
#include "formconv/form_kind.h"
#include "merge/conflict_split.h"

namespace lintark {
namespace {

int Solve(Platform& platform, const std::string& path) {
  const std::string text = ReadFileToReplaceOrRaise(platform, path);
  // A line merge cannot mark a binary file: it leaves ours' version, theirs' changes are
  // nowhere in it, and calling it solved would drop them.
  if (!IsPlainText(text)) {
    platform.WriteStandardError(
        "lintark: " + path +
        ": a binary form holds no conflict markers; a line merge leaves ours' version of it. "
        "With the form merge set up (lintark --setup-git), git checkout -m " + path +
        " merges it again as a form\n");
    return 1;
  }
  std::string error;
  std::optional<ConflictVersions> versions = SplitConflicts(text, MissingBase::kNothing, error);
  if (!versions) {
    platform.WriteStandardError("lintark: " + path + ":" + error.substr(5) + "\n");
    return 1;
  }
  if (versions->conflicts == 0) {
    platform.WriteStandardError("lintark: " + path + ": holds no conflict markers\n");
    return 0;
  }
  if (versions->without_base > 0) {
    platform.WriteStandardError(
        "lintark: " + path + ": " + std::to_string(versions->without_base) +
        (versions->without_base == 1 ? " conflict has" : " conflicts have") +
        " no base section; the base holds none of their lines\n");
  }
  // Standard input is solved onto standard output, with no original to keep beside it.
  if (path != kStandardInputName) {
    WriteOutputFile(platform, path + std::string(kOriginalSuffix), text);
  }
  // The conflicts left are marked as the line merge marked them.
  ConflictHandling handling;
  handling.markers.ours = versions->ours_label;
  handling.markers.base = versions->base_label.empty() ? "base" : versions->base_label;
  handling.markers.theirs = versions->theirs_label;
  const std::string base = path + ":base", ours = path + ":ours", theirs = path + ":theirs";
  const FormFileMergeResult result = MergeFormFiles(
      {base, versions->base}, {ours, versions->ours}, {theirs, versions->theirs}, handling);
  return FinishMerge(platform, result, path, path, std::nullopt);
}

}  // namespace

int RunSolveMode(Platform& platform, const OptionArguments& arguments) {
  const std::string& path = arguments.operands.front();
  return RunReportingFailures([&] { return Solve(platform, path); },
                              [&](const Exception& failure) {
                                platform.WriteStandardError(
                                    ModeFailureLine(failure, platform, InputPlace{}));
                                return 1;
                              });
}

}  // namespace lintark
