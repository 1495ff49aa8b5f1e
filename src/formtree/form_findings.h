// What a check finds wrong with one form file: conflict markers left by a merge, a form that
// does not read, text after the root object's end, a component name used twice, a property
// set twice in one object. A finding is placed at a line of a text form, or at the object
// path of a binary form ("MainForm.Panel1"), or at the file as a whole.
#ifndef LINTARK_FORMTREE_FORM_FINDINGS_H_
#define LINTARK_FORMTREE_FORM_FINDINGS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintark {

struct Finding {
  /// "12" (a line of a text form), "MainForm.Panel1" (an object of a binary form), or empty
  /// for the file as a whole.
  std::string place;
  std::string message;
};

/// The findings for the form file `file` (its whole bytes), in the order of the file; empty
/// for a sound form.
std::vector<Finding> FindFormProblems(std::string_view file);

/// A conflict marker line (formconv/conflict_marker.h).
struct ConflictMarker {
  std::int32_t line = 0;  // counted from 1; CR, LF and CR LF each end one
  char mark = '<';
  std::size_t size = 7;
};

/// The conflict marker lines of `file`, in order. None for a file that holds a 0 byte, as
/// every binary form does.
std::vector<ConflictMarker> ConflictMarkers(std::string_view file);

}  // namespace lintark

#endif  // LINTARK_FORMTREE_FORM_FINDINGS_H_
