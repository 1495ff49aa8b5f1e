// What a failed comparison run's message leaves out: the registry file the tool was looked
// for in, the tool path tried and why it did not start, the form file that failed to read.
// The run notes where it is as it goes, and the report adds one line from that beneath the
// message where the message is text on standard error; the message itself stays as it is.
#ifndef LINTARK_DRIVER_COMPARISON_DETAIL_H_
#define LINTARK_DRIVER_COMPARISON_DETAIL_H_

#include <string>

#include "base/exceptions.h"
#include "platform/platform.h"

namespace lintark {

/// The step a comparison run is in, and what it works on there.
struct ComparisonProgress {
  enum class Step { kPreparing, kLocatingTool, kConverting, kStartingTool, kEnding };
  Step step = Step::kPreparing;
  std::string form_file;  // kConverting: the form file read
  std::string text_file;  // kConverting: the text file written
  std::string tool;       // kStartingTool: the tool path
};

/// The line ("lintark: ...") that tells what the message of `failure`, raised in the step
/// `progress` names, leaves out; empty when it leaves out nothing.
std::string ComparisonFailureDetail(const Exception& failure, const ComparisonProgress& progress,
                                    Platform& platform);

/// The line that says a comparison takes two form files, when the program was given one;
/// empty otherwise. The run fails on the missing second one, whose message names no file.
std::string OneFormFileDetail(Platform& platform);

}  // namespace lintark

#endif  // LINTARK_DRIVER_COMPARISON_DETAIL_H_
