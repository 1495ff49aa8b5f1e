// Feeds the whole program, command line to error box, on the tests' fake platform. The input is
// six fields separated by kFieldSeparator:
//
//   settings | command line after the program | temporary folder | ProgramBase data |
//   first form file | second form file
//
// The settings bytes choose the registry key and value type, the decimal separator, the lead
// bytes and the platform's refusals (see Settings). The form files are put at the paths the
// program's own argument splitting gives for arguments 1 and 2 (for an option: the first at
// its first operand).
//
// Whatever the input:
//  - a comparison run ends with 0 or 1; when it fails it shows exactly one box, titled
//    "Anwendungsfehler", with a text of at most 1024 characters that begins "Exception ";
//    when it succeeds it shows none, has started the tool once and left no text file behind;
//  - an option never shows a box and ends with 0, 1 or 2: with 2 after writing what is wrong
//    and the usage (or, for a code page the text mode cannot convert, the line naming it) to standard error,
//    with 1 after writing the failure there, with 0 writing nothing there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/failure.h"
#include "driver/file_names.h"
#include "driver/options.h"
#include "driver/program.h"
#include "driver/tool.h"
#include "fake_platform.h"

namespace lintark {
namespace {

constexpr std::string_view kFieldSeparator = "\n#|#\n";

std::vector<std::string_view> SplitFields(std::string_view input, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const std::size_t end = input.find(kFieldSeparator);
    if (end == std::string_view::npos) break;
    fields.push_back(input.substr(0, end));
    input.remove_prefix(end + kFieldSeparator.size());
  }
  fields.push_back(input);
  fields.resize(count);
  return fields;
}

// The meaning of the settings bytes; a missing byte counts as 0.
struct Settings {
  explicit Settings(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t Byte(std::size_t index) const {
    return index < bytes_.size() ? static_cast<std::uint8_t>(bytes_[index]) : 0;
  }
  bool Bit(std::size_t index, int bit) const { return (Byte(index) >> bit & 1) != 0; }

  bool tool_key_missing() const { return Bit(0, 0); }
  bool all_access_refused() const { return Bit(0, 1); }
  bool read_refused() const { return Bit(0, 2); }
  bool value_data_query_fails() const { return Bit(0, 3); }
  bool value_missing() const { return Bit(0, 4); }
  bool split_arguments() const { return Bit(0, 5); }
  bool fixed_texts_as_latin1() const { return Bit(0, 6); }
  bool process_start_fails() const { return Bit(0, 7); }
  std::uint32_t value_type() const { return Byte(1) == 0 ? kRegSz : Byte(1); }
  char decimal_separator() const { return Byte(2) == 0 ? ',' : static_cast<char>(Byte(2)); }
  bool first_form_missing() const { return Bit(3, 0); }
  bool second_form_missing() const { return Bit(3, 1); }
  bool first_text_locked() const { return Bit(3, 2); }
  bool second_text_is_folder() const { return Bit(3, 3); }
  bool memory_runs_out_on_open() const { return Bit(3, 4); }
  std::uint32_t tool_exit_status() const { return Byte(3) >> 5; }
  /// Bytes 4 to 9: up to three (first, last) lead-byte ranges.
  LeadByteSet lead_bytes() const {
    LeadByteSet set;
    for (std::size_t pair = 4; pair < 10; pair += 2) set.AddRange(Byte(pair), Byte(pair + 1));
    return set;
  }

 private:
  std::string_view bytes_;
};

[[noreturn]] void Violated(const char* invariant) {
  std::fprintf(stderr, "run_fuzzer: invariant violated: %s\n", invariant);
  std::abort();
}

void Check(bool holds, const char* invariant) {
  if (!holds) Violated(invariant);
}

/// Splits the text after the program at tabs into argv, the way a POSIX shell hands it over.
std::vector<std::string> SplitAtTabs(std::string_view text) {
  std::vector<std::string> argv = {"lintark"};
  while (true) {
    const std::size_t tab = text.find('\t');
    argv.emplace_back(text.substr(0, tab));
    if (tab == std::string_view::npos) return argv;
    text.remove_prefix(tab + 1);
  }
}

ChosenCommand ChosenCommandOf(const FakePlatform& platform) {
  return ChooseCommand(ProgramOptions(), ProgramArgumentList(platform.arguments));
}

void Arrange(FakePlatform& platform, const std::vector<std::string_view>& fields) {
  const Settings settings(fields[0]);
  if (settings.split_arguments()) {
    platform.arguments.split = true;
    platform.arguments.argv = SplitAtTabs(fields[1]);
  } else {
    platform.SetCommandLine(std::string(fields[1]));
  }
  platform.temporary_folder = std::string(fields[2]);
  platform.decimal_separator = settings.decimal_separator();
  platform.lead_bytes = settings.lead_bytes();
  platform.fixed_texts_as_latin1 = settings.fixed_texts_as_latin1();
  platform.process_start_fails = settings.process_start_fails();
  platform.tool_exit_status = settings.tool_exit_status();
  platform.memory_runs_out_on_open = settings.memory_runs_out_on_open();

  if (!settings.tool_key_missing()) {
    FakeRegistryKey& key = platform.registry[std::string(kToolKeyPath)];
    key.grants_all_access = !settings.all_access_refused();
    key.grants_read = !settings.read_refused();
    if (!settings.value_missing()) {
      key.values[std::string(kToolValueName)] = {settings.value_type(), std::string(fields[3]),
                                                 settings.value_data_query_fails()};
    }
  }

  // The lead bytes decide where the arguments' names end, so they are in force from here on.
  SetProcessLeadByteSet(platform.lead_bytes);
  const ChosenCommand command = ChosenCommandOf(platform);
  std::string first_form = ProgramArgument(platform.arguments, 1);
  if (command.kind == ChosenCommand::Kind::kOption && !command.arguments.operands.empty()) {
    first_form = command.arguments.operands.front();
  }
  if (!settings.second_form_missing()) {
    platform.files[ProgramArgument(platform.arguments, 2)] = std::string(fields[5]);
  }
  if (!settings.first_form_missing()) platform.files[first_form] = std::string(fields[4]);
  const std::string_view delimiters = platform.PathDelimiters();
  if (settings.first_text_locked()) {
    platform.locked_files.insert(TextFilePath(platform.temporary_folder,
                                              ProgramArgument(platform.arguments, 1), delimiters));
  }
  if (settings.second_text_is_folder()) {
    platform.folders.insert(TextFilePath(platform.temporary_folder,
                                         ProgramArgument(platform.arguments, 2), delimiters));
  }
}

void CheckComparisonRun(const FakePlatform& platform, int exit_code) {
  Check(exit_code == 0 || exit_code == 1, "a comparison run ends with 0 or 1");
  if (exit_code == 1) {
    Check(platform.boxes.size() == 1, "a failed run shows exactly one box");
    const ShownBox& box = platform.boxes.front();
    Check(box.title == kFailureBoxTitle, "the box is titled Anwendungsfehler");
    Check(box.text.size() <= kFailureTextLimit, "the box text has at most 1024 characters");
    Check(box.text.starts_with("Exception "), "the box text names the failure's class");
    return;
  }
  Check(platform.boxes.empty(), "a complete run shows no box");
  Check(platform.launches.size() == 1, "a complete run starts the tool once");
  const std::vector<std::string>& tool_argv = platform.launches.front().argv;
  for (std::size_t text = 1; text < tool_argv.size(); ++text) {
    Check(platform.files.count(tool_argv[text]) == 0,
          "a complete run leaves no text file behind");
  }
}

/// "lintark: code page 1234 cannot be converted to UTF-8 here", or the line for an empty
/// "--utf8=", and the line end.
bool IsRefusedCodePageLine(std::string_view text) {
  return (text.starts_with("lintark: code page ") &&
          text.ends_with(" cannot be converted to UTF-8 here\n")) ||
         text == "lintark: --utf8= names no code page (for example --utf8=1252)\n";
}

/// A wrong use's answer: what is wrong ("lintark: --merge: ...", which may quote a word with
/// any bytes in it), then the usage of the option or of all ("usage: lintark ...").
bool IsUsageAnswer(std::string_view text) {
  if (!text.ends_with('\n')) return false;
  text.remove_suffix(1);
  const std::size_t last = text.rfind('\n');
  if (last == std::string_view::npos) return text.starts_with("usage: lintark ");
  return text.starts_with("lintark: ") && text.substr(last + 1).starts_with("usage: lintark ");
}

void CheckOption(const FakePlatform& platform, int exit_code) {
  Check(platform.boxes.empty(), "an option shows no box");
  switch (exit_code) {
    case 0:
      Check(platform.standard_error.empty(), "an option that succeeds writes no failure");
      return;
    case 1:
      Check(!platform.standard_error.empty(), "a failed option reports its failure");
      return;
    case kUsageExitCode:
      Check(IsUsageAnswer(platform.standard_error) ||
                IsRefusedCodePageLine(platform.standard_error),
            "a wrong use of the options is answered with what is wrong and the usage");
      return;
    default:
      Violated("an option ends with 0, 1 or 2");
  }
}

}  // namespace
}  // namespace lintark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lintark;
  const std::vector<std::string_view> fields =
      SplitFields(std::string_view(reinterpret_cast<const char*>(data), size), 6);
  FakePlatform platform;
  Arrange(platform, fields);
  const bool comparison = ChosenCommandOf(platform).kind == ChosenCommand::Kind::kComparison;
  const int exit_code = RunProgram(platform);
  if (comparison) {
    CheckComparisonRun(platform, exit_code);
  } else {
    CheckOption(platform, exit_code);
  }
  return 0;
}
