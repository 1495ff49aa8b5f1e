#include "driver/options.h"

#include <algorithm>
#include <utility>

namespace lintark {
namespace {

constexpr std::string_view kUsagePrefix = "usage: ";
constexpr std::string_view kProgramName = "lintark";
constexpr std::string_view kComparisonOperands = "FORMFILE1 FORMFILE2";
constexpr std::string_view kLongPrefix = "--";
constexpr std::size_t kHelpWidth = 80;
constexpr std::string_view kStandardStream = "-";
constexpr std::string_view kShortUsage =
    "FORMFILE1 FORMFILE2, or lintark OPTION ... (lintark --help lists the options)";
// How many letters an unknown option may be off from a known one to be offered in its place.
constexpr std::size_t kNearLetters = 2;

// Appends `words` from column `column` on and ends the line; a word that would pass
// kHelpWidth starts a new line at the same column.
void AppendWrapped(std::string& text, std::string_view words, std::size_t column) {
  std::size_t used = column;
  bool first = true;
  while (!words.empty()) {
    const std::size_t end = std::min(words.find(' '), words.size());
    const std::string_view word = words.substr(0, end);
    words.remove_prefix(std::min(end + 1, words.size()));
    if (!first && used + 1 + word.size() > kHelpWidth) {
      text.append("\n").append(column, ' ');
      used = column;
      first = true;
    }
    if (!first) {
      text.push_back(' ');
      ++used;
    }
    text.append(word);
    used += word.size();
    first = false;
  }
  text.push_back('\n');
}

// The letters to insert, delete or replace to make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "unknown option --txt (did you mean --text?)": the option of the nearest name, when one is
// near enough.
std::string UnknownOption(std::span<const Option> table, std::string_view word) {
  std::string text = "unknown option " + std::string(word);
  const Option* nearest = nullptr;
  std::size_t nearest_distance = kNearLetters + 1;
  for (const Option& option : table) {
    const std::size_t distance = EditDistance(word, option.name);
    if (distance < nearest_distance) {
      nearest = &option;
      nearest_distance = distance;
    }
  }
  if (nearest != nullptr) text.append(" (did you mean ").append(nearest->name).append("?)");
  return text;
}

const Option* FindOption(std::span<const Option> table, std::string_view word) {
  for (const Option& option : table) {
    if (option.name == word || (!option.short_name.empty() && option.short_name == word)) {
      return &option;
    }
  }
  return nullptr;
}

bool IsOptionWord(std::string_view argument, std::span<const Option> table) {
  return argument.starts_with(kLongPrefix) || FindOption(table, argument) != nullptr;
}

const Modifier* FindModifier(const Option& option, std::string_view name) {
  for (const Modifier& modifier : option.modifiers) {
    if (modifier.name == name || (!modifier.other_name.empty() && modifier.other_name == name)) {
      return &modifier;
    }
  }
  return nullptr;
}

bool HasShortModifiers(const Option& option) {
  return std::any_of(option.modifiers.begin(), option.modifiers.end(), [](const Modifier& m) {
    return !m.name.starts_with(kLongPrefix) ||
           (!m.other_name.empty() && !m.other_name.starts_with(kLongPrefix));
  });
}

// A word that names a modifier, known or not: one that begins with "--", and for an option
// with modifiers of one dash ("-L"), one that begins with a dash, as GNU programs read them;
// "-" alone is a file name (standard input or output), and so is "-x.dfm" for the others.
bool IsModifierWord(const Option& option, std::string_view word) {
  if (word.starts_with(kLongPrefix)) return true;
  return word.size() > 1 && word.starts_with('-') && HasShortModifiers(option);
}

// How many times the modifier was given so far.
std::size_t TimesGiven(const Modifier& modifier, const OptionArguments& arguments) {
  const auto found = arguments.modifiers.find(modifier.name);
  if (found == arguments.modifiers.end()) return 0;
  return std::max<std::size_t>(found->second.size(), 1);
}

// Reads the words after an option's name into its modifiers and operands.
class ArgumentReader {
 public:
  ArgumentReader(std::span<const Option> table, const Option& option,
                 const std::vector<std::string>& words)
      : table_(table), option_(option), words_(words) {}

  // False with `error` set when a word is wrong.
  bool Read(OptionArguments& arguments, std::string& error) {
    bool options_end = false;
    for (next_ = 1; next_ < words_.size(); ++next_) {
      const std::string& word = words_[next_];
      if (!options_end && word == kLongPrefix) {
        options_end = true;
      } else if (!options_end && IsModifierWord(option_, word)) {
        if (!TakeModifier(arguments, error)) return false;
      } else {
        arguments.operands.push_back(word);
      }
    }
    return true;
  }

