/*
 * Splits a command line into arguments, or takes them from argv when the system has split them
 * already. One reader does the splitting, with a skip to the next token and a read of that token
 * in turn, so single arguments and whole lists follow the same rules. The same splitter also runs
 * over two marked copies of the command line, to find arguments with characters outside the code
 * page.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lintark {
namespace {

constexpr char kQuote = '"';

// The cast matters where char is signed: a byte such as 0xE9 would be negative there, and the test
// in IsTokenCharacter would end a token at it.
bool IsSeparator(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  return code >= 1 && code <= 32;
}

bool IsTokenCharacter(char c) { return static_cast<std::uint8_t>(c) > 32; }

// Reads tokens one after the other from a command line that ends at its first NUL.
class TokenReader {
 public:
  // Without a NUL, find gives npos and substr keeps the whole text. The reader holds only a view,
  // so the command line must outlive it.
  explicit TokenReader(std::string_view command_line)
      : text_(command_line.substr(0, command_line.find('\0'))) {}

  /// Passes over separators and empty quote pairs; false when nothing follows them.
  bool SkipToToken() {
    while (position_ < text_.size()) {
      if (IsSeparator(text_[position_])) {
        ++position_;
      } else if (text_[position_] == kQuote && position_ + 1 < text_.size() &&
                 text_[position_ + 1] == kQuote) {
        position_ += 2;
      } else {
        break;
      }
    }
    return position_ < text_.size();
  }

  // Call it after SkipToToken has returned true. Quoted and plain stretches join into one token:
  // a"b c"d gives "ab cd".
  std::string ReadToken() {
    std::string token;
    while (position_ < text_.size() && IsTokenCharacter(text_[position_])) {
      if (text_[position_] == kQuote) {
        ReadQuotedStretch(token);
      } else {
        token.push_back(text_[position_++]);
      }
    }
    return token;
  }

 private:
  // A quoted stretch runs to the next quote or to the end; its quotes are dropped.
  void ReadQuotedStretch(std::string& token) {
    ++position_;
    // A quote that is never closed makes find return npos; min turns that into the end of the
    // text, and the position then stops there instead of stepping past it.
    const std::size_t end = std::min(text_.find(kQuote, position_), text_.size());
    token.append(text_.substr(position_, end - position_));
    position_ = end == text_.size() ? end : end + 1;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

std::string CommandLineArgument(std::string_view command_line, std::size_t index) {
  TokenReader reader(command_line);
  for (std::size_t token = 0;; ++token) {
    if (!reader.SkipToToken()) return {};
    std::string text = reader.ReadToken();
    if (token == index) return text;
  }
}

std::vector<std::string> CommandLineArguments(std::string_view command_line) {
  TokenReader reader(command_line);
  std::vector<std::string> arguments;
  for (std::size_t token = 0; reader.SkipToToken(); ++token) {
    std::string text = reader.ReadToken();
    // Token 0 is the program's path; it has to be read to get past it, but is not kept.
    if (token > 0) arguments.push_back(std::move(text));
  }
  return arguments;
}

std::string ProgramArgument(const ProgramArguments& arguments, std::size_t index) {
  if (!arguments.split) return CommandLineArgument(arguments.command_line, index);
  return index < arguments.argv.size() ? arguments.argv[index] : std::string();
}

std::optional<std::string> ArgumentOutsideCodePage(const ProgramArguments& arguments,
                                                   const UnheldCharactersMarked& marked,
                                                   std::string_view given) {
  if (marked.as_question.empty()) return std::nullopt;
  const std::vector<std::string> handed_over = ProgramArgumentList(arguments);
  const std::vector<std::string> question = CommandLineArguments(marked.as_question);
  const std::vector<std::string> star = CommandLineArguments(marked.as_star);
  const bool aligned = handed_over.size() == question.size() && star.size() == question.size();
  for (std::size_t i = 0; i < question.size(); ++i) {
    // A character the code page cannot hold shows as "?" in one copy and "*" in the other, so a
    // changed argument differs between them, while a question mark that was really typed is the
    // same in both.
    if (i < star.size() && question[i] == star[i]) continue;
    // With unequal counts the index cannot be matched to `given`, so the first differing argument
    // is returned. Testing `aligned` first also keeps handed_over[i] within range.
    if (!aligned || handed_over[i] == given) return question[i];
  }
  return std::nullopt;
}

std::vector<std::string> ProgramArgumentList(const ProgramArguments& arguments) {
  if (!arguments.split) return CommandLineArguments(arguments.command_line);
  // Without this check, begin() + 1 would pass the end of an empty vector.
  if (arguments.argv.empty()) return {};
  return {arguments.argv.begin() + 1, arguments.argv.end()};
}

}  // namespace lintark
