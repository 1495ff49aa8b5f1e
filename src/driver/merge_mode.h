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
#include "merge/conflict_sides.h"
#include "merge/merge_text_writer.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kMergeOption = "--merge";

/// What the words after "--merge" ask for.
struct MergeRequest {
  std::string base, ours, theirs;
  /// For --resolve: the person's text, which the result replaces unless "-o" names another.
  std::string resolved;
  /// Where the result goes: ours' path unless "-o FILE" or "--output FILE" ("-": standard
  /// output) names another.
  std::string output;
  /// The name of the form in messages ("--path", as git's %P): ours' path unless given.
  std::string path;
  ConflictMarkers markers;
  /// "--ours", "--theirs" or "--union": every conflict settled to that side, exit code 0.
  std::optional<ConflictSide> side;
};

/// The three versions' bytes; the base empty for no form at all.
struct MergeVersionBytes {
  std::string base, ours, theirs;
};

/// Reads "[--ours | --theirs | --union] [--marker-size N] [--path NAME] [-o FILE] [-L LABEL]... BASE OURS THEIRS" (each
/// option also as "--name=VALUE", "-L" up to three times for ours, base and theirs, "-p" for
/// standard output, "--" before operands that begin with "-"); nullopt with `error` set for
/// any other shape.
/// With four operands (`operand_count`), the fourth is RESOLVED and the output's default.
std::optional<MergeRequest> ReadMergeRequest(const std::vector<std::string>& words,
                                             std::string& error, std::size_t operand_count = 3);

/// Merges as the operands ask and returns 0 for a clean result, 1 for a result with conflicts
/// or a version that does not read (ours then stays untouched), 2 for a wrong use. Raises the
/// failures of opening, creating and renaming files.
int RunMergeMode(Platform& platform, const OptionArguments& arguments);

/// Merges the versions' bytes as RunMergeMode merges the files (the request's paths name them
/// in messages) and writes the result to the request's output.
int MergeVersions(Platform& platform, const MergeRequest& request, MergeVersionBytes bytes);

/// A base that holds conflict markers (git merges two merge bases into one that may hold
/// them) as the base of each conflict; the text unchanged when it holds none. Says so on
/// standard error, for the form `path`.
std::string BaseWithoutConflicts(Platform& platform, const std::string& path, std::string base);

}  // namespace lintark

#endif  // LINTARK_DRIVER_MERGE_MODE_H_
