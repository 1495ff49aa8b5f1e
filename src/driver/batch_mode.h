// The batch conversion: the form files of a project converted in place, to text or to binary,
// in one run. Files already in the wanted kind are left alone, byte for byte. Each conversion
// is read back before it takes the old file's place, and it takes it in one step, so every file
// is at any moment either as it was or completely converted. A failure is reported for its file
// and the batch goes on with the next.
#ifndef LINTARK_DRIVER_BATCH_MODE_H_
#define LINTARK_DRIVER_BATCH_MODE_H_

#include <string_view>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kToTextOption = "--to-text";
inline constexpr std::string_view kToBinaryOption = "--to-binary";
inline constexpr std::string_view kDryRunModifier = "--dry-run";

/// Converts to text, in place, each form file named and each file with the extension ".dfm" in
/// any letter case below each folder named (links are not followed); a binary form whose text
/// cannot hold all its bits is converted all the same and counted apart. Writes one line per
/// failure on standard error and the summary "converted N, already text M, failed K" on
/// standard output; returns 1 when any file failed, else 0. With "--dry-run" it converts in
/// memory only, lists each file it would convert and changes nothing.
int RunToTextMode(Platform& platform, const OptionArguments& arguments);

/// The same towards binary form files, with the summary "converted N, already binary M,
/// failed K".
int RunToBinaryMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_BATCH_MODE_H_
