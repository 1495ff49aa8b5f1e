// The program's options, read from one table. Only the first argument can name an option: a
// word that begins with "--", or one of the table's short names ("-h"). Any other first
// argument, or none, is the comparison run, which takes its two plain arguments as it always
// has. After the option name come its modifiers ("--stream", "--utf8=1252", "--marker-size 7",
// "-L ours") and its operands in any order, GNU style ("--" ends the modifiers); every other
// shape is a usage error, answered with what is wrong and the option's usage on standard error
// and exit code 2.
#ifndef LINTARK_DRIVER_OPTIONS_H_
#define LINTARK_DRIVER_OPTIONS_H_

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace lintark {

/// The exit code of a wrong use of the options.
inline constexpr int kUsageExitCode = 2;

/// How a modifier with a value takes it.
enum class ModifierValue {
  kAttached,  // "--utf8" or "--utf8=1252": the value may be left out
  kSeparate,  // "--marker-size 7" or "--marker-size=7": the value must be given
};

/// A word that may follow an option's name.
struct Modifier {
  std::string_view name;        // "--stream"; a name of one dash and one letter ("-L") too
  std::string_view value_name;  // "CODEPAGE"; empty: the modifier takes no value
  std::string_view summary;     // empty: a second spelling of another, left out of the help
  ModifierValue value = ModifierValue::kAttached;
  std::string_view other_name = {};  // another spelling of the name: "-o" for "--output"
  int most = 1;                      // how many times it may be given
};

/// A modifier without a value.
constexpr Modifier Flag(std::string_view name, std::string_view summary,
                        std::string_view other_name = {}) {
  return {name, "", summary, ModifierValue::kAttached, other_name};
}

/// A modifier whose value follows as the next word ("--path NAME"), also given as "--path=NAME".
constexpr Modifier Valued(std::string_view name, std::string_view value_name,
                          std::string_view summary, std::string_view other_name = {},
                          int most = 1) {
  return {name, value_name, summary, ModifierValue::kSeparate, other_name, most};
}

/// What the command line gave an option: its modifiers and its operands.
struct OptionArguments {
  /// The values each modifier was given, under its name: none for "--stream" or a plain
  /// "--utf8", one for "--utf8=1252", one a time for a modifier given more than once.
  std::map<std::string, std::vector<std::string>, std::less<>> modifiers;
  std::vector<std::string> operands;

  /// True when the modifier was given, with or without a value.
  bool Has(std::string_view modifier) const { return modifiers.contains(modifier); }
  /// The value of a modifier (the last one given); nullopt when it was not given or given
  /// without a value.
  std::optional<std::string> Value(std::string_view modifier) const;
  /// Every value of a modifier in the order given; empty when it was not given.
  std::vector<std::string> Values(std::string_view modifier) const;
};

/// Raised by an option's function for a value that the table cannot judge ("--marker-size 0"):
/// the program answers it as a usage error.
class UsageError {
 public:
  explicit UsageError(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

/// One entry of the option table and the function that carries it out. A table is constant
/// data: its modifiers and operands are arrays of their own that outlive it.
struct Option {
  std::string_view name;        // "--text"
  std::string_view short_name;  // "-h", or empty
  std::span<const Modifier> modifiers;
  // "FILE": each must be given, and not empty; the last may be "[FILE]", which may be left
  // out, or "FILE...", which stands for one or more.
  std::span<const std::string_view> operands;
  std::string_view summary;
  /// Carries the option out and returns the exit code; raises UsageError for a value the
  /// table cannot judge.
  int (*run)(Platform& platform, const OptionArguments& arguments);
};

/// What the first argument asks for.
struct ChosenCommand {
  enum class Kind { kComparison, kOption, kUsageError };
  Kind kind = Kind::kComparison;
  const Option* option = nullptr;  // for kOption, and for kUsageError once the option is known
  OptionArguments arguments;       // for kOption
  std::string error;               // for kUsageError: what is wrong, empty when no option
};

/// Reads `arguments` (the program's arguments after its path) against the table.
ChosenCommand ChooseCommand(std::span<const Option> table,
                            const std::vector<std::string>& arguments);

/// "usage: lintark FORMFILE1 FORMFILE2 | --text [--stream] FILE | ... \n", one line.
std::string UsageLine(std::span<const Option> table);

/// What standard error says for a wrong use: "lintark: --changes: missing operand NEW\n",
/// naming the word that is wrong, then the usage of that option alone; for a first word that
/// names no option, "lintark: unknown option --txt (did you mean --text?)\n" and a short usage
/// that points to --help. Without an option or an error, the whole usage line.
std::string UsageErrorText(std::span<const Option> table, const Option* option,
                           std::string_view error);

/// The help text: the usage of every option, what it does, the exit codes.
std::string HelpText(std::span<const Option> table);

}  // namespace lintark

#endif  // LINTARK_DRIVER_OPTIONS_H_
