// The merge mode: a three-way merge of form files, usable as version control's merge driver.
// The three versions may be binary or text forms in any mix, and the base may be empty or the
// null device (both sides added the form). A clean result is stored as ours is (as theirs is
// when only theirs changed the storage kind); a result with conflicts is a text form with
// conflict markers. It runs without a user in front of it: messages go to standard error.
#ifndef LINTARK_DRIVER_MERGE_MODE_H_
#define LINTARK_DRIVER_MERGE_MODE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"
#include "merge/merge_text_writer.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kMergeOption = "--merge";

/// What the words after "--merge" ask for.
struct MergeRequest {
  std::string base, ours, theirs;
  /// Where the result goes: ours' path unless "-o FILE" or "--output FILE" ("-": standard
  /// output) names another.
  std::string output;
  /// The name of the form in messages ("--path", as git's %P): ours' path unless given.
  std::string path;
  ConflictMarkers markers;
};

/// Reads "[--marker-size N] [--path NAME] [-o FILE] [-L LABEL]... BASE OURS THEIRS" (each
/// option also as "--name=VALUE", "-L" up to three times for ours, base and theirs, "-p" for
/// standard output, "--" before operands that begin with "-"); nullopt with `error` set for
/// any other shape.
std::optional<MergeRequest> ReadMergeRequest(const std::vector<std::string>& words,
                                             std::string& error);

/// Merges as the operands ask and returns 0 for a clean result, 1 for a result with conflicts
/// or a version that does not read (ours then stays untouched), 2 for a wrong use. Raises the
/// failures of opening, creating and renaming files.
int RunMergeMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_MERGE_MODE_H_
