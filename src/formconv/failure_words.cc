/*
 * Turns a failure into an English description by looking up its unfilled message format in a fixed
 * table. DescribedFailure asks FailureWords for the words, adds the line where wanted, and puts
 * the original message and class in parentheses. A format without an entry yields empty words,
 * which makes the original message lead instead.
 */
#include "formconv/failure_words.h"

#include "base/exceptions.h"
#include "formconv/binary_format.h"
#include "formconv/text_scanner.h"

namespace lintark {
namespace {

struct Words {
  std::string_view format;
  std::string_view english;
};

// Searched from the top, so the first entry with an equal format wins. Two formats may share their
// words, as both nesting failures do.
constexpr Words kWords[] = {
    {kStreamReadError, "the form breaks off"},
    {kStreamWriteError, "cannot be written"},
    {kInvalidStreamFormat, "not a form file"},
    {kInvalidPropertyValue, "a value no form holds"},
    {kFloatingPointError, "a number that cannot be written as text"},
    {kNestingTooDeepInStream, "nested too deeply"},
    {kExpectedHeading, "'object', 'inherited' or 'inline' expected"},
    {kExpectedChildOrEnd, "'object', 'inherited', 'inline' or 'end' expected"},
    {kExpectedIdentifier, "identifier expected"},
    {kExpectedShortName, "name of at most 255 characters expected"},
    {kExpectedEquals, "'=' expected"},
    {kExpectedValue, "value expected"},
    {kExpectedInteger, "integer expected"},
    {kExpectedNumber, "number expected"},
    {kExpectedNumberInRange, "number in range expected"},
    {kExpectedString, "string expected"},
    {kExpectedClosingQuote, "closing ' expected"},
    {kExpectedCharacterCode, "character code expected"},
    {kExpectedHexDigit, "hex digit expected"},
    {kExpectedClosingBracket, "']' expected"},
    {kExpectedClosingAngle, "'>' expected"},
    {kExpectedItem, "'item' expected"},
    {kExpectedEnd, "'end' expected"},
    {kExpectedSetMember, "identifier or ']' expected"},
    {kExpectedToken, "identifier, number, string or symbol expected"},
    {kNestingTooDeep, "nested too deeply"},
    {kConflictMarker, "conflict marker"},
    {kTextAfterEnd, "text after the form's end"},
};

}  // namespace

// The view returned points at a string literal, so it stays valid after the call.
std::string_view FailureWords(std::string_view format) {
  for (const Words& words : kWords) {
    if (words.format == format) return words.english;
  }
  return {};
}

std::string DescribedFailure(const Exception& failure, LineNamed line,
                             std::string_view detail) {
  // The format is the key because the finished message already has its argument filled in and
  // would match no entry with a placeholder.
  const std::string_view words = FailureWords(failure.Format());
  // The detail is joined on as it is, so the caller supplies its leading blank.
  const std::string classed = failure.ClassName() + std::string(detail);
  if (words.empty()) return failure.Message() + " (" + classed + ")";
  std::string text(words);
  // The argument is taken as a line number for EParserError alone; any other class gets its words
  // without a line.
  if (line == LineNamed::kInWords && dynamic_cast<const EParserError*>(&failure) != nullptr) {
    text.append(" in line ").append(failure.Argument());
  }
  return text + " (" + failure.Message() + ", " + classed + ")";
}

}  // namespace lintark
