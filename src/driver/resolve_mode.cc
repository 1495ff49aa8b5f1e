#include "driver/resolve_mode.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "driver/files.h"
#include "driver/merge_mode.h"
#include "driver/program.h"
#include "driver/replacement_file.h"
#include "merge/conflict_split.h"
#include "merge/stored_values.h"
#include "merge/tree_merge.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {
namespace {

constexpr int kNotResolvedExitCode = 1;

// The line ends of `text` made `line_end`, so that the person's editor changing them leaves
// the form's own.
std::string WithLineEnds(std::string_view text, std::string_view line_end) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      result.append(text);
      break;
    }
    result.append(text.substr(0, end)).append(line_end);
    end += text.substr(end).starts_with("\r\n") ? 2 : 1;
    text.remove_prefix(end);
  }
  return result;
}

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
    std::optional<FormTree> base, ours, theirs, resolved;
    if (!base_bytes.empty() && !Read(base_bytes, request.base, base)) return kNotResolvedExitCode;
    if (!Read(ReadWholeFile(request.ours), request.ours, ours) ||
        !Read(ReadWholeFile(request.theirs), request.theirs, theirs)) {
      return kNotResolvedExitCode;
    }
    // The form is stored as the merge stores it: its kind, header, line end and what follows
    // its end.
    const MergedForm merged = MergeFormTrees(base ? &*base : nullptr, *ours, *theirs);
    const bool text = merged.storage == StorageKind::kText;
    if (!Read(text ? WithLineEnds(resolved_bytes, merged.line_end) : resolved_bytes,
              resolved_path_, resolved)) {
      return kNotResolvedExitCode;
    }
    FormTree& form = *resolved;
    form.storage = merged.storage;
    form.resource_header = merged.resource_header;
    form.line_end = merged.line_end;
    form.trailing = merged.trailing;
    const bool theirs_first = merged.storage == theirs->storage && merged.storage != ours->storage;
    const std::array<const FormTree*, 3> versions = {
        theirs_first ? &*theirs : &*ours, theirs_first ? &*ours : &*theirs,
        base ? &*base : nullptr};
    KeepStoredValues(form, versions, merged.storage);
    TMemoryStream output;
    WriteFormTree(form, merged.storage, output);
    WriteOutputFile(platform_, request.output, output.Data());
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
