// Taking a text with conflict markers apart into the versions it was merged from, as git's
// line merge or Lintark's own merge leaves one: each conflict is "<<<<<<<" (a marker of any
// size, formconv/conflict_marker.h, a label may follow), ours' lines, optionally "|||||||" and
// the base's lines, "=======", theirs' lines and ">>>>>>>", the four markers of one size.
// Lines outside the conflicts belong to all three versions. Inside a conflict, marker lines of
// another size are lines of the text (a merge base git made from two bases has longer ones).
#ifndef LINTARK_MERGE_CONFLICT_SPLIT_H_
#define LINTARK_MERGE_CONFLICT_SPLIT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lintark {

/// What the base holds in the place of a conflict that has no base section.
enum class MissingBase {
  kOurs,     // ours' lines
  kNothing,  // no lines
};

/// The three versions a text with conflict markers was merged from.
struct ConflictVersions {
  std::string ours, base, theirs;
  int conflicts = 0;
  /// The conflicts that had no base section.
  int without_base = 0;
  /// The labels after the first conflict's markers, empty where there is none.
  std::string ours_label, base_label, theirs_label;
};

/// The line (counted from 1) of the first conflict marker in `text`; 0 when there is none.
std::int32_t FirstConflictMarkerLine(std::string_view text);

/// Takes `text` apart; nullopt with `error` set ("line 12: ...") when its markers do not make
/// whole conflicts. A text without markers gives three copies of itself.
std::optional<ConflictVersions> SplitConflicts(std::string_view text, MissingBase missing,
                                               std::string& error);

/// The base of a merge that may hold conflict markers, as git's merge of two merge bases
/// leaves it: each conflict taken as its base section (ours' lines when it has none), again
/// while what comes out holds markers of other sizes. Nullopt when the text holds no whole
/// conflict; `without_base` counts the conflicts that had no base section.
std::optional<std::string> BaseOfConflicts(std::string_view text, int& without_base);

}  // namespace lintark

#endif  // LINTARK_MERGE_CONFLICT_SPLIT_H_
