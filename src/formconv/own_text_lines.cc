#include "formconv/own_text_lines.h"

#include <cassert>
#include <cstring>

#include "base/ascii.h"
#include "formconv/binary_writer.h"
#include "formconv/text_emitter.h"
#include "formconv/text_form_bytes.h"
#include "formconv/text_writer_kernels.h"
#include "number/number_text.h"

namespace lintark {
namespace {

// Where a value stands: a property's own value may be Null; in a list "null" is a name.
enum class Place { kProperty, kListItem };

// What an own line does to the open objects.
enum class LineKind { kProperty, kHeading, kEnd };

// Measures own lines in the bytes [begin, end). Each measure takes the position of its first
// byte and returns the byte behind what it measured, or nullptr when that is not own text (or
// reaches `end`, beyond which the text may go on).
class Meter {
 public:
  Meter(const unsigned char* end, const OwnTextRules& rules) : end_(end), rules_(rules) {}

  // One line, or a property's value over several lines, from `p` on, the start of a line of
  // the objects `objects`; `lines` counts its line ends and `kind` says what it is.
  const unsigned char* Line(const unsigned char* p, const std::vector<ObjectPhase>& objects,
                            std::int32_t& lines, LineKind& kind) const;
  // Whether a measure failed for want of bytes: the text at hand ended before what it measured.
  bool Cut() const { return cut_; }
  // The blanks from `p` on; `p` when the byte there is none.
  const unsigned char* SkipBlanks(const unsigned char* p) const;

 private:
  const unsigned char* Indent(const unsigned char* p, std::size_t width) const;
  const unsigned char* LineEnd(const unsigned char* p) const {
    return p != nullptr && !Short(p, 2) && p[0] == '\r' && p[1] == '\n' ? p + 2 : nullptr;
  }
  // Whether fewer than `count` bytes are left from `p` on; the measure is then cut short.
  bool Short(const unsigned char* p, std::ptrdiff_t count) const {
    if (end_ - p >= count) return false;
    cut_ = true;
    return true;
  }

  const unsigned char* Name(const unsigned char* p) const;
  const unsigned char* Heading(const unsigned char* p) const;
  const unsigned char* Property(const unsigned char* p, std::size_t width, std::size_t depth,
                                std::int32_t& lines) const;
  const unsigned char* List(const unsigned char* p, std::size_t width, std::size_t depth,
                            std::int32_t& lines) const;
  const unsigned char* Value(const unsigned char* p, Place place) const;
  const unsigned char* WordValue(const unsigned char* p, Place place) const;
  const unsigned char* Number(const unsigned char* p) const;
  const unsigned char* Set(const unsigned char* p) const;
  const unsigned char* ShortString(const unsigned char* p) const;
  const unsigned char* LongString(const unsigned char* p, std::size_t width, std::int32_t& lines) const;
  const unsigned char* StringLine(const unsigned char* p, std::size_t& units) const;

