/*
 * Holds the option table and carries out what the first argument chose. RunProgram has the
 * arguments read against the table, prepares the process-wide settings and then starts the
 * comparison, calls the chosen option's function through its table entry, or answers a usage
 * error. A failure raised on the way ends in the second function given to RunReportingFailures,
 * which answers on standard error for an option and with the box for a comparison.
 */
#include "driver/program.h"

#include <string>
#include <vector>

#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "base/lead_bytes.h"
#include "driver/batch_mode.h"
#include "driver/binary_mode.h"
#include "driver/changes_mode.h"
#include "driver/check_mode.h"
#include "driver/command_line.h"
#include "driver/failure.h"
#include "driver/kind_mode.h"
#include "driver/merge_mode.h"
#include "driver/picture_mode.h"
#include "driver/resolve_mode.h"
#include "driver/setup_git_mode.h"
#include "driver/solve_mode.h"
#include "driver/comparison_mode.h"
#include "driver/text_mode.h"
#include "driver/textconv_mode.h"
#include "driver/version.h"

namespace lintark {
namespace {

// The whole text goes out in one Write, whose count is a 32-bit integer; it serves the short texts
// of the help and the version.
void WriteStandardOutput(Platform& platform, const std::string& text) {
  platform.StandardOutput().Write(text.data(), static_cast<std::int32_t>(text.size()));
}

// The table below names this function and this function needs the table; ProgramOptions, declared
// in the header, breaks that circle.
int ShowHelp(Platform& platform, const OptionArguments&) {
  WriteStandardOutput(platform, HelpText(ProgramOptions()));
  return 0;
}

int ShowVersion(Platform& platform, const OptionArguments&) {
  WriteStandardOutput(platform, "lintark " + std::string(kProgramVersion) + "\n");
  return 0;
}

// The option table is constant data, made by the compiler: nothing of it is built or freed
// when the program starts, which in a run on a small form was a sixth of its instructions.
constexpr Modifier kTextModifiers[] = {
    {kStreamModifier, "", "FILE is a bare binary form stream, without the resource header"},
    {kUtf8Modifier, "CODEPAGE",
     "8-bit text in UTF-8, read in code page CODEPAGE (by default the system's ANSI code "
     "page; 1252 outside Windows)"}};
constexpr std::string_view kTextOperands[] = {"FILE", "[OUTFILE]"};
constexpr std::string_view kBinaryOperands[] = {"FORMFILE", "OUTFILE"};
// An entry with an empty value name is a plain flag. One written in braces with a value name keeps
// the default kAttached, so "--utf8" may stand alone and a value must be joined to it, as in
// "--utf8=1252". In the label entry the empty braces fill the place of the other spelling, so that
// the 2 reaches the count: the modifier may come twice, first for OLD, then for NEW.
constexpr Modifier kChangesModifiers[] = {
    {kJsonModifier, "", "the changes as a JSON array of one object per change, in UTF-8"},
    {kUtf8Modifier, "CODEPAGE", "8-bit text in UTF-8, read in code page CODEPAGE (see --text)"},
    Valued(kChangesLabelModifier, "NAME",
           "names OLD, given again NEW, in the messages instead of its path, as diff's "
           "--label does",
           {}, 2)};
constexpr std::string_view kChangesOperands[] = {"OLD", "NEW"};
constexpr Modifier kPictureModifiers[] = {
    {kUtf8Modifier, "CODEPAGE", "8-bit text read in code page CODEPAGE (see --text)"}};
// Here the operand that may be left out comes first: two operands are FORMFILE and OUTFILE, three
// are OLD, FORMFILE and OUTFILE. The picture mode tells the cases apart by the count alone and
// takes the last operand as the output in both.
constexpr std::string_view kPictureOperands[] = {"[OLD]", "FORMFILE", "OUTFILE"};
// The last entry has an empty summary, which keeps it out of the help while the command line still
// takes it.
constexpr Modifier kMergeModifiers[] = {
    Flag(kOursModifier, "each conflict settled to ours' side, exit code 0"),
    Flag(kTheirsModifier, "each conflict settled to theirs' side, exit code 0"),
    Flag(kUnionModifier,
         "each conflict settled to both sides where both can stand (objects, string list "
         "lines, collection items; ours' value for a property of one value), exit code 0"),
    Valued(kMarkerSizeModifier, "N", "conflict markers of N characters (7)"),
    Valued(kPathModifier, "NAME", "the form's name in messages (by default OURS)"),
    Valued(kOutputModifier, "FILE",
           "the result goes to FILE (- for standard output), not over OURS; also -o FILE", "-o"),
    Valued(kLabelModifier, "LABEL",
           "up to three times: the labels of ours, base and theirs after the conflict markers",
           "--label", 3),
    Flag(kStdoutModifier, "", "-p")};
constexpr std::string_view kMergeOperands[] = {"BASE", "OURS", "THEIRS"};
constexpr Modifier kResolveModifiers[] = {
    Valued(kOutputModifier, "FILE",
           "the form goes to FILE (- for standard output), not over RESOLVED; also -o FILE",
           "-o")};
// RunResolveMode reads these by position, 0 to 3, without checking the count, so their number and
// order must change together with that function.
constexpr std::string_view kResolveOperands[] = {"BASE", "OURS", "THEIRS", "RESOLVED"};
// Shared by --solve and --textconv; a change here changes both.
constexpr std::string_view kOneFile[] = {"FILE"};
// The table cannot forbid two modifiers together, so GitSetup itself turns down the global one
// given with the hook.
constexpr Modifier kSetupGitModifiers[] = {
    {kGlobalModifier, "", "for every repository of the user, in git's global settings"},
    {kHookModifier, "", "also installs the check as the repository's pre-commit hook, "
                        "unless it has one"}};
constexpr Modifier kTextconvModifiers[] = {
    {kUtf8Modifier, "CODEPAGE", "8-bit text read in code page CODEPAGE (see --text)"}};
constexpr std::string_view kFiles[] = {"FILE..."};
// Shared by the two batch conversions, --to-text and --to-binary.
constexpr Modifier kBatchModifiers[] = {
    {kDryRunModifier, "", "lists what would be converted and changes nothing"}};
constexpr std::string_view kPaths[] = {"PATH..."};

// Each entry gives the name, short name, modifiers, operands, summary and function, in the order
// of Option's fields; empty braces mean no modifiers or no operands. The entries only point at the
// arrays above, which therefore have to be constants of the whole program and not locals. The
// comparison run has no entry, since it is what remains when no option is named.
constexpr Option kOptionTable[] = {
    {kTextOption, "", kTextModifiers, kTextOperands,
     "writes the text form of the form file FILE (\"-\": standard input) to standard output, "
     "or in place of OUTFILE when it is given",
     RunTextMode},
    {kBinaryOption, "", {}, kBinaryOperands,
     "writes the form file FORMFILE, text or binary, as a binary form file to OUTFILE "
     "(- for standard output)",
     RunBinaryMode},
    {kChangesOption, "", kChangesModifiers, kChangesOperands,
     "lists what changed from the form file OLD to NEW, one line per change; exit code 0 "
     "when they are equal, 1 when they differ, 2 on trouble",
     RunChangesMode},
    {kPictureOption, "", kPictureModifiers, kPictureOperands,
     "draws the form file FORMFILE as an SVG picture in place of OUTFILE (- for standard "
     "output); with OLD, the change from OLD to FORMFILE: added components green, deleted "
     "red, old places dashed blue, changed properties in notes beside",
     RunPictureMode},
    {kMergeOption, "", kMergeModifiers, kMergeOperands,
     "merges the changes of OURS and THEIRS, binary or text forms, against BASE (empty or "
     "the null device when both added the form) and writes the result over OURS; exit code "
     "0 when clean, 1 with conflicts, which are marked in a text form",
     RunMergeMode},
    {kResolveOption, "", kResolveModifiers, kResolveOperands,
     "writes RESOLVED, the merge's conflict text with the markers taken out, over itself as "
     "a form stored as the merge stores it; every value as one of the three versions has it "
     "there keeps that version's stored bytes; exit code 1 when RESOLVED still holds a "
     "conflict marker",
     RunResolveMode},
    {kSolveOption, "", {}, kOneFile,
     "merges the text form FILE that a line merge left with conflict markers as a form, "
     "from the versions its markers hold, and writes it in place, the original kept as "
     "FILE.orig; exit code 0 when no conflict is left, 1 with the rest marked",
     RunSolveMode},
    {kSetupGitOption, "", kSetupGitModifiers, {},
     "sets the repository up for forms: the diff, difftool, merge driver, mergetool and "
     "alias recipes in git's settings and the .gitattributes lines; says what it changed, "
     "and changes nothing the second time",
     RunSetupGitMode},
    {kTextconvOption, "", kTextconvModifiers, kOneFile,
     "for version control: writes the text form of FILE (\"-\": standard input) in UTF-8; "
     "any other text as it is, a broken form up to where it breaks off and a line saying "
     "why; always ends with exit code 0",
     RunTextconvMode},
    {kCheckOption, "", {}, kFiles,
     "checks each form file FILE for conflict markers, a form that does not read, text "
     "after its end, a component name used twice and a property set twice in one object; "
     "writes one line a finding (FILE:LINE: message) and ends with exit code 1 if there "
     "is any",
     RunCheckMode},
    {kToTextOption, "", kBatchModifiers, kPaths,
     "converts each binary form file named, and each below each folder named, to text in "
     "place, each one read back before it replaces the old file; a summary at the end",
     RunToTextMode},
    {kToBinaryOption, "", kBatchModifiers, kPaths,
     "converts each text form file named, and each below each folder named, to a binary "
     "form file in place, as --to-text does",
     RunToBinaryMode},
    {kKindOption, "", {}, kFiles,
     "writes \"FILE: binary\", \"FILE: text\" or \"FILE: not a form\" for each file",
     RunKindMode},
    {"--help", "-h", {}, {}, "shows this help", ShowHelp},
    {"--version", "-V", {}, {}, "shows the program's version", ShowVersion},
};

// The lead bytes decide where the text writer cuts a string, so every mode takes them. The
// locale's decimal separator is taken for the comparison run only: the converter writes every
// number with "." whatever it is, and reading the locale costs a text-mode process a good part
// of its start-up.
void PrepareProcessSettings(Platform& platform, const ChosenCommand& command) {
  if (command.kind == ChosenCommand::Kind::kComparison) {
    SetDecimalSeparator(platform.LocaleDecimalSeparator());
  }
  SetProcessLeadByteSet(platform.SystemLeadByteSet());
}

// UsageError does not derive from Exception, so the failure handler in RunProgram does not take
// it. It is caught here, where the option is known, and gets exit code 2 and that option's usage
// instead of the exit code 1 of a failure.
int RunOption(Platform& platform, const ChosenCommand& command) {
  try {
    return command.option->run(platform, command.arguments);
  } catch (const UsageError& error) {
    platform.WriteStandardError(
        UsageErrorText(ProgramOptions(), command.option, error.Message()));
    return kUsageExitCode;
  }
}

// Reached by failures that a mode lets through, such as an attributes file that --setup-git cannot
// replace; the picture and resolve modes answer theirs themselves. The place is empty because no
// input's name is known this far out.
int ReportToStandardError(const Exception& failure, Platform& platform) {
  platform.WriteStandardError(FailureLine(failure, platform, InputPlace{}));
  return 1;
}

// The box, and beneath it, where the box is text, what its message leaves out.
int ReportComparisonFailure(const Exception& failure, const ComparisonProgress& progress,
                            Platform& platform) {
  // The exit code is settled by the first report; the details that follow add text when they have
  // any and never alter it.
  const int exit_code = ReportFailure(failure, platform);
  const std::string detail = ComparisonFailureDetail(failure, progress, platform);
  if (!detail.empty()) platform.ShowFailureDetail(detail);
  const std::string one_form_file = OneFormFileDetail(platform);
  if (!one_form_file.empty()) platform.ShowFailureDetail(one_form_file);
  return exit_code;
}

}  // namespace

// The span looks at constant data, so it and the pointers to its entries stay valid for the whole
// run.
std::span<const Option> ProgramOptions() { return kOptionTable; }

int RunProgram(Platform& platform) {
  // Both variables stand outside the two functions below because the first fills them in and the
  // second reads them after an exception has ended the first.
  bool option_given = false;
  ComparisonProgress progress;
  return RunReportingFailures(
      [&] {
        const ChosenCommand command =
            ChooseCommand(ProgramOptions(), ProgramArgumentList(platform.Arguments()));
        // Has to come after the choice, which decides what is set, and before the mode, which
        // works under these settings.
        PrepareProcessSettings(platform, command);
        option_given = command.kind == ChosenCommand::Kind::kOption;
        // The first two kinds return from here; a usage error leaves the switch for the answer
        // below it.
        switch (command.kind) {
          case ChosenCommand::Kind::kComparison:
            return RunComparison(platform, &progress);
          case ChosenCommand::Kind::kOption:
            return RunOption(platform, command);
          case ChosenCommand::Kind::kUsageError:
            break;
        }
        // The option is null when the first word names none; the text then falls back to a short
        // usage of the program.
        platform.WriteStandardError(
            UsageErrorText(ProgramOptions(), command.option, command.error));
        return kUsageExitCode;
      },
      [&](const Exception& failure) {
        return option_given ? ReportToStandardError(failure, platform)
                            : ReportComparisonFailure(failure, progress, platform);
      });
}

}  // namespace lintark
