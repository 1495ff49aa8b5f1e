// The comparison run: the two form files of the command line converted into text files in the
// temporary folder, the comparison tool started on them and awaited, the text files removed.
// Each step runs once, in a fixed order; the first failure ends the run and the steps after it
// do not run, so text files written before it stay behind.
#ifndef LINTARK_DRIVER_COMPARISON_MODE_H_
#define LINTARK_DRIVER_COMPARISON_MODE_H_

#include <string>
#include <string_view>

#include "driver/comparison_detail.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kWrongExtension =
    "Lintark: The file extension has to be 'dfm'";
inline constexpr std::string_view kNoTemporaryFolder =
    "Lintark: No temporary folder of the user's own can be made: %s";

/// Runs one comparison of the form files given as arguments 1 and 2 and returns exit code 0,
/// whatever the tool's exit status. Raises the first failure of any step; `progress`, when
/// given, then tells the step and what it worked on.
int RunComparison(Platform& platform, ComparisonProgress* progress = nullptr);

/// Creates or replaces the text file with the text form of the form file; the text file is
/// closed before the form file. Raises EFOpenError, EFCreateError or the converter's failures.
void ConvertToTextFile(Platform& platform, const std::string& form_file,
                       const std::string& text_file);

}  // namespace lintark

#endif  // LINTARK_DRIVER_COMPARISON_MODE_H_
