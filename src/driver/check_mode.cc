/*
 * Runs the form checker on one operand at a time and turns a failure to open or read it into a
 * finding, so one bad file does not stop the loop. The findings of a file are joined and written
 * in one call, and the number of files that had any decides the summary line and the exit code.
 */
#include "driver/check_mode.h"

#include <memory>
#include <string>
#include <vector>

#include "driver/failure.h"
#include "driver/files.h"
#include "formtree/form_findings.h"

namespace lintark {
namespace {


void WriteOut(Platform& platform, const std::string& text) {
  platform.StandardOutput().Write(text.data(), static_cast<std::int32_t>(text.size()));
}

// The findings of one file; a file that cannot be opened or read is a finding of its own.
std::vector<Finding> CheckFile(Platform& platform, const std::string& path) {
  std::vector<Finding> findings;
  // The exit codes returned by both lambdas go unused. A failure leaves `findings` unassigned, so
  // the list then holds just the failure's own entry.
  RunReportingFailures(
      [&] {
        findings = FindFormProblems(ReadInputOrRaise(platform, path));
        return 0;
      },
      [&](const Exception& failure) {
        // "lintark: PATH: cannot be opened: ... (..., EFOpenError)\n" without its frame, which
        // the finding's line gives.
        std::string line = ModeFailureLine(failure, platform, InputPlace{path, {}});
        // For the path "a.dfm" this drops 9 + 5 + 2 = 16 characters, up to the start of the
        // reason.
        line = line.substr(std::string_view("lintark: ").size() + path.size() + 2);
        // FindingLine adds its own line end.
        line.pop_back();
        findings.push_back({"", line});
        return 1;
      });
  return findings;
}

std::string FindingLine(const std::string& path, const Finding& finding) {
  std::string line = path + ":";
  if (!finding.place.empty()) line.append(finding.place).append(":");
  return line + " " + finding.message + "\n";
}

std::string Files(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

}  // namespace

int RunCheckMode(Platform& platform, const OptionArguments& arguments) {
  std::size_t unsound = 0;
  for (const std::string& path : arguments.operands) {
    const std::vector<Finding> findings = CheckFile(platform, path);
    if (findings.empty()) continue;
    ++unsound;
    std::string lines;
    for (const Finding& finding : findings) lines += FindingLine(path, finding);
    WriteOut(platform, lines);
  }
  if (unsound == 0) return 0;
  // The noun follows the total and the verb the unsound count: "1 of 3 files checked has
  // problems".
  if (arguments.operands.size() > 1) {
    WriteOut(platform, "lintark: " + std::to_string(unsound) + " of " +
                           Files(arguments.operands.size()) + " checked " +
                           (unsound == 1 ? "has" : "have") + " problems\n");
  }
  return 1;
}

}  // namespace lintark
