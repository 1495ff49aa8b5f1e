/*
 * Joins the place and message of each finding into one line, keeping the order of the check.
 */
#include "form_findings_text.h"

#include "formtree/form_findings.h"

namespace lintark {

std::vector<std::string> FindingsText(const std::string& form) {
  std::vector<std::string> findings;
  for (const Finding& finding : FindFormProblems(form)) {
    findings.push_back(finding.place + ": " + finding.message);
  }
  return findings;
}

}  // namespace lintark
