/*
 * Runs a three-way merge from parsed options to exit code. RunMergeMode settles the conflict
 * handling, the output name and the path for messages before it opens a file, so a UsageError from
 * these leaves it directly, outside the failure handler. It then holds all three versions in
 * memory before anything is written, which lets the result replace OURS. FinishMerge reports the
 * messages, writes the bytes and picks the exit code.
 */
#include "driver/merge_mode.h"

#include <iterator>
#include <vector>

#include "base/exceptions.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/replacement_file.h"

namespace lintark {
namespace {

constexpr int kLargestMarkerSize = 1000;
// The same value as for a failed read or write, so the exit code alone does not tell a conflict
// from a failure.
constexpr int kConflictExitCode = 1;

int MarkerSize(const std::string& text) {
  int size = 0;
  // Four digits at most keep std::stoi within range. Anything else leaves size at 0, which the
  // range check rejects: "0007" gives 7, while "", "+7" and "1001" raise UsageError.
  const bool digits = !text.empty() && text.size() <= 4 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (digits) size = std::stoi(text);
  if (size < 1 || size > kLargestMarkerSize) {
    throw UsageError(std::string(kMarkerSizeModifier) + " takes a number from 1 to " +
                     std::to_string(kLargestMarkerSize));
  }
  return size;
}

std::optional<ConflictSide> SideOf(const OptionArguments& arguments) {
  const std::pair<std::string_view, ConflictSide> sides[] = {
      {kOursModifier, ConflictSide::kOurs},
      {kTheirsModifier, ConflictSide::kTheirs},
      {kUnionModifier, ConflictSide::kUnion}};
  std::optional<ConflictSide> side;
  for (const auto& [modifier, given] : sides) {
    if (!arguments.Has(modifier)) continue;
    if (side) throw UsageError("takes one of --ours, --theirs and --union");
    side = given;
  }
  return side;
}

ConflictHandling HandlingOf(const OptionArguments& arguments) {
  ConflictHandling handling;
  ConflictMarkers& markers = handling.markers;
  if (const auto size = arguments.Value(kMarkerSizeModifier)) markers.size = MarkerSize(*size);
  const std::vector<std::string> labels = arguments.Values(kLabelModifier);
  std::string* label_of[] = {&markers.ours, &markers.base, &markers.theirs};
  // Labels go by position: two of them set ours and base, and markers.theirs keeps its default.
  for (std::size_t i = 0; i < labels.size() && i < std::size(label_of); ++i) {
    *label_of[i] = labels[i];
  }
  handling.side = SideOf(arguments);
  return handling;
}

}  // namespace

std::string OutputOf(const OptionArguments& arguments, const std::string& otherwise) {
  // --stdout wins over --output, whose value is then not looked at.
  if (arguments.Has(kStdoutModifier)) return std::string(kStandardOutputOperand);
  std::string output = arguments.Value(kOutputModifier).value_or(otherwise);
  if (output.empty()) throw UsageError("the output file has no name");
  return output;
}

int FinishMerge(Platform& platform, const FormFileMergeResult& result, const std::string& path,
                const std::string& output, std::optional<std::string_view> output_holds) {
  for (const std::string& message : result.messages) {
    platform.WriteStandardError("lintark: " + path + ": " + message + "\n");
  }
  // Without merged bytes the output stays untouched; the messages above are all the user gets.
  if (!result.merged) return kConflictExitCode;
  // An empty output_holds differs from any bytes, so an output whose content is unknown is written
  // even when the result equals OURS. A result with conflicts is written too, though it returns 1.
  if (output_holds != *result.merged) WriteOutputFile(platform, output, *result.merged);
  return result.clean ? 0 : kConflictExitCode;
}

int RunMergeMode(Platform& platform, const OptionArguments& arguments) {
  const std::string& base = arguments.operands[0];
  const std::string& ours = arguments.operands[1];
  const std::string& theirs = arguments.operands[2];
  const ConflictHandling handling = HandlingOf(arguments);
  const std::string output = OutputOf(arguments, ours);
  const std::string path = arguments.Value(kPathModifier).value_or(ours);

  return RunReportingFailures(
      [&] {
        // The null device as BASE counts as an empty version and is not opened.
        const std::string base_bytes =
            platform.IsNullDevice(base) ? std::string() : ReadInputOrRaise(platform, base);
        const std::string ours_bytes = ReadInputOrRaise(platform, ours);
        // A pipe (a process substitution) reads, but the merge cannot take its place.
        if (output == ours && ours != kStandardInputName && !platform.IsExistingFile(ours)) {
          platform.WriteStandardError("lintark: " + ours +
                                      ": OURS is not a regular file, which the merge could "
                                      "replace; name the output with -o FILE (- for standard "
                                      "output)\n");
          return kUsageExitCode;
        }
        const std::string theirs_bytes = ReadInputOrRaise(platform, theirs);
        const FormFileMergeResult result = MergeFormFiles(
            {base, base_bytes}, {ours, ours_bytes}, {theirs, theirs_bytes}, handling);
        return FinishMerge(
            platform, result, path, output,
            output == ours ? std::optional<std::string_view>(ours_bytes) : std::nullopt);
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(ModeFailureLine(failure, platform, InputPlace{}));
        return 1;
      });
}

}  // namespace lintark
