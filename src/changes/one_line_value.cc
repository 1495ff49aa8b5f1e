/*
 * Brings a value of the form tree down to one line, and cuts two such lines down to where they
 * differ. OneLineValue and OneLineItem call each other for as deep as lists and collections nest,
 * and a string atom goes through OneLineString. ChangedPart takes finished strings apart into
 * characters, compares them from both ends and has the middle quoted anew. The characters are
 * views into its arguments, but the parts it returns are strings of their own.
 */
#include "changes/one_line_value.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"

namespace lintark {
namespace {

constexpr char kQuote = '\'';
constexpr std::string_view kContinuation = " +";
constexpr std::string_view kCut = "...";

// The text's lines without their line ends and leading blanks.
std::vector<std::string_view> TrimmedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // The last line has no line end: find gives npos, substr takes the rest, and the loop stops
  // after adding it. A text that ends with a line end thus gives one more, empty line.
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // On a line of blanks only, find_first_not_of gives npos; the minimum turns that into the
    // whole line.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Joins the lines of a string. From 'abc' + and 'def' the first line loses its " +", then its
// closing quote is dropped together with the opening quote of the second, giving 'abcdef'. Where
// either side of the joint is a code such as #13, the lines are simply put together.
std::string OneLineString(std::string_view text) {
  std::string joined;
  for (std::string_view line : TrimmedLines(text)) {
    if (line.ends_with(kContinuation)) line.remove_suffix(kContinuation.size());
    // The look at the line's first character below needs a line that is not empty.
    if (line.empty()) continue;
    // A run closed at the end of one line and opened again on the next is one run.
    if (!joined.empty() && joined.back() == kQuote && line.front() == kQuote) {
      joined.pop_back();
      line.remove_prefix(1);
    }
    joined.append(line);
  }
  return joined;
}

// A string's characters: each byte of a quoted run on its own, or one "#N" code.
std::vector<std::string_view> StringCharacters(std::string_view text) {
  // The text 'it''s'#13 gives five characters: i, t, one apostrophe, s and #13. The quotes around
  // a run are not characters themselves.
  std::vector<std::string_view> characters;
  std::size_t at = 0;
  bool quoted = false;
  while (at < text.size()) {
    if (quoted) {
      if (text[at] != kQuote) {
        characters.push_back(text.substr(at++, 1));
      } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
        characters.push_back(text.substr(at, 1));  // a doubled apostrophe
        at += 2;
      } else {
        quoted = false;
        ++at;
      }
    } else if (text[at] == kQuote) {
      quoted = true;
      ++at;
    } else if (text[at] == '#') {
      std::size_t end = at + 1;
      while (end < text.size() && IsAsciiDigit(text[end])) ++end;
      characters.push_back(text.substr(at, end - at));
      at = end;
    } else {
      ++at;  // nothing else stands between the runs of a string the writer wrote
    }
  }
  return characters;
}

bool IsQuotable(std::string_view character) {
  return character.size() == 1 && static_cast<unsigned char>(character[0]) >= 32 &&
         character[0] != kQuote;
}

// Puts the characters from `begin` up to but not including `end` back into quotes. The characters
// i, t, apostrophe, s and #13 become 'it'#39's'#13: the apostrophe is not quotable and is written
// as its code.
std::string QuotedText(const std::vector<std::string_view>& characters, std::size_t begin,
                       std::size_t end) {
  std::string text;
  bool quoted = false;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string_view character = characters[i];
    // A quote is written only where quotable and other characters meet, so neighbours of one sort
    // share a run.
    if (IsQuotable(character) != quoted) {
      text.push_back(kQuote);
      quoted = !quoted;
    }
    if (quoted || character.front() == '#') {
      text.append(character);
    } else {
      text.append("#").append(std::to_string(static_cast<unsigned char>(character[0])));
    }
  }
  if (quoted) text.push_back(kQuote);
  // An empty range still shows as a string; this is the old side of a pure insertion when no
  // context is asked for.
  if (text.empty()) text = "''";
  return text;
}

