/*
 * Compares two forms and writes the list of changes to standard output, as lines or as JSON. The
 * exit code is 0 for no changes, 1 for some and 2 for a failure. One InputPlace goes through the
 * whole run and is set before each step, so that the failure handler can name what was being
 * worked on.
 */
#include "driver/changes_mode.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/utf8_option.h"
#include "changes/change_list.h"
#include "changes/change_text.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

constexpr int kTroubleExitCode = 2;
constexpr std::size_t kOutputBlockSize = 64 * 1024;
constexpr std::string_view kStandardInputShownAs = "standard input";
constexpr std::string_view kStandardOutputShownAs = "standard output";

// The form at `path`, or none for the null device; a failure names it `label` when it has one.
std::optional<FormTree> ReadForm(Platform& platform, const std::string& path,
                                 const std::string& label, InputPlace& place) {
  // The name is set before the file is opened, so a failure to open it is already reported under
  // that name.
  place.name = !label.empty()                ? label
               : path == kStandardInputName ? std::string(kStandardInputShownAs)
                                            : path;
  // The null device stands for a form that does not exist; it reaches ListChanges as a null
  // pointer.
  if (platform.IsNullDevice(path)) return std::nullopt;
  const std::unique_ptr<TStream> input = OpenInputOrRaise(platform, path, InputUse::kFormOnly);
  return ReadFormTree(*input);
}

void WriteOut(Platform& platform, const std::string& text) {
  const auto size = static_cast<std::int32_t>(text.size());
  TStream& output = platform.StandardOutput();
  WritingTo(output, [&] {
    // A short write becomes an exception, so cut-off output ends in exit code 2 and does not pass
    // for a complete list.
    if (output.Write(text.data(), size) != size) Raise<EWriteError>(kStreamWriteError);
  });
}

void WriteLines(Platform& platform, const std::vector<Change>& changes,
                const CodePageTable* utf8) {
  std::string block;
  for (const Change& change : changes) {
    block.append(ChangeLine(change, utf8));
    // Lines are gathered to spare many small writes. A block goes out once it reaches the size, so
    // it can exceed it by part of its last line.
    if (block.size() >= kOutputBlockSize) {
      WriteOut(platform, block);
      block.clear();
    }
  }
  if (!block.empty()) WriteOut(platform, block);
}

}  // namespace

int RunChangesMode(Platform& platform, const OptionArguments& arguments) {
  InputPlace place;
  return RunReportingFailures(
      [&] {
        // JSON is UTF-8 always: without "--utf8", in the ANSI code page when it converts.
        const bool json = arguments.Has(kJsonModifier);
        const Utf8Choice utf8 = ChooseUtf8Table(platform, arguments, json);
        // A refusal ends the run only when "--utf8" was asked for. With "--json" alone the run
        // goes on with whatever table there is, even none.
        if (!utf8.refusal.empty() && arguments.Has(kUtf8Modifier)) {
          platform.WriteStandardError(utf8.refusal);
          return kUsageExitCode;
        }
        std::vector<std::string> labels = arguments.Values(kChangesLabelModifier);
        // Labels not given become empty, which ReadForm takes as no label, and both indexes below
        // are valid.
        labels.resize(2);
        const std::optional<FormTree> old_form =
            ReadForm(platform, arguments.operands[0], labels[0], place);
        const std::optional<FormTree> new_form =
            ReadForm(platform, arguments.operands[1], labels[1], place);
        // A failure while comparing belongs to neither input, so no name may be left over from the
        // reading.
        place = InputPlace{};
        const std::vector<Change> changes =
            ListChanges(old_form ? &*old_form : nullptr, new_form ? &*new_form : nullptr);
        place.name = kStandardOutputShownAs;
        if (json) {
          WriteOut(platform, ChangesJson(changes, utf8.table.get()));
        } else {
          WriteLines(platform, changes, utf8.table.get());
        }
        return changes.empty() ? 0 : 1;
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(ModeFailureLine(failure, platform, place));
        return kTroubleExitCode;
      });
}

}  // namespace lintark
