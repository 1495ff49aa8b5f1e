// The merge mode: a three-way merge of form files, usable as version control's merge driver.
// It reads the three versions, hands them to the merge (merge/form_file_merge.h), writes the
// result where it is asked to go and tells on standard error what the merge said: it runs
// without a user in front of it.
#ifndef LINTARK_DRIVER_MERGE_MODE_H_
#define LINTARK_DRIVER_MERGE_MODE_H_

#include <optional>
#include <string>
#include <string_view>

#include "driver/options.h"
#include "merge/form_file_merge.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kMergeOption = "--merge";
inline constexpr std::string_view kOursModifier = "--ours";
inline constexpr std::string_view kTheirsModifier = "--theirs";
inline constexpr std::string_view kUnionModifier = "--union";
inline constexpr std::string_view kMarkerSizeModifier = "--marker-size";
inline constexpr std::string_view kPathModifier = "--path";
inline constexpr std::string_view kOutputModifier = "--output";
inline constexpr std::string_view kStdoutModifier = "--stdout";
inline constexpr std::string_view kLabelModifier = "-L";

/// Merges BASE OURS THEIRS (the operands) and returns 0 for a clean result, 1 for a result
/// with conflicts or a version that does not read (ours then stays untouched). The result
/// goes over OURS unless --output FILE or --stdout names another place; up to three -L give
/// the labels of ours, base and theirs after the conflict markers; --ours, --theirs or
/// --union settle every conflict to that side. Raises UsageError for a wrong marker size,
/// two sides or an output without a name, and the failures of opening, creating and renaming
/// files.
int RunMergeMode(Platform& platform, const OptionArguments& arguments);

/// Where the result of --output or --stdout goes, `otherwise` when neither is given; raises
/// UsageError for an output without a name.
std::string OutputOf(const OptionArguments& arguments, const std::string& otherwise);

/// Tells the merge's messages on standard error for the form `path`, writes the merged file
/// to `output` unless `output_holds` says it holds those bytes already, and returns the exit
/// code: 0 when clean, 1 otherwise.
int FinishMerge(Platform& platform, const FormFileMergeResult& result, const std::string& path,
                const std::string& output, std::optional<std::string_view> output_holds);

}  // namespace lintark

#endif  // LINTARK_DRIVER_MERGE_MODE_H_
