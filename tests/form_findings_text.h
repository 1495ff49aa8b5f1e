// The check's findings in a form as lines "place: message", for tests that assert a form is
// sound. Declared apart from formtree/form_findings.h, whose ConflictMarkers function would
// hide the merge's ConflictMarkers type in a test that uses both.
#ifndef LINTARK_TESTS_FORM_FINDINGS_TEXT_H_
#define LINTARK_TESTS_FORM_FINDINGS_TEXT_H_

#include <string>
#include <vector>

namespace lintark {

/// The findings of the check in `form` (a form file's bytes); empty for a sound form.
std::vector<std::string> FindingsText(const std::string& form);

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_FINDINGS_TEXT_H_
