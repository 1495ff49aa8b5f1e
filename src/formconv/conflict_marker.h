// The conflict markers a merge leaves in a text: at the start of a line, a run of one of the
// characters '<', '|', '=' and '>' (seven of them as git writes them by default, any other
// number as a merge's marker size asks, Lintark's --marker-size included), then the line's end
// or a blank before a label. No line of a text form begins so: its lines begin with a word, a
// value or blanks, and a lone '<' or '>' (a collection's brackets on a line of their own) is
// too short to be a marker.
#ifndef LINTARK_FORMCONV_CONFLICT_MARKER_H_
#define LINTARK_FORMCONV_CONFLICT_MARKER_H_

#include <cstddef>
#include <string_view>

namespace lintark {

/// The markers' size when nothing else is asked for, as git and `git merge-file` have it.
inline constexpr std::size_t kDefaultConflictMarkerSize = 7;

/// The shortest run of marker characters taken for a marker.
inline constexpr std::size_t kShortestConflictMarker = 2;

/// The longest marker a merge writes (the largest --marker-size).
inline constexpr std::size_t kLongestConflictMarker = 1000;

/// True for the characters a conflict marker is made of.
constexpr bool IsConflictMarkerCharacter(int c) {
  return c == '<' || c == '|' || c == '=' || c == '>';
}

/// The size of the conflict marker `text` begins with, 0 when it begins with none. `text` may
/// go on past the line; where it stops short of the line's end it counts as the line's end.
std::size_t ConflictMarkerSize(std::string_view text);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_CONFLICT_MARKER_H_