 private:
  // Takes the modifier that the current word names, with its value: after "=" in a word of
  // two dashes, or for a separate value the next word, whatever it is.
  bool TakeModifier(OptionArguments& arguments, std::string& error) {
    const std::string_view word = words_[next_];
    const std::size_t equals =
        word.starts_with(kLongPrefix) ? word.find('=') : std::string_view::npos;
    const std::string_view name = word.substr(0, equals);
    const Modifier* modifier = FindModifier(option_, name);
    if (modifier == nullptr) {
      error = UnknownModifier(word, name);
      return false;
    }
    if (TimesGiven(*modifier, arguments) >= static_cast<std::size_t>(modifier->most)) {
      error = std::string(name) + (modifier->most == 1 ? " given twice"
                                                       : " given more than " +
                                                             std::to_string(modifier->most) +
                                                             " times");
      return false;
    }
    std::vector<std::string>& values = arguments.modifiers[std::string(modifier->name)];
    if (equals != std::string_view::npos) {
      if (modifier->value_name.empty()) {
        error = std::string(name) + " takes no value";
        return false;
      }
      values.emplace_back(word.substr(equals + 1));
    } else if (!modifier->value_name.empty() && modifier->value == ModifierValue::kSeparate) {
      if (next_ + 1 == words_.size()) {
        error = std::string(name) + " needs a value";
        return false;
      }
      values.push_back(words_[++next_]);
    }
    return true;
  }

  // "unknown option --jsn", for a modifier of other options "--stream is an option of --text,
  // not of --changes", for an option "--text is an option of its own; one option a run".
  std::string UnknownModifier(std::string_view word, std::string_view name) const {
    if (FindOption(table_, name) != nullptr) {
      return std::string(name) + " is an option of its own; one option a run";
    }
    std::string owners;
    for (const Option& other : table_) {
      if (&other == &option_ || FindModifier(other, name) == nullptr) continue;
      owners.append(owners.empty() ? "" : ", ").append(other.name);
    }
    if (owners.empty()) return "unknown option " + std::string(word);
    return std::string(name) + " is an option of " + owners + ", not of " +
           std::string(option_.name);
  }

  std::span<const Option> table_;
  const Option& option_;
  const std::vector<std::string>& words_;
  std::size_t next_ = 1;
};

constexpr std::string_view kRepeatedMark = "...";

// True when `given` operands fit the option's list: all of them, one fewer when one is
// "[NAME]" (the last, or another, as the first of "[OLD] NEW OUT"), or any number from all of
// them on when the last is "NAME...".
bool OperandCountFits(const Option& option, std::size_t given) {
  const std::size_t listed = option.operands.size();
  if (given == listed) return true;
  if (listed == 0) return false;
  const bool one_optional = std::any_of(option.operands.begin(), option.operands.end(),
                                        [](std::string_view o) { return o.starts_with('['); });
  if (one_optional) return given + 1 == listed;
  return option.operands.back().ends_with(kRepeatedMark) && given > listed;
}

// "missing operand NEW" (each one missing named), "extra operand C" (the first one too many).
std::string OperandCountError(const Option& option, const std::vector<std::string>& given) {
  std::vector<std::string_view> required;
  for (std::string_view operand : option.operands) {
    if (operand.starts_with('[')) continue;
    if (operand.ends_with(kRepeatedMark)) operand.remove_suffix(kRepeatedMark.size());
    required.push_back(operand);
  }
  if (given.size() < required.size()) {
    std::string text = required.size() - given.size() == 1 ? "missing operand" : "missing operands";
    for (std::size_t i = given.size(); i < required.size(); ++i) text.append(" ").append(required[i]);
    return text;
  }
  return "extra operand " + given[option.operands.size()];
}

// True when "-" stands for standard input in more than one operand: every operand but an
// OUTFILE, which "-" makes standard output, is read.
bool StandardInputTwice(const Option& option, const std::vector<std::string>& given) {
  std::size_t inputs = std::count(given.begin(), given.end(), std::string(kStandardStream));
  if (!given.empty() && given.back() == kStandardStream && !option.operands.empty() &&
      option.operands.back().find("OUTFILE") != std::string_view::npos) {
    --inputs;
  }
  return inputs > 1;
}

// "--utf8[=CODEPAGE]", "--marker-size N".
std::string ModifierUsage(const Modifier& modifier) {
  if (modifier.value == ModifierValue::kSeparate && !modifier.value_name.empty()) {
    return std::string(modifier.name).append(" ").append(modifier.value_name);
  }
  std::string text(modifier.name);
  if (!modifier.value_name.empty()) {
    text.append("[=").append(modifier.value_name).append("]");
  }
  return text;
}

// "--text [--stream] [--utf8[=CODEPAGE]] FILE"
std::string OptionUsage(const Option& option) {
  std::string text(option.name);
  for (const Modifier& modifier : option.modifiers) {
    if (modifier.summary.empty()) continue;
    text.append(" [").append(ModifierUsage(modifier)).append("]");
  }
  for (std::string_view operand : option.operands) text.append(" ").append(operand);
  return text;
}

// "--text FILE", "--help, -h"
std::string OptionHeading(const Option& option) {
  std::string text(option.name);
  if (!option.short_name.empty()) text.append(", ").append(option.short_name);
  for (std::string_view operand : option.operands) text.append(" ").append(operand);
  return text;
}

// Lines of two columns, the second starting where the longest first one ends, plus two, and
// wrapped between words so that no line is longer than kHelpWidth.
class TwoColumns {
 public:
  void Add(std::string left, std::string_view right) { rows_.emplace_back(std::move(left), right); }

