// A three-way merge of texts line by line, as `git merge-file` does it, for versions of a form
// that do not read as forms (one that holds conflict markers already, for instance): a stretch
// changed on one side is taken from it, one changed alike on both sides once, and one changed
// differently stands between conflict markers.
#ifndef LINTARK_DRIVER_LINE_MERGE_H_
#define LINTARK_DRIVER_LINE_MERGE_H_

#include <optional>
#include <string>
#include <string_view>

#include "merge/conflict_sides.h"
#include "merge/merge_text_writer.h"

namespace lintark {

/// The merged text and how many conflicts it holds.
struct LineMergeResult {
  std::string text;
  int conflicts = 0;
};

/// Merges the lines of `ours` and `theirs` against `base`. Lines keep their own line ends; a
/// conflict's markers end as the first line of ours does ("\n" when it has none). With a
/// `side`, a conflict is not marked but settled to ours' lines, theirs', or ours' and then
/// theirs' (kUnion); it still counts in `conflicts`.
LineMergeResult MergeLines(std::string_view base, std::string_view ours, std::string_view theirs,
                           const ConflictMarkers& markers,
                           std::optional<ConflictSide> side = std::nullopt);

}  // namespace lintark

#endif  // LINTARK_DRIVER_LINE_MERGE_H_