  const unsigned char* end_;
  const OwnTextRules& rules_;
  mutable bool cut_ = false;
};

std::string_view View(const unsigned char* begin, const unsigned char* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

const unsigned char* Meter::SkipBlanks(const unsigned char* p) const {
  for (;;) {
    // The block may reach into the slack behind the end: only what lies before it counts.
    const std::int32_t blanks = LeadingBlanks(p);
    if (blanks < 16 || end_ - p <= 16) return p + std::min<std::ptrdiff_t>(blanks, end_ - p);
    p += 16;
  }
}

// Exactly `width` blanks.
const unsigned char* Meter::Indent(const unsigned char* p, std::size_t width) const {
  const unsigned char* const text = SkipBlanks(p);
  if (Short(text, 1)) return nullptr;
  return static_cast<std::size_t>(text - p) == width ? text : nullptr;
}

// A name: an identifier of at most 255 bytes.
const unsigned char* Meter::Name(const unsigned char* p) const {
  if (Short(p, 1) || !IsIdentifierStart(*p)) return nullptr;
  const unsigned char* const name_end = FindIdentifierEnd(p, end_);
  if (Short(name_end, 1) || static_cast<std::size_t>(name_end - p) > kLongestShortText) return nullptr;
  return name_end;
}

const unsigned char* Meter::Line(const unsigned char* p, const std::vector<ObjectPhase>& objects,
                                 std::int32_t& lines, LineKind& kind) const {
  assert(!objects.empty());
  const std::size_t width = 2 * objects.size();
  const unsigned char* const text = SkipBlanks(p);
  if (Short(text, 1)) return nullptr;
  const auto indent = static_cast<std::size_t>(text - p);
  const unsigned char* const word_end = Name(text);
  if (word_end == nullptr) return nullptr;
  const std::string_view word = View(text, word_end);
  // Only "object", "inherited", "inline" and "end" are no property's name; the writer spells
  // them in lower case.
  const char first = AsciiLower(word.front());
  if (first == 'o' || first == 'i' || first == 'e') {
    if (word == "end") {
      // The root object's end is the reader's, which sees to what follows it.
      if (indent + 2 != width || objects.size() == 1) return nullptr;
      kind = LineKind::kEnd;
      ++lines;
      return LineEnd(word_end);
    }
    if (word == "object" || word == "inherited" || word == "inline") {
      if (indent != width || objects.size() >= rules_.deepest) return nullptr;
      kind = LineKind::kHeading;
      ++lines;
      return LineEnd(Heading(word_end));
    }
    if (EqualsIgnoringAsciiCase(word, "end") || EqualsIgnoringAsciiCase(word, "object") ||
        EqualsIgnoringAsciiCase(word, "inherited") || EqualsIgnoringAsciiCase(word, "inline")) {
      return nullptr;
    }
  }
  if (indent != width || objects.back() != ObjectPhase::kProperties) return nullptr;
  kind = LineKind::kProperty;
  return Property(word_end, width, objects.size(), lines);
}

// After the keyword: " Name: Class" or " Class".
const unsigned char* Meter::Heading(const unsigned char* p) const {
  if (*p != ' ') return nullptr;
  const unsigned char* const name_end = Name(p + 1);
  if (name_end == nullptr || name_end[0] != ':') return name_end;
  if (Short(name_end, 2) || name_end[1] != ' ') return nullptr;
  return Name(name_end + 2);
}

// After a property's name at indentation `width`: " = ", its value and its line end.
const unsigned char* Meter::Property(const unsigned char* p, std::size_t width, std::size_t depth,
                                     std::int32_t& lines) const {
  if (Short(p, 5) || std::memcmp(p, " = ", 3) != 0) return nullptr;
  p += 3;
  const unsigned char* value_end;
  if (*p == '(') {
    value_end = List(p, width, depth, lines);
  } else if (*p == '\r') {
    // A string longer than a line begins on the next one.
    if (!rules_.strings || p[1] != '\n') return nullptr;
    ++lines;
    value_end = LongString(p + 2, width + 2, lines);
  } else {
    value_end = Value(p, Place::kProperty);
  }
  if (value_end == nullptr) return nullptr;
  ++lines;
  return LineEnd(value_end);
}

// A list of values that each stand on their own line: "(" and the line end, then each value
// one level deeper, the last one followed by ")".
const unsigned char* Meter::List(const unsigned char* p, std::size_t width, std::size_t depth,
                                 std::int32_t& lines) const {
  if (depth >= rules_.deepest) return nullptr;
  if (p[1] == ')') return p + 2;
  p = LineEnd(p + 1);
  for (;;) {
    if (p == nullptr) return nullptr;
    ++lines;
    p = Indent(p, width + 2);
    if (p == nullptr) return nullptr;
    if (*p == '\r') {
      // A long string begins on the line after the item's.
      if (!rules_.strings) return nullptr;
      p = LineEnd(p);
      if (p == nullptr) return nullptr;
      ++lines;
      p = LongString(p, width + 4, lines);
    } else {
      p = Value(p, Place::kListItem);
    }
    if (p == nullptr) return nullptr;
    if (*p == ')') return p + 1;
    p = LineEnd(p);
  }
}

// A value that stands on one line.
const unsigned char* Meter::Value(const unsigned char* p, Place place) const {
  const unsigned char c = *p;
  if (IsIdentifierStart(c)) return WordValue(p, place);
  if (IsAsciiDigit(c) || c == '-') return Number(p);
  if (c == '\'' || c == '#') return rules_.strings ? ShortString(p) : nullptr;
  if (c == '[') return Set(p);
  return nullptr;
}

// An identifier, or one of the words the writer spells its own way.
const unsigned char* Meter::WordValue(const unsigned char* p, Place place) const {
  const unsigned char* const word_end = Name(p);
  if (word_end == nullptr) return nullptr;
  const char first = AsciiLower(static_cast<char>(*p));
  if (first != 'e' && first != 'f' && first != 't' && first != 'n') return word_end;
  const std::string_view word = View(p, word_end);
  if (EqualsIgnoringAsciiCase(word, "end")) return nullptr;
  if (EqualsIgnoringAsciiCase(word, "false")) return word == "False" ? word_end : nullptr;
  if (EqualsIgnoringAsciiCase(word, "true")) return word == "True" ? word_end : nullptr;
  if (EqualsIgnoringAsciiCase(word, "nil")) return word == "nil" ? word_end : nullptr;
  if (place == Place::kProperty && EqualsIgnoringAsciiCase(word, "null")) {
    return word == "Null" ? word_end : nullptr;
  }
  return word_end;
}

// A number token as the scanner takes it (a $-hex one is never the writer's), and only one
// whose text the writer gives back.
const unsigned char* Meter::Number(const unsigned char* p) const {
  const unsigned char* q = p + (*p == '-' ? 1 : 0);
  while (q != end_ && (IsAsciiDigit(*q) || *q == '.')) ++q;
  if (q != end_ && (*q == 'E' || *q == 'e')) {
    ++q;
    if (q != end_ && (*q == '-' || *q == '+')) ++q;
    while (q != end_ && IsAsciiDigit(*q)) ++q;
  }
  if (q != end_ && (*q == 'd' || *q == 'D' || *q == 's' || *q == 'S' || *q == 'c' || *q == 'C')) ++q;
  if (Short(q, 1) || !NumberTokenIsOwn(View(p, q))) return nullptr;
  return q;
}

// "[", the names separated by ", ", "]".
const unsigned char* Meter::Set(const unsigned char* p) const {
  ++p;
  if (Short(p, 1) || *p != ']') {
    for (;;) {
      p = Name(p);
      if (p == nullptr) return nullptr;
      if (*p == ']') break;
      if (Short(p, 2) || p[0] != ',' || p[1] != ' ') return nullptr;
      p += 2;
    }
  }
  // The byte after the set is read next.
  return !Short(p, 2) ? p + 1 : nullptr;
}

// The quoted runs and #-codes of one line of an 8-bit string, as the writer lays them out: each
// run as long as the units allow, a #-code only for a control character or the apostrophe. A
// line of a whole line's units whose last unit is a quoted lead byte is not measured: the
// writer may cut it a unit earlier. `units` is the count of units.
const unsigned char* Meter::StringLine(const unsigned char* p, std::size_t& units) const {
  units = 0;
  int last_quoted = -1;
  const unsigned char* const start = p;
  for (;;) {
    if (*p == '\'') {
      const auto* const text = reinterpret_cast<const char*>(p);
      const unsigned char* const close =
          p + FindCharacterCode(text, 1, static_cast<std::size_t>(end_ - p));
      if (Short(close, 2) || *close != '\'' || close[1] == '\'') return nullptr;
      if (close == p + 1) {
        // "''" is the empty string, which stands alone.
        if (p != start || close[1] == '#') return nullptr;
        return close + 1;
      }
      units += static_cast<std::size_t>(close - p - 1);
      last_quoted = close[-1];
      p = close + 1;
    } else if (*p == '#') {
      // One digit, or two without a leading zero; the code below 32 or 39.
      if (Short(p, 4) || !IsAsciiDigit(p[1])) return nullptr;
      unsigned code = p[1] - '0';
      p += 2;
      if (IsAsciiDigit(*p)) {
        if (code == 0) return nullptr;
        code = code * 10 + (*p - '0');
        ++p;
        if (IsAsciiDigit(*p)) return nullptr;
      }
      if (code >= 32 && code != '\'') return nullptr;
      ++units;
      last_quoted = -1;
    } else {
      break;
    }
  }
  if (p == start || units > kStringLineUnits) return nullptr;
  if (units == kStringLineUnits && last_quoted >= 128 && rules_.lead_bytes != nullptr &&
      rules_.lead_bytes->Contains(static_cast<std::uint8_t>(last_quoted))) {
    return nullptr;
  }
  return p;
}

// A string of at most one line's units, on the line of its property or item.
const unsigned char* Meter::ShortString(const unsigned char* p) const {
  std::size_t units = 0;
  return StringLine(p, units);
}

// A string longer than a line: two lines or more at indentation `width`, each but the last
// full and followed by " +".
const unsigned char* Meter::LongString(const unsigned char* p, std::size_t width,
                                       std::int32_t& lines) const {
  for (std::size_t count = 1;; ++count) {
    p = Indent(p, width);
    if (p == nullptr) return nullptr;
    std::size_t units = 0;
    p = StringLine(p, units);
    if (p == nullptr || units == 0) return nullptr;
    if (end_ - p >= 4 && std::memcmp(p, " +\r\n", 4) == 0) {
      if (units != kStringLineUnits) return nullptr;
      p += 4;
      ++lines;
      continue;
    }
    return count >= 2 ? p : nullptr;
  }
}

}  // namespace

OwnLines MeasureOwnLines(std::string_view text, std::vector<ObjectPhase>& objects,
                         const OwnTextRules& rules) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = begin + text.size();
  const Meter meter(end, rules);
  OwnLines own;
  const unsigned char* p = begin;
  while (p != end) {
    std::int32_t lines = 0;
    LineKind kind = LineKind::kProperty;
    const unsigned char* const next = meter.Line(p, objects, lines, kind);
    if (next == nullptr) {
      own.cut = meter.Cut();
      break;
    }
    // The next line's first token must be in the bytes at hand, and no "+" (a blank line, where
    // a "+" may follow, ends the lines too).
    const unsigned char* const token = meter.SkipBlanks(next);
    if (token == end) {
      own.cut = true;
      break;
    }
    if (*token <= ' ' || *token == '+') break;
    if (kind == LineKind::kHeading) {
      objects.back() = ObjectPhase::kChildren;
      objects.push_back(ObjectPhase::kProperties);
    } else if (kind == LineKind::kEnd) {
      objects.pop_back();
    }
    own.lines += lines;
    p = next;
  }
  own.size = static_cast<std::size_t>(p - begin);
  return own;
}

bool NumberTokenIsOwn(std::string_view token) {
  // Plain loops: the set searches of std::string_view call memchr once a character.
  bool hex = false;
  bool decimal = false;
  for (const char c : token) {
    hex = hex || c == '$';
    decimal = decimal || c == '.' || c == 'e' || c == 'E';
  }
  if (hex || token.empty()) return false;
  const char kind = AsciiLower(token.back());
  if (kind == 's' || kind == 'c' || kind == 'd') {
    // Of the kinds a letter gives, only a date's text is vouched for, with its letter as the
    // writer writes it.
    return token.back() == 'd' && FloatTextIsOwn(token.substr(0, token.size() - 1), OwnTextKind::kDouble);
  }
  return decimal ? FloatTextIsOwn(token, OwnTextKind::kExtended) : Int64TextIsOwn(token);
}

}  // namespace lintark