// A byte that continues a UTF-8 character: no cut goes before it.
bool IsContinuationByte(std::string_view character) {
  return character.size() == 1 && (static_cast<unsigned char>(character[0]) & 0xC0) == 0x80;
}

// Moves both cuts outwards until neither splits a UTF-8 character, so an excerpt can be a few
// bytes longer than asked. The cut mark stands only on a side where something was left out.
std::string Excerpt(const std::vector<std::string_view>& characters, std::size_t begin,
                    std::size_t end) {
  while (begin > 0 && IsContinuationByte(characters[begin])) --begin;
  while (end < characters.size() && IsContinuationByte(characters[end])) ++end;
  std::string text;
  if (begin > 0) text.append(kCut);
  text.append(QuotedText(characters, begin, end));
  if (end < characters.size()) text.append(kCut);
  return text;
}

}  // namespace

std::string OneLineValue(const Value& value) {
  switch (value.kind) {
    case Value::Kind::kList: {
      std::string text = "(";
      for (std::size_t i = 0; i < value.elements().size(); ++i) {
        if (i > 0) text.append(", ");
        text.append(OneLineValue(value.elements()[i]));
      }
      return text.append(")");
    }
    case Value::Kind::kCollection: {
      std::string text = "<";
      for (std::size_t i = 0; i < value.items().size(); ++i) {
        if (i > 0) text.append(", ");
        text.append(OneLineItem(value.items()[i]));
      }
      return text.append(">");
    }
    case Value::Kind::kAtom:
      break;
  }
  // Binary data is settled before the text is fetched, as only its size is shown.
  if (IsBinaryValue(value)) {
    std::string text(1, '{');
    return text.append(std::to_string(BinaryByteCount(value))).append(" bytes}");
  }
  std::string text = value.Text();
  if (IsStringValue(value)) return OneLineString(text);
  return text;
}

// An item with the order 2 and two properties reads "item [2] (Name = 'A'; Width = 50)"; one
// without properties has no parentheses.
std::string OneLineItem(const CollectionItem& item) {
  std::string text = "item";
  if (item.order) text.append(" [").append(*item.order).append("]");
  if (item.properties.empty()) return text;
  text.append(" (");
  for (std::size_t i = 0; i < item.properties.size(); ++i) {
    if (i > 0) text.append("; ");
    text.append(item.properties[i].name).append(" = ").append(OneLineValue(item.properties[i].value));
  }
  return text.append(")");
}

// For 'abcdef' and 'abXdef' with a context of 1, the prefix is 2 and the suffix 3. The excerpts
// run from character 1 up to 4 and read ...'bcd'... and ...'bXd'..., with the offset 2.
StringExcerpt ChangedPart(std::string_view old_string, std::string_view new_string,
                          std::size_t context) {
  const std::vector<std::string_view> old_characters = StringCharacters(old_string);
  const std::vector<std::string_view> new_characters = StringCharacters(new_string);
  const std::size_t shorter = std::min(old_characters.size(), new_characters.size());
  std::size_t prefix = 0;
  while (prefix < shorter && old_characters[prefix] == new_characters[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix may not reach into the prefix. Between 'aa' and 'aaa' the prefix takes both
  // characters of the shorter string, so the suffix must stay 0; otherwise the end of the old part
  // would fall before its beginning.
  while (suffix < shorter - prefix &&
         old_characters[old_characters.size() - 1 - suffix] ==
             new_characters[new_characters.size() - 1 - suffix]) {
    ++suffix;
  }
  // The sizes are unsigned, so a context longer than the prefix must not be subtracted from it.
  const std::size_t begin = prefix > context ? prefix - context : 0;
  auto end_of = [&](const std::vector<std::string_view>& characters) {
    return std::min(characters.size(), characters.size() - suffix + context);
  };
  return {prefix, Excerpt(old_characters, begin, end_of(old_characters)),
          Excerpt(new_characters, begin, end_of(new_characters))};
}

}  // namespace lintark
