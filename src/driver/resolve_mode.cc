/*
 * Turns a conflict text settled by hand back into a stored form, with the help of the three
 * versions that were merged. RunResolveMode hands the paths to ResolveRun, which checks the text
 * for markers, reads base, ours and theirs into trees, builds the form in memory and writes it
 * last. Each obstacle on the way ends the run with a message before the output is touched.
 */
#include "driver/resolve_mode.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/exceptions.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/merge_mode.h"
#include "driver/replacement_file.h"
#include "merge/conflict_split.h"
#include "merge/form_file_merge.h"
#include "merge/stored_values.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

constexpr int kNotResolvedExitCode = 1;

class ResolveRun {
 public:
  ResolveRun(Platform& platform, std::string resolved_path)
      : platform_(platform), resolved_path_(std::move(resolved_path)) {}

  int Run(const std::string& base_path, const std::string& ours_path,
          const std::string& theirs_path, const std::string& output) {
    const std::string resolved_bytes = ReadInputOrRaise(platform_, resolved_path_);
    if (const std::int32_t line = FirstConflictMarkerLine(resolved_bytes); line != 0) {
      Tell(resolved_path_ + ":" + std::to_string(line) + ": still holds a conflict marker");
      return kNotResolvedExitCode;
    }
    std::string base_bytes;
    // A base on the null device stays empty. If the bytes are empty after MergeBaseOf too, no base
    // tree is read and ResolvedFormFile gets a null pointer for it.
    if (!platform_.IsNullDevice(base_path)) base_bytes = ReadWholeFile(base_path);
    std::vector<std::string> messages;
    base_bytes = MergeBaseOf(base_bytes, messages);
    for (const std::string& message : messages) Tell(ours_path + ": " + message);
    std::optional<FormTree> base, ours, theirs;
    if (!base_bytes.empty() && !Read(base_bytes, base_path, base)) return kNotResolvedExitCode;
    // Once both reads succeed, ours and theirs are filled, which the dereferences below rely on.
    if (!Read(ReadWholeFile(ours_path), ours_path, ours) ||
        !Read(ReadWholeFile(theirs_path), theirs_path, theirs)) {
      return kNotResolvedExitCode;
    }
    std::string form;
    // Only the building of the form is covered here; a failure of the writing goes on to the
    // handler in RunResolveMode, so it is not told as a fault of the text.
    try {
      form = ResolvedFormFile(base ? &*base : nullptr, *ours, *theirs, resolved_bytes);
    } catch (const Exception& failure) {
      Tell(resolved_path_ + " does not read as a form: " + failure.Message());
      return kNotResolvedExitCode;
    }
    WriteOutputFile(platform_, output, form);
    return 0;
  }

 private:
  std::string ReadWholeFile(const std::string& path) { return ReadInputOrRaise(platform_, path); }

  // Turns a parse failure into a message that names the version and a false result. The bytes are
  // read before the call, so a file that cannot be opened raises past this function.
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
  const std::vector<std::string>& operands = arguments.operands;
  // RESOLVED is handed over as the output to use when no other file is named.
  const std::string output = OutputOf(arguments, operands[3]);
  return RunReportingFailures(
      [&] {
        return ResolveRun(platform, operands[3]).Run(operands[0], operands[1], operands[2],
                                                     output);
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(ModeFailureLine(failure, platform, InputPlace{}));
        return kNotResolvedExitCode;
      });
}

}  // namespace lintark
