#include "formconv/own_text_lines.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "base/line_break.h"
#include "formconv/binary_writer.h"
#include "formconv/text_emitter.h"
#include "formconv/text_form_bytes.h"
#include "number/number_text.h"

namespace lintark {
namespace {

// Where a value stands: a property's own value may be Null; in a list "null" is a name.
enum class Place { kProperty, kListItem };

// What an own line does to the open objects.
enum class LineKind { kProperty, kHeading, kEnd };

// What the lines of one string have shown: an 8-bit string quotes every byte but the apostrophe
// and the control characters; a wide one (with a #-code of 128 or more) quotes only ASCII.
struct StringKind {
  bool wide_code = false;
  bool high_quoted = false;
  bool Own() const { return !(wide_code && high_quoted); }
};

constexpr std::int32_t kLargestCharacterCode = 0xFFFF;

std::string_view View(const unsigned char* begin, const unsigned char* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

// The blanks from `p` on, before `end`.
const unsigned char* SkipBlanks(const unsigned char* p, const unsigned char* end) {
  for (;;) {
    // The block may reach into the slack behind the end: only what lies before it counts.
    const std::int32_t blanks = LeadingBlanks(p);
    if (blanks < 16 || end - p <= 16) return p + std::min<std::ptrdiff_t>(blanks, end - p);
    p += 16;
  }
}

// Where a line's text begins, after its indentation, and its CR (nullptr as LineEndOf has it).
struct LineStart {
  const unsigned char* token;
  const unsigned char* line_end;
};

// Measures own lines in the bytes before `end`. Each line's end is found first, and its CR then
// stops every measure within it (no other byte a measure takes is a CR), so that only the line
// ends are checked against `end`; the lines of a long string alone are measured against `end`
// instead, since the scan of their quoted runs finds their ends anyway. Each measure takes the position of its first byte and returns
// the byte behind what it measured, or nullptr when that is not own text.
class Meter {
 public:
  Meter(const unsigned char* end, const OwnTextRules& rules)
      : end_(end), rules_(rules) {}

  // One line, or a property's value over several lines, from `p` on, the start of a line of
  // the objects `objects`, which begins as `start` says: the byte after its last line end.
  // `lines` counts its line ends and `kind` says what it is.
  const unsigned char* Line(const unsigned char* p, const LineStart& start,
                            const std::vector<ObjectPhase>& objects, std::int32_t& lines,
                            LineKind& kind) const;
  // The first token and the end of the line from `p` on.
  LineStart Start(const unsigned char* p) const;
  // Whether a measure failed for want of bytes: the text at hand ended before a line did.
  bool Cut() const { return cut_; }

 private:
  // The CR that ends the line from `p` on, with its LF; nullptr for another line end, or none
  // before `end`.
  const unsigned char* LineEndOf(const unsigned char* p) const {
    const std::size_t at = FindLineBreak(View(p, end_));
    if (end_ - p - 1 <= static_cast<std::ptrdiff_t>(at)) {
      cut_ = true;
      return nullptr;
    }
    return p[at] == '\r' && p[at + 1] == '\n' ? p + at : nullptr;
  }
  // The byte after the CR LF at `p`, which a measure within a line whose end has been found
  // has reached.
  static const unsigned char* AfterFoundLineEnd(const unsigned char* p) {
    return p != nullptr && *p == '\r' ? p + 2 : nullptr;
  }
  // The same after a long string's measure, which has not found its line's end.
  const unsigned char* AfterLineEnd(const unsigned char* p) const {
    if (p == nullptr || *p != '\r') return nullptr;
    return !Short(p, 2) && p[1] == '\n' ? p + 2 : nullptr;
  }
  // Whether fewer than `count` bytes are left from `p` on; the measure is then cut short.
  bool Short(const unsigned char* p, std::ptrdiff_t count) const {
    if (end_ - p >= count) return false;
    cut_ = true;
    return true;
  }
  // The blanks from `p` on, in a line whose end has been found.
  static const unsigned char* Blanks(const unsigned char* p) {
    for (;;) {
      const std::int32_t blanks = LeadingBlanks(p);
      p += blanks;
      if (blanks < 16) return p;
    }
  }
  const unsigned char* Name(const unsigned char* p) const {
    if (!IsIdentifierStart(*p)) return nullptr;
    const unsigned char* const name_end = FindIdentifierEnd(p, end_);
    return static_cast<std::size_t>(name_end - p) <= kLongestShortText ? name_end : nullptr;
  }
  const unsigned char* Heading(const unsigned char* p) const;
  const unsigned char* Property(const unsigned char* p, const unsigned char* line_end,
                                std::size_t width, std::size_t depth, std::int32_t& lines) const;
  const unsigned char* List(const unsigned char* p, const unsigned char* line_end, std::size_t width,
                            std::size_t depth, std::int32_t& lines) const;
  const unsigned char* Value(const unsigned char* p, Place place) const;
  const unsigned char* WordValue(const unsigned char* p, Place place) const;
  const unsigned char* Number(const unsigned char* p) const;
  const unsigned char* Set(const unsigned char* p) const;
  const unsigned char* ShortString(const unsigned char* p) const;
  const unsigned char* LongString(const unsigned char* p, std::size_t width, std::int32_t& lines) const;
  const unsigned char* StringLine(const unsigned char* p, std::size_t& units, StringKind& kind) const;

  const unsigned char* const end_;
  const OwnTextRules& rules_;
  mutable bool cut_ = false;
};

LineStart Meter::Start(const unsigned char* p) const {
#if defined(__SSE2__)
  // The indentation and the line end of most lines stand in the first 32 bytes: both are found
  // there at once.
  if (end_ - p >= 32) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const auto mask = [](__m128i block, char c) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
    };
    const std::uint32_t blanks = mask(first, ' ') | mask(second, ' ') << 16;
    const std::uint32_t breaks = mask(first, '\r') | mask(first, '\n') |
                                 (mask(second, '\r') | mask(second, '\n')) << 16;
    if (blanks != ~std::uint32_t{0}) {
      const unsigned char* const token = p + std::countr_one(blanks);
      if (breaks == 0) return {token, LineEndOf(p + 32)};
      const unsigned char* const line_end = p + std::countr_zero(breaks);
      if (end_ - line_end < 2) {
        cut_ = true;
        return {token, nullptr};
      }
      return {token, line_end[0] == '\r' && line_end[1] == '\n' ? line_end : nullptr};
    }
  }
#endif
  const unsigned char* const token = SkipBlanks(p, end_);
  return {token, token == end_ ? nullptr : LineEndOf(token)};
}

const unsigned char* Meter::Line(const unsigned char* p, const LineStart& start,
                                 const std::vector<ObjectPhase>& objects, std::int32_t& lines,
                                 LineKind& kind) const {
  assert(!objects.empty());
  const unsigned char* const text = start.token;
  const unsigned char* const line_end = start.line_end;
  if (line_end == nullptr) return nullptr;
  const std::size_t width = 2 * objects.size();
  const auto indent = static_cast<std::size_t>(text - p);
  const unsigned char* const word_end = Name(text);
  if (word_end == nullptr) return nullptr;
  ++lines;
  // Only "object", "inherited", "inline" and "end" are no property's name; the writer spells
  // them in lower case.
  const char first = AsciiLower(static_cast<char>(*text));
  if (first == 'o' || first == 'i' || first == 'e') {
    const std::string_view word = View(text, word_end);
    if (word == "end") {
      // The root object's end is the reader's, which sees to what follows it.
      if (indent + 2 != width || objects.size() == 1 || word_end != line_end) return nullptr;
      kind = LineKind::kEnd;
      return line_end + 2;
    }
    if (word == "object" || word == "inherited" || word == "inline") {
      if (indent != width || objects.size() >= rules_.deepest) return nullptr;
      kind = LineKind::kHeading;
      return Heading(word_end) == line_end ? line_end + 2 : nullptr;
    }
    if (EqualsIgnoringAsciiCase(word, "end") || EqualsIgnoringAsciiCase(word, "object") ||
        EqualsIgnoringAsciiCase(word, "inherited") || EqualsIgnoringAsciiCase(word, "inline")) {
      return nullptr;
    }
  }
  if (indent != width || objects.back() != ObjectPhase::kProperties) return nullptr;
  kind = LineKind::kProperty;
  return Property(word_end, line_end, width, objects.size(), lines);
}

// After the keyword: " Name: Class" or " Class".
const unsigned char* Meter::Heading(const unsigned char* p) const {
  if (*p != ' ') return nullptr;
  const unsigned char* const name_end = Name(p + 1);
  if (name_end == nullptr || name_end[0] != ':') return name_end;
  if (name_end[1] != ' ') return nullptr;
  return Name(name_end + 2);
}

// After a property's name at indentation `width`: " = ", its value and its line end.
const unsigned char* Meter::Property(const unsigned char* p, const unsigned char* line_end,
                                     std::size_t width, std::size_t depth, std::int32_t& lines) const {
  if (std::memcmp(p, " = ", 3) != 0) return nullptr;
  p += 3;
  if (p == line_end) {
    // A string longer than a line begins on the next one.
    if (!rules_.strings) return nullptr;
    return AfterLineEnd(LongString(line_end + 2, width + 2, lines));
  }
  if (*p == '(') return AfterLineEnd(List(p, line_end, width, depth, lines));
  return AfterFoundLineEnd(Value(p, Place::kProperty));
}

// A list of values that each stand on their own line: "(" and the line end, then each value
// one level deeper, the last one followed by ")".
const unsigned char* Meter::List(const unsigned char* p, const unsigned char* line_end,
                                 std::size_t width, std::size_t depth, std::int32_t& lines) const {
  if (depth >= rules_.deepest) return nullptr;
  if (p[1] == ')') return p + 2;
  if (p + 1 != line_end) return nullptr;
  p = line_end + 2;
  for (;;) {
    const unsigned char* const item_end = LineEndOf(p);
    if (item_end == nullptr) return nullptr;
    ++lines;
    const unsigned char* const item = Blanks(p);
    if (static_cast<std::size_t>(item - p) != width + 2) return nullptr;
    if (item == item_end) {
      // A long string begins on the line after the item's.
      if (!rules_.strings) return nullptr;
      p = LongString(item_end + 2, width + 4, lines);
      if (p == nullptr) return nullptr;
      if (*p == ')') return p + 1;
      p = AfterLineEnd(p);
    } else {
      p = Value(item, Place::kListItem);
      if (p == nullptr) return nullptr;
      if (*p == ')') return p + 1;
      p = AfterFoundLineEnd(p);
    }
    if (p == nullptr) return nullptr;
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
  // The digits end at the line's CR at the latest, which stands before the end of the text.
  const unsigned char* q = FindDigitsEnd(p + (*p == '-' ? 1 : 0));
  bool decimal = false;
  while (*q == '.') {
    decimal = true;
    q = FindDigitsEnd(q + 1);
  }
  if (*q == 'E' || *q == 'e') {
    decimal = true;
    ++q;
    if (*q == '-' || *q == '+') ++q;
    q = FindDigitsEnd(q);
  }
  const unsigned char kind = *q;
  if (kind == 'd' || kind == 'D' || kind == 's' || kind == 'S' || kind == 'c' || kind == 'C') {
    // Of the kinds a letter gives, only a date's text is vouched for, with its letter as the
    // writer writes it.
    return kind == 'd' && FloatTextIsOwn(View(p, q), OwnTextKind::kDouble) ? q + 1 : nullptr;
  }
  const std::string_view token = View(p, q);
  if (decimal) return FloatTextIsOwn(token, OwnTextKind::kExtended) ? q : nullptr;
  // Int64TextIsOwn of the digits just scanned: "0", or at most 18 digits without a leading zero
  // after an optional "-".
  const unsigned char* const digits = p + (*p == '-' ? 1 : 0);
  const auto count = static_cast<std::size_t>(q - digits);
  const bool own = count != 0 && count <= 18 && (*digits != '0' || (count == 1 && digits == p));
  assert(own == Int64TextIsOwn(token));
  return own ? q : nullptr;
}

// "[", the names separated by ", ", "]".
const unsigned char* Meter::Set(const unsigned char* p) const {
  ++p;
  if (*p != ']') {
    for (;;) {
      p = Name(p);
      if (p == nullptr) return nullptr;
      if (*p == ']') break;
      if (p[0] != ',' || p[1] != ' ') return nullptr;
      p += 2;
    }
  }
  return p + 1;
}

// The quoted runs and #-codes of one line of a string, as the writer lays them out: each run
// as long as the units allow, a #-code only for a unit the writer does not quote. A line of a
// whole line's units whose last unit is a quoted lead byte is not measured: the writer may cut
// it a unit earlier. `units` is the count of units. The runs and codes are measured against
// the end of the text, not against their line's end, which need not have been found; the byte
// after them is in the text.
const unsigned char* Meter::StringLine(const unsigned char* p, std::size_t& units,
                                       StringKind& kind) const {
  units = 0;
  int last_quoted = -1;
  const unsigned char* const start = p;
  for (;;) {
    if (*p == '\'') {
      const unsigned char* const close = FindQuotedRunEnd(p + 1, end_, kind.high_quoted);
      if (end_ - close < 2) {
        cut_ = true;
        return nullptr;
      }
      if (*close != '\'' || close[1] == '\'') return nullptr;
      if (close == p + 1) {
        // "''" is the empty string, which stands alone.
        if (p != start || close[1] == '#') return nullptr;
        return close + 1;
      }
      units += static_cast<std::size_t>(close - p - 1);
      last_quoted = close[-1];
      p = close + 1;
    } else if (*p == '#') {
      // Decimal digits without a leading zero, of which the text holds the byte after them.
      const unsigned char* const digits = p + 1;
      if (end_ - digits < 7) {
        cut_ = true;
        return nullptr;
      }
      if (!IsAsciiDigit(*digits) || (*digits == '0' && IsAsciiDigit(digits[1]))) return nullptr;
      std::int32_t code = 0;
      for (p = digits; IsAsciiDigit(*p) && code <= kLargestCharacterCode; ++p) code = code * 10 + (*p - '0');
      if (code > kLargestCharacterCode) return nullptr;
      if (code >= 128) {
        kind.wide_code = true;
      } else if (code >= 32 && code != '\'') {
        return nullptr;
      }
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
  StringKind kind;
  p = StringLine(p, units, kind);
  return kind.Own() ? p : nullptr;
}

// A string longer than a line: two lines or more at indentation `width`, each but the last
// full and followed by " +".
const unsigned char* Meter::LongString(const unsigned char* p, std::size_t width,
                                       std::int32_t& lines) const {
  // Its lines are measured without finding their ends first: the runs' measure finds them.
  StringKind kind;
  for (std::size_t count = 1;; ++count) {
    const unsigned char* const text = SkipBlanks(p, end_);
    if (Short(text, 1) || static_cast<std::size_t>(text - p) != width) return nullptr;
    ++lines;
    std::size_t units = 0;
    p = StringLine(text, units, kind);
    if (p == nullptr || units == 0) return nullptr;
    if (p[0] == ' ' && p[1] == '+') {
      if (Short(p, 4) || p[2] != '\r' || p[3] != '\n' || units != kStringLineUnits) return nullptr;
      p += 4;
      continue;
    }
    return count >= 2 && kind.Own() ? p : nullptr;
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
  LineStart start = meter.Start(p);
  own.cut = start.token == end;
  while (start.token != end) {
    std::int32_t lines = 0;
    LineKind kind = LineKind::kProperty;
    const unsigned char* const next = meter.Line(p, start, objects, lines, kind);
    if (next == nullptr) {
      own.cut = meter.Cut();
      break;
    }
    // The next line's first token must be in the bytes at hand, and no "+" (a blank line, where
    // a "+" may follow, ends the lines too).
    start = meter.Start(next);
    if (start.token == end) {
      own.cut = true;
      break;
    }
    if (*start.token <= ' ' || *start.token == '+') break;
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
    return token.back() == 'd' && FloatTextIsOwn(token.substr(0, token.size() - 1), OwnTextKind::kDouble);
  }
  return decimal ? FloatTextIsOwn(token, OwnTextKind::kExtended) : Int64TextIsOwn(token);
}

}  // namespace lintark
