/*
 * Carries out the comparison run: both forms are converted to text files in the temporary folder,
 * the external tool is started on them, and the files are removed once it exits. Failures leave as
 * exceptions for the caller to report.
 */
#include "driver/run.h"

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
  // Closes the text file, so it is complete on disk before the tool opens it.
  output.reset();
}

int RunComparison(Platform& platform) {
  const std::string temporary_folder = platform.TemporaryFolder();
  const ProgramArguments arguments = platform.Arguments();
  const std::string first_form_file = ProgramArgument(arguments, 1);
  const std::string second_form_file = ProgramArgument(arguments, 2);

  // Looked up before any conversion, so a missing tool ends the run with no text files written.
  const std::string tool = LocateComparisonTool(platform);

  const std::string_view delimiters = platform.PathDelimiters();
  const std::string first_text_file = TextFilePath(temporary_folder, first_form_file, delimiters);
  std::string second_text_file = TextFilePath(temporary_folder, second_form_file, delimiters);
  // Two versions of one form are nearly always named alike; the second text must not replace
  // the first, or the tool would compare one text with itself.
  if (platform.IsSamePath(first_text_file, second_text_file)) {
    second_text_file = NumberedTextFilePath(second_text_file, 2);
  }

  // Only the first name is checked; the second form may have any extension.
  if (!HasFormFileExtension(first_form_file, delimiters)) Raise<Exception>(kWrongExtension);

  ConvertToTextFile(platform, first_form_file, first_text_file);
  ConvertToTextFile(platform, second_form_file, second_text_file);

  // The wait must come before the removal, as the tool reads these files. Its exit code is
  // dropped: the run returns 0 whatever the tool reports.
  AwaitToolExit(*LaunchComparisonTool(platform, tool, first_text_file, second_text_file));

  RemoveTextFile(platform, first_text_file);
  RemoveTextFile(platform, second_text_file);
  return 0;
}

}  // namespace lintark
