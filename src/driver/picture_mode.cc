/*
 * Draws one form, or the change between two, and puts the picture where the last operand says.
 * RunPictureMode settles the code page, turns down an output that is itself a form, builds the
 * whole picture in memory and only then opens the output. An InputPlace goes by reference through
 * the reading, so that the failure handler can name the form that was being read.
 */
#include "driver/picture_mode.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/replacement_file.h"
#include "driver/utf8_option.h"
#include "formconv/form_kind.h"
#include "changes/change_list.h"
#include "picture/form_picture.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

constexpr int kTroubleExitCode = 2;
constexpr std::string_view kStandardInputShownAs = "standard input";

// The form at `path`; none for the null device where a form may be missing.
std::optional<FormTree> ReadPictureForm(Platform& platform, const std::string& path,
                                        bool may_be_missing, InputPlace& place) {
  // Set before the file is opened, so that a failure to open or to parse it is reported against
  // this operand.
  place.name = path == kStandardInputName ? std::string(kStandardInputShownAs) : path;
  if (may_be_missing && platform.IsNullDevice(path)) return std::nullopt;
  const std::unique_ptr<TStream> input = OpenInputOrRaise(platform, path, InputUse::kFormOnly);
  return ReadFormTree(*input);
}

std::string Picture(Platform& platform, const std::vector<std::string>& operands,
                    const CodePageTable* code_page, InputPlace& place) {
  if (operands.size() == 2) {
    // The single form may not be missing, so the optional is filled whenever the call returns and
    // is dereferenced below without a check.
    const std::optional<FormTree> form = ReadPictureForm(platform, operands[0], false, place);
    // Cleared so that a failure while drawing or writing is not put down to the form read last.
    place = InputPlace{};
    return FormPicture(*form, code_page);
  }
  const std::optional<FormTree> old_form = ReadPictureForm(platform, operands[0], true, place);
  const std::optional<FormTree> new_form = ReadPictureForm(platform, operands[1], true, place);
  place = InputPlace{};
  // Null stands for a missing form; the pointers look into the two optionals, which live until the
  // picture is made.
  const FormTree* old_tree = old_form ? &*old_form : nullptr;
  const FormTree* new_tree = new_form ? &*new_form : nullptr;
  return ChangePicture(old_tree, new_tree, ListChanges(old_tree, new_tree), code_page);
}

// True when the file at `path` exists and begins as a form does: an output operand that a
// slip of the command line made a form's name.
bool IsExistingForm(Platform& platform, const std::string& path) {
  // As the last operand this name means standard output, so no file is looked for.
  if (path == kStandardInputName || !platform.IsExistingFile(path)) return false;
  try {
    const std::unique_ptr<TStream> file = platform.OpenFormFile(path);
    return file != nullptr && DetectFormKind(*file) != FormKind::kNotAForm;
  } catch (const Exception&) {
    return false;  // what cannot be read is left to the writing to judge
  }
}

// Why an output file that is a form is not replaced, naming each operand's part.
std::string FormAsOutputRefusal(const std::vector<std::string>& operands) {
  // "--picture A.dfm B.dfm" reads as a request for the change between the two, but would draw
  // A.dfm over B.dfm; so the two-operand text also spells out the three-operand command.
  const std::string& output = operands.back();
  std::string text = "lintark: " + output + ": the output file is a form file; --picture ";
  if (operands.size() == 2) {
    text += "draws the form " + operands[0] + " and writes the picture to " + output +
            ", which is not replaced. For the change from " + operands[0] + " to " + output +
            ", name the picture as well: --picture " + operands[0] + " " + output +
            " OUTFILE.svg\n";
  } else {
    text += "draws the change from " + operands[0] + " to " + operands[1] +
            " and writes the picture to " + output + ", which is not replaced\n";
  }
  return text;
}

}  // namespace

int RunPictureMode(Platform& platform, const OptionArguments& arguments) {
  InputPlace place;
  return RunReportingFailures(
      [&] {
        const Utf8Choice code_page = ChooseUtf8Table(platform, arguments, true);
        // A refusal ends the run only when "--utf8" was given; without it the drawing goes on with
        // the table the choice holds.
        if (!code_page.refusal.empty() && arguments.Has(kUtf8Modifier)) {
          platform.WriteStandardError(code_page.refusal);
          return kUsageExitCode;
        }
        if (IsExistingForm(platform, arguments.operands.back())) {
          platform.WriteStandardError(FormAsOutputRefusal(arguments.operands));
          return kUsageExitCode;
        }
        // The picture is complete before the output is touched, so a form that does not read
        // leaves an old picture as it was.
        const std::string picture =
            Picture(platform, arguments.operands, code_page.table.get(), place);
        WriteOutputFile(platform, arguments.operands.back(), picture);
        return 0;
      },
      [&](const Exception& failure) {
        platform.WriteStandardError(ModeFailureLine(failure, platform, place));
        return kTroubleExitCode;
      });
}

}  // namespace lintark
