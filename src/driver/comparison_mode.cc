#include "driver/comparison_mode.h"

#include <memory>

#include "driver/command_line.h"
#include "driver/file_names.h"
#include "driver/files.h"
#include "driver/tool.h"
#include "base/exceptions.h"
#include "formconv/form_file.h"

namespace lintark {

void ConvertToTextFile(Platform& platform, const std::string& form_file,
                       const std::string& text_file) {
  const std::unique_ptr<TStream> input = OpenFormFileOrRaise(platform, form_file);
  std::unique_ptr<TStream> output = CreateTextFileOrRaise(platform, text_file);
  ConvertFormFile(*input, *output);
  output.reset();
}

namespace {

// The text of a form that version control gives as the null device is empty, so an added or
// deleted form compares as all new or all gone. The run's other form file is held open
// meanwhile, so a text file at its path (a leftover text given as a form) is refused as the
// form being converted is: no form file of the run is ever overwritten by a text. An other
// form that does not open is left to its own step, which reports it.
void WriteTextFile(Platform& platform, const std::string& form_file, bool absent,
                   const std::string& text_file, const std::string& other_form_file,
                   bool other_absent) {
  const std::unique_ptr<TStream> input =
      absent ? nullptr : OpenFormFileOrRaise(platform, form_file);
  const std::unique_ptr<TStream> other =
      other_absent ? nullptr : platform.OpenFormFile(other_form_file);
  std::unique_ptr<TStream> output = CreateTextFileOrRaise(platform, text_file);
  if (input) ConvertFormFile(*input, *output);
  output.reset();
}

}  // namespace

int RunComparison(Platform& platform, ComparisonProgress* progress) {
  ComparisonProgress unused;
  ComparisonProgress& at = progress != nullptr ? *progress : unused;
  const std::string temporary_folder = platform.TemporaryFolder();
  if (temporary_folder.empty()) Raise<Exception>(kNoTemporaryFolder, platform.LastErrorText());
  const ProgramArguments arguments = platform.Arguments();
  const std::string first_form_file = ProgramArgument(arguments, 1);
  const std::string second_form_file = ProgramArgument(arguments, 2);
  // Both names first: no text is written for a run that cannot open its second form.
  RaiseIfNameOutsideCodePage(platform, first_form_file);
  RaiseIfNameOutsideCodePage(platform, second_form_file);

  at.step = ComparisonProgress::Step::kLocatingTool;
  const std::string tool = LocateComparisonTool(platform);
  at.step = ComparisonProgress::Step::kPreparing;

  // The null device stands for the side of an added or deleted form that does not exist; its
  // empty text is named, and its extension checked, after the form on the other side.
  const bool first_absent = platform.IsNullDevice(first_form_file);
  const bool second_absent = platform.IsNullDevice(second_form_file);
  const std::string& first_named = first_absent ? second_form_file : first_form_file;
  const std::string& second_named = second_absent ? first_form_file : second_form_file;

  const std::string_view delimiters = platform.PathDelimiters();
  const std::string first_text_file = TextFilePath(temporary_folder, first_named, delimiters);
  std::string second_text_file = TextFilePath(temporary_folder, second_named, delimiters);
  // Two versions of one form are nearly always named alike; the second text must not replace
  // the first, or the tool would compare one text with itself.
  if (platform.IsSamePath(first_text_file, second_text_file)) {
    second_text_file = NumberedTextFilePath(second_text_file, 2);
  }

  if (!HasFormFileExtension(first_named, delimiters)) Raise<Exception>(kWrongExtension);

  at = {ComparisonProgress::Step::kConverting, first_form_file, first_text_file, {}};
  WriteTextFile(platform, first_form_file, first_absent, first_text_file, second_form_file,
                second_absent);
  at = {ComparisonProgress::Step::kConverting, second_form_file, second_text_file, {}};
  WriteTextFile(platform, second_form_file, second_absent, second_text_file, first_form_file,
                first_absent);

  at = {ComparisonProgress::Step::kStartingTool, {}, {}, tool};
  AwaitToolExit(*LaunchComparisonTool(platform, tool, first_text_file, second_text_file));
  at.step = ComparisonProgress::Step::kEnding;

  RemoveTextFile(platform, first_text_file);
  RemoveTextFile(platform, second_text_file);
  return 0;
}

}  // namespace lintark
