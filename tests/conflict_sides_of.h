// Every side of a merge's conflicts as a person gets it, for the tests and the fuzz target that
// check that each is a form: the marked text taken apart into ours and theirs (keeping one side
// of each conflict by hand), and the merged form settled to ours, to theirs and to both (as
// --ours, --theirs and --union settle it), each written as the merge stores the form.
#ifndef LINTARK_TESTS_CONFLICT_SIDES_OF_H_
#define LINTARK_TESTS_CONFLICT_SIDES_OF_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form_lines.h"
#include "merge/conflict_sides.h"
#include "merge/conflict_split.h"
#include "merge/merge_text_writer.h"

namespace lintark {

/// One side: what it is ("ours kept", "settled to both") and its form file's bytes.
struct ConflictSideText {
  std::string name;
  std::string bytes;
};

/// The sides of `merged`, which holds conflicts; a marked text that does not split stands as
/// one side whose bytes are the text itself, which does not read.
inline std::vector<ConflictSideText> ConflictSidesOf(const MergedForm& merged) {
  const std::string text = MergedFormText(merged, ConflictMarkers{});
  std::vector<ConflictSideText> sides;
  std::string error;
  if (const std::optional<ConflictVersions> versions =
          SplitConflicts(text, MissingBase::kOurs, error)) {
    sides.push_back({"ours kept", versions->ours});
    sides.push_back({"theirs kept", versions->theirs});
  } else {
    sides.push_back({"the marked text (" + error + ")", text});
  }
  const std::pair<ConflictSide, const char*> settled[] = {
      {ConflictSide::kOurs, "settled to ours"},
      {ConflictSide::kTheirs, "settled to theirs"},
      {ConflictSide::kUnion, "settled to both"}};
  for (const auto& [side, name] : settled) {
    sides.push_back({name, Written(SettledFormTree(merged, side), merged.storage)});
  }
  return sides;
}

}  // namespace lintark

#endif  // LINTARK_TESTS_CONFLICT_SIDES_OF_H_
