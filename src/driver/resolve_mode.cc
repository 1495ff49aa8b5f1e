#include "driver/resolve_mode.h"

#include <optional>
#include <string>
#include <utility>

#include "base/exceptions.h"
#include "driver/files.h"
#include "driver/merge_mode.h"
#include "driver/program.h"
#include "driver/replacement_file.h"
#include "merge/conflict_split.h"
#include "merge/stored_values.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

constexpr int kNotResolvedExitCode = 1;

class ResolveRun {
 public:
  ResolveRun(Platform& platform, std::string resolved_path)
      : platform_(platform), resolved_path_(std::move(resolved_path)) {}

  int Run(const MergeRequest& request) {
    const std::string resolved_bytes = ReadInputOrRaise(platform_, resolved_path_);
    if (const std::int32_t line = FirstConflictMarkerLine(resolved_bytes); line != 0) {
      Tell(resolved_path_ + ":" + std::to_string(line) + ": still holds a conflict marker");
      return kNotResolvedExitCode;
    }
    std::string base_bytes;
    if (!platform_.IsNullDevice(request.base)) base_bytes = ReadWholeFile(request.base);
    base_bytes = BaseWithoutConflicts(platform_, request.path, std::move(base_bytes));
    std::optional<FormTree> base, ours, theirs;
    if (!base_bytes.empty() && !Read(base_bytes, request.base, base)) return kNotResolvedExitCode;
    if (!Read(ReadWholeFile(request.ours), request.ours, ours) ||
        !Read(ReadWholeFile(request.theirs), request.theirs, theirs)) {
      return kNotResolvedExitCode;
    }
    std::string form;
    try {
      form = ResolvedFormFile(base ? &*base : nullptr, *ours, *theirs, resolved_bytes);
    } catch (const Exception& failure) {
      Tell(resolved_path_ + " does not read as a form: " + failure.Message());
      return kNotResolvedExitCode;
    }
    WriteOutputFile(platform_, request.output, form);
    return 0;
  }

 private:
  std::string ReadWholeFile(const std::string& path) { return ReadInputOrRaise(platform_, path); }

  bool Read(const std::string& bytes, const std::string& path, std::optional<FormTree>& tree) {
    try {
      tree = ReadFormTree(bytes);
      return true;
    } catch (const Exception& failure) {
      Tell(path + " does not read as a form: " + failure.Message());
      return false;
    }
  }

  void Tell(const std::string& what) { platform_.WriteStandardError("lintark: " + what + "\n"); }

  Platform& platform_;
  std::string resolved_path_;
};

}  // namespace

int RunResolveMode(Platform& platform, const OptionArguments& arguments) {
  std::string error;
  std::optional<MergeRequest> request = ReadMergeRequest(arguments.operands, error, 4);
  if (!request) {
    platform.WriteStandardError("lintark: " + std::string(kResolveOption) + ": " + error + "\n");
    platform.WriteStandardError(UsageLine(ProgramOptions()));
    return kUsageExitCode;
  }
  return ResolveRun(platform, request->resolved).Run(*request);
}

}  // namespace lintark
