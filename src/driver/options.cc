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
    if (modifier.name == name) return &modifier;
  }
  return nullptr;
}

// Takes one "--name" or "--name=VALUE" word; false when the option has no such modifier, the
// modifier takes no value but got one, or it was given before.
bool TakeModifier(const Option& option, std::string_view word, OptionArguments& arguments) {
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  const Modifier* modifier = FindModifier(option, name);
  if (modifier == nullptr || arguments.Has(name)) return false;
  std::optional<std::string> value;
  if (equals != std::string_view::npos) {
    if (modifier->value_name.empty()) return false;
    value = std::string(word.substr(equals + 1));
  }
  arguments.modifiers.emplace(std::string(name), std::move(value));
  return true;
}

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

// "--utf8[=CODEPAGE]"; for an option that reads its own words, "--marker-size N".
std::string ModifierUsage(const Option& option, const Modifier& modifier) {
  if (option.reads_own_words && !modifier.value_name.empty()) {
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
    text.append(" [").append(ModifierUsage(option, modifier)).append("]");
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
  return found == modifiers.end() ? std::nullopt : found->second;
}

ChosenCommand ChooseCommand(std::span<const Option> table,
                            const std::vector<std::string>& arguments) {
  ChosenCommand command;
  if (arguments.empty() || !IsOptionWord(arguments[0], table)) return command;
  command.kind = ChosenCommand::Kind::kUsageError;
  const Option* option = FindOption(table, arguments[0]);
  if (option == nullptr) return command;
  if (option->reads_own_words) {
    command.arguments.operands.assign(arguments.begin() + 1, arguments.end());
    command.kind = ChosenCommand::Kind::kOption;
    command.option = option;
    return command;
  }

  // Modifiers may stand before or after the file names, as GNU programs take them; after "--"
  // every word is a file name.
  bool options_end = false;
  for (std::size_t next = 1; next < arguments.size(); ++next) {
    const std::string& word = arguments[next];
    if (!options_end && word == kLongPrefix) {
      options_end = true;
    } else if (!options_end && word.starts_with(kLongPrefix)) {
      if (!TakeModifier(*option, word, command.arguments)) return command;
    } else {
      command.arguments.operands.push_back(word);
    }
  }
  const std::vector<std::string>& operands = command.arguments.operands;
  if (!OperandCountFits(*option, operands.size())) return command;
  if (std::any_of(operands.begin(), operands.end(), [](const auto& o) { return o.empty(); })) {
    return command;
  }
  command.kind = ChosenCommand::Kind::kOption;
  command.option = option;
  return command;
}

std::string UsageLine(std::span<const Option> table) {
  std::string text(kUsagePrefix);
  text.append(kProgramName).append(" ").append(kComparisonOperands);
  for (const Option& option : table) text.append(" | ").append(OptionUsage(option));
  text.append("\n");
  return text;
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
      columns.Add("    " + ModifierUsage(option, modifier), modifier.summary);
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
