// The program's options, read from one table. Only the first argument can name an option: a
// word that begins with "--", or one of the table's short names ("-h"). Any other first
// argument, or none, is the comparison run, which takes its two plain arguments as it always
// has. After the option name come its modifiers ("--stream", "--utf8=1252") in any order, each
// at most once, and then exactly its operands; every other shape is a usage error, answered
// with the one-line usage on standard error and exit code 2.
#ifndef LINTARK_DRIVER_OPTIONS_H_
#define LINTARK_DRIVER_OPTIONS_H_

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace lintark {

/// The exit code of a wrong use of the options.
inline constexpr int kUsageExitCode = 2;

/// A word that may follow an option's name: "--stream", or "--utf8" with an optional value.
struct Modifier {
  std::string_view name;
  std::string_view value_name;  // empty: the modifier takes no "=VALUE"
  std::string_view summary;
};

/// What the command line gave an option: its modifiers and its operands.
struct OptionArguments {
  std::map<std::string, std::optional<std::string>, std::less<>> modifiers;
  std::vector<std::string> operands;

  /// True when the modifier was given, with or without a value.
  bool Has(std::string_view modifier) const { return modifiers.contains(modifier); }
  /// The "=VALUE" of a modifier; nullopt when it was not given or given without a value.
  std::optional<std::string> Value(std::string_view modifier) const;
};

/// One entry of the option table and the function that carries it out.
struct Option {
  std::string_view name;        // "--text"
  std::string_view short_name;  // "-h", or empty
  std::vector<Modifier> modifiers;
  // "FILE": each must be given, and not empty; the last may be "[FILE]", which may be left
  // out, or "FILE...", which stands for one or more.
  std::vector<std::string_view> operands;
  std::string_view summary;
  /// Carries the option out and returns the exit code.
  int (*run)(Platform& platform, const OptionArguments& arguments);
  /// True for an option that reads the words after its name itself, options with separate
  /// values included ("--marker-size 7"): they all become its operands, unchecked.
  bool reads_own_words = false;
};

/// What the first argument asks for.
struct ChosenCommand {
  enum class Kind { kComparison, kOption, kUsageError };
  Kind kind = Kind::kComparison;
  const Option* option = nullptr;  // for kOption
  OptionArguments arguments;       // for kOption
};

/// Reads `arguments` (the program's arguments after its path) against the table.
ChosenCommand ChooseCommand(std::span<const Option> table,
                            const std::vector<std::string>& arguments);

/// "usage: lintark FORMFILE1 FORMFILE2 | --text [--stream] FILE | ... \n", one line.
std::string UsageLine(std::span<const Option> table);

/// The help text: the usage of every option, what it does, the exit codes.
std::string HelpText(std::span<const Option> table);

}  // namespace lintark

#endif  // LINTARK_DRIVER_OPTIONS_H_
