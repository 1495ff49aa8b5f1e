// The small text forms of the merge's tests: a base, each side's change of it, both changes
// merged, and theirs' change that collides with ours.
#ifndef LINTARK_TESTS_MERGE_FORMS_H_
#define LINTARK_TESTS_MERGE_FORMS_H_

namespace lintark {

inline constexpr char kBase[] = "object F: TF\n  Left = 1\n  Top = 2\nend\n";
inline constexpr char kOurs[] = "object F: TF\n  Left = 5\n  Top = 2\nend\n";
inline constexpr char kTheirs[] = "object F: TF\n  Left = 1\n  Top = 7\nend\n";
inline constexpr char kBoth[] = "object F: TF\n  Left = 5\n  Top = 7\nend\n";
inline constexpr char kTheirsLeft[] = "object F: TF\n  Left = 9\n  Top = 2\nend\n";

}  // namespace lintark

#endif  // LINTARK_TESTS_MERGE_FORMS_H_
