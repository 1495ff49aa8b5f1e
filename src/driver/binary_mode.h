// The binary mode: a form file, text or binary, written as a binary form file. The output is
// written under a name of its own beside the output file and takes the output file's place only
// when it is complete, so a failure never leaves a half-written or destroyed file. Like the text
// mode it runs without a user in front of it: a failure goes to standard error, never into a box.
#ifndef LINTARK_DRIVER_BINARY_MODE_H_
#define LINTARK_DRIVER_BINARY_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kBinaryOption = "--binary";

/// Writes the binary form file of the first operand's form file (standard input for "-", as
/// in the text mode) to the second operand's path (standard output for "-") and returns 0.
/// Raises the failures of opening, converting, creating and renaming; the temporary file is
/// then deleted again.
int RunBinaryMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_BINARY_MODE_H_