  std::string Text() const {
    std::size_t width = 0;
    for (const auto& row : rows_) width = std::max(width, row.first.size());
    const std::size_t column = width + 2;
    std::string text;
    for (const auto& [left, right] : rows_) {
      text.append(left).append(column - left.size(), ' ');
      AppendWrapped(text, right, column);
    }
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::string_view>> rows_;
};

}  // namespace

std::optional<std::string> OptionArguments::Value(std::string_view modifier) const {
  const auto found = modifiers.find(modifier);
  if (found == modifiers.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> OptionArguments::Values(std::string_view modifier) const {
  const auto found = modifiers.find(modifier);
  return found == modifiers.end() ? std::vector<std::string>() : found->second;
}

ChosenCommand ChooseCommand(std::span<const Option> table,
                            const std::vector<std::string>& arguments) {
  ChosenCommand command;
  if (arguments.empty() || !IsOptionWord(arguments[0], table)) return command;
  command.kind = ChosenCommand::Kind::kUsageError;
  command.option = FindOption(table, arguments[0]);
  if (command.option == nullptr) {
    command.error = UnknownOption(table, arguments[0]);
    return command;
  }
  const Option& option = *command.option;
  if (!ArgumentReader(table, option, arguments).Read(command.arguments, command.error)) {
    return command;
  }
  const std::vector<std::string>& operands = command.arguments.operands;
  if (!OperandCountFits(option, operands.size())) {
    command.error = OperandCountError(option, operands);
    return command;
  }
  if (std::any_of(operands.begin(), operands.end(), [](const auto& o) { return o.empty(); })) {
    command.error = "a file name is empty";
    return command;
  }
  if (StandardInputTwice(option, operands)) {
    command.error = "- (standard input) given for more than one operand";
    return command;
  }
  command.kind = ChosenCommand::Kind::kOption;
  return command;
}

std::string UsageLine(std::span<const Option> table) {
  std::string text(kUsagePrefix);
  text.append(kProgramName).append(" ").append(kComparisonOperands);
  for (const Option& option : table) text.append(" | ").append(OptionUsage(option));
  text.append("\n");
  return text;
}

std::string UsageErrorText(std::span<const Option> table, const Option* option,
                           std::string_view error) {
  std::string text;
  if (!error.empty()) {
    text.append(kProgramName).append(": ");
    if (option != nullptr) text.append(option->name).append(": ");
    text.append(error).append("\n");
  }
  if (option == nullptr && error.empty()) return text.append(UsageLine(table));
  text.append(kUsagePrefix).append(kProgramName).append(" ");
  if (option == nullptr) return text.append(kShortUsage).append("\n");
  return text.append(OptionUsage(*option)).append("\n");
}

std::string HelpText(std::span<const Option> table) {
  const std::string indent(kUsagePrefix.size(), ' ');
  std::string text(kUsagePrefix);
  text.append(kProgramName).append(" ").append(kComparisonOperands).append("\n");
  for (const Option& option : table) {
    text.append(indent).append(kProgramName).append(" ").append(OptionUsage(option));
    text.append("\n");
  }
  text.append("\n");
  AppendWrapped(text,
                "Without an option, converts the two form files into their text form in the "
                "temporary folder, starts the comparison tool on the two texts and deletes "
                "them when it has ended; a failure is shown in an error box.",
                0);
  text.append("\nOptions:\n");
  TwoColumns columns;
  for (const Option& option : table) {
    columns.Add("  " + OptionHeading(option), option.summary);
    for (const Modifier& modifier : option.modifiers) {
      if (modifier.summary.empty()) continue;
      columns.Add("    " + ModifierUsage(modifier), modifier.summary);
    }
  }
  text.append(columns.Text());
  text.append("\n");
  AppendWrapped(text,
                "Exit codes: 0 done; 1 failed; 2 wrong use of the options. With an option, a "
                "failure is written to standard error, never shown in a box.",
                0);
  return text;
}

}  // namespace lintark
