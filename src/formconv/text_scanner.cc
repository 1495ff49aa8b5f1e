#include "formconv/text_scanner.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <bit>
#include <cstring>

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/hex_digits.h"
#include "formconv/conflict_marker.h"
#include "formconv/hex_decoding.h"
#include "formconv/binary_reader.h"
#include "formconv/text_form_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintark {
namespace {

constexpr int kEndOfInput = -1;
constexpr std::uint32_t kLargestCharacterCode = 0xFFFF;
constexpr std::uint32_t kFirstWideCode = 128;

constexpr bool IsSeparator(int c) { return c >= 0 && c <= ' '; }
bool IsIdentifierPart(int c) { return c >= 0 && kIdentifierParts[static_cast<std::size_t>(c)]; }
bool IsSymbolCharacter(int c) {
  switch (c) {
    case '=': case ':': case '[': case ']': case '(': case ')': case '<': case '>':
    case '{': case '}': case ',': case '+':
      return true;
    default:
      return false;
  }
}
// The bytes LeadingBlanks looks at.
constexpr std::int32_t kBlankBlock = 16;
// The first quote, CR or LF from `p` on, or `end`; sixteen bytes at a time where the build has
// SSE2, since the runs of text in strings are the bulk of a text-heavy form.
const unsigned char* FindQuoteOrLineEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')),
                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask != 0) return p + std::countr_zero(mask);
  }
#endif
  while (p != end && *p != '\'' && *p != '\r' && *p != '\n') ++p;
  return p;
}
bool IsKindLetter(int c) {
  return c == 's' || c == 'c' || c == 'd' || c == 'S' || c == 'C' || c == 'D';
}

}  // namespace

TextScanner::TextScanner(TStream& input, std::int32_t buffer_size)
    : input_(input),
      buffer_(new unsigned char[static_cast<std::size_t>(buffer_size + kBufferSlack)]),
      buffer_size_(buffer_size) {
  if (Peek() == static_cast<unsigned char>(kUtf8ByteOrderMark[0])) {
    for (char mark : kUtf8ByteOrderMark) {
      if (Take() != static_cast<unsigned char>(mark)) FailHere(kExpectedHeading);
    }
    line_start_ = Offset();
  }
  Next();
}

// The input stands at the end of the buffered bytes, so the seek is relative to that: with 4000
// bytes read and the scanner at 120 it is -3880. After a failure the recorded offset takes the
// place of the reading position.
void TextScanner::LeaveInput() {
  const std::int64_t stop = failure_offset_ >= 0 ? failure_offset_ : Offset();
  input_.SeekRelative(stop - (buffer_offset_ + buffer_end_));
}

void TextScanner::MoveToFront(std::int32_t from) {
  if (from == 0) return;
  std::memmove(buffer_.get(), buffer_.get() + from, static_cast<std::size_t>(buffer_end_ - from));
  buffer_offset_ += from;
  buffer_pos_ -= from;
  buffer_end_ -= from;
  if (keep_) token_begin_ -= from;
}

void TextScanner::MakeRoom() {
  std::int32_t from = keep_ ? token_begin_ : buffer_pos_;
  // The indentation of the line stays with its first token, so that the line can be copied
  // whole (TokenLine).
  constexpr std::int64_t kWidestKeptIndent = 256;
  const std::int64_t line = line_start_ - buffer_offset_;
  if (line >= 0 && line < from && from - line <= kWidestKeptIndent) from = static_cast<std::int32_t>(line);
  MoveToFront(from);
  if (buffer_end_ == buffer_size_) {
    // A token longer than the buffer: the buffer grows to hold it.
    auto larger = std::make_unique_for_overwrite<unsigned char[]>(2 * static_cast<std::size_t>(buffer_size_) +
                                                                  kBufferSlack);
    std::memcpy(larger.get(), buffer_.get(), static_cast<std::size_t>(buffer_end_));
    buffer_ = std::move(larger);
    buffer_size_ *= 2;
  }
}

bool TextScanner::Refill() {
  if (input_ended_) return false;
  MakeRoom();
  const std::int32_t delivered = input_.Read(buffer_.get() + buffer_end_, buffer_size_ - buffer_end_);
  if (delivered <= 0) {
    input_ended_ = true;
    return false;
  }
  buffer_end_ += delivered;
  return true;
}

std::int32_t TextScanner::Buffered(std::int32_t count) {
  if (buffer_end_ - buffer_pos_ < count && !input_ended_) {
    MakeRoom();
    while (buffer_end_ - buffer_pos_ < count) {
      if (buffer_end_ == buffer_size_) MakeRoom();
      const std::int32_t delivered =
          input_.Read(buffer_.get() + buffer_end_, buffer_size_ - buffer_end_);
      if (delivered <= 0) {
        input_ended_ = true;
        break;
      }
      buffer_end_ += delivered;
    }
  }
  return buffer_end_ - buffer_pos_;
}

int TextScanner::Peek() {
  if (buffer_pos_ == buffer_end_ && !Refill()) return kEndOfInput;
  return buffer_[buffer_pos_];
}

int TextScanner::Take() {
  const int c = Peek();
  if (c != kEndOfInput) ++buffer_pos_;
  return c;
}

template <typename Accepts>
void TextScanner::SkipWhile(Accepts accepts) {
  do {
    const unsigned char* const end = buffer_.get() + buffer_end_;
    const unsigned char* p = buffer_.get() + buffer_pos_;
    while (p != end && accepts(*p)) ++p;
    buffer_pos_ = static_cast<std::int32_t>(p - buffer_.get());
    if (p != end) return;
  } while (Refill());
}

void TextScanner::SkipSeparators() {
  // Blanks are most of the separators (indentation, one between tokens), so they take the
  // shortest path, and the line state lives in locals until the loop ends.
  bool after_cr = after_cr_;
  std::int32_t line = current_line_;
  do {
    const unsigned char* const buffer = buffer_.get();
    const std::int32_t end = buffer_end_;
    std::int32_t pos = buffer_pos_;
    // Most often one blank or none stands before the next token.
    if (end - pos >= 2 && buffer[pos + (buffer[pos] == ' ' ? 1 : 0)] > ' ') {
      if (buffer[pos] == ' ') {
        ++pos;
        after_cr = false;
      }
      buffer_pos_ = pos;
      after_cr_ = false;
      current_line_ = line;
      return;
    }
    // Then a line end and the next line's indentation.
    if (end - pos > 2 + kBlankBlock && buffer[pos] == '\r' && buffer[pos + 1] == '\n') {
      ++line;
      pos += 2;
      line_start_ = buffer_offset_ + pos;
      pos += LeadingBlanks(buffer + pos);
      after_cr = false;
      if (buffer[pos] > ' ') {
        buffer_pos_ = pos;
        after_cr_ = false;
        current_line_ = line;
        return;
      }
    }
    for (; pos != end; ++pos) {
      const unsigned char c = buffer[pos];
      if (c == ' ') {
        after_cr = false;
      } else if (c > ' ') {
        buffer_pos_ = pos;
        after_cr_ = false;
        current_line_ = line;
        return;
      } else if (c == '\n') {
        if (!after_cr) ++line;
        line_start_ = buffer_offset_ + pos + 1;
        after_cr = false;
        // The indentation of the next line in one step where 16 bytes stand in the buffer.
        if (end - pos > kBlankBlock) pos += LeadingBlanks(buffer + pos + 1);
      } else if (c == '\r') {
        ++line;
        line_start_ = buffer_offset_ + pos + 1;
        after_cr = true;
      } else {
        after_cr = false;
      }
    }
    buffer_pos_ = pos;
    after_cr_ = after_cr;
    current_line_ = line;
  } while (Refill());
}

bool TextScanner::AtConflictMarker() {
  if (Offset() != line_start_) return false;
  const std::int32_t buffered = Buffered(static_cast<std::int32_t>(kLongestConflictMarker) + 1);
  return ConflictMarkerSize(std::string_view(
             reinterpret_cast<const char*>(buffer_.get() + buffer_pos_),
             static_cast<std::size_t>(buffered))) != 0;
}

bool TextScanner::IsWord(std::string_view word) const {
  return kind_ == TokenKind::kIdentifier && EqualsIgnoringAsciiCase(Text(), word);
}

bool TextScanner::SkipEquals() {
  const unsigned char* const p = buffer_.get() + buffer_pos_;
  if (buffer_end_ - buffer_pos_ < 4 || p[0] != ' ' || p[1] != '=' || p[2] != ' ' || p[3] <= ' ') {
    return false;
  }
  buffer_pos_ += 2;
  token_end_ = Offset();
  return true;
}

// Moves past the separators behind the current token but leaves the token, its line and its
// offsets as they are; the following Next then finds those separators already gone.
bool TextScanner::IsFollowedBy(char symbol) {
  SkipSeparators();
  return Peek() == static_cast<unsigned char>(symbol);
}

void TextScanner::ExpectEndOfText() {
  SkipSeparators();
  line_ = current_line_;
  token_start_ = Offset();
  const int c = Peek();
  if (c == kEndOfInput) {
    kind_ = TokenKind::kEndOfText;
    return;
  }
  if (IsConflictMarkerCharacter(c) && AtConflictMarker()) Fail(kConflictMarker);
  Fail(kTextAfterEnd);
}

void TextScanner::Next() {
  previous_token_end_ = token_end_;
  keep_ = false;
  SkipSeparators();
  line_ = current_line_;
  token_start_ = Offset();
  const int c = Peek();
  if (token_start_ == line_start_ && IsConflictMarkerCharacter(c) && AtConflictMarker()) {
    Fail(kConflictMarker);
  }
  if (c == kEndOfInput) {
    kind_ = TokenKind::kEndOfText;
  } else if (IsIdentifierStart(c)) {
    ScanIdentifier();
  } else if (IsAsciiDigit(c) || c == '-' || c == '$') {
    ScanNumber();
  } else if (c == '\'' || c == '#') {
    ScanString();
  } else if (IsSymbolCharacter(c)) {
    kind_ = TokenKind::kSymbol;
    symbol_ = static_cast<char>(Take());
  } else {
    FailHere(kExpectedToken);
  }
  token_end_ = Offset();
}

void TextScanner::ScanIdentifier() {
  kind_ = TokenKind::kIdentifier;
  keep_ = true;
  token_begin_ = buffer_pos_;
  do {
    const unsigned char* const end = buffer_.get() + buffer_end_;
    const unsigned char* const p = FindIdentifierEnd(buffer_.get() + buffer_pos_, end);
    buffer_pos_ = static_cast<std::int32_t>(p - buffer_.get());
    if (p != end) break;
  } while (Refill());
  token_size_ = buffer_pos_ - token_begin_;
}

void TextScanner::ScanNumber() {
  kind_ = TokenKind::kNumber;
  keep_ = true;
  token_begin_ = buffer_pos_;
  plain_integer_ = false;
  {
    // The usual number: decimal digits after an optional '-', ended in the buffer by a byte
    // that continues no number.
    const unsigned char* const begin = buffer_.get() + buffer_pos_;
    const unsigned char* const end = buffer_.get() + buffer_end_;
    const unsigned char* const digits = begin + (*begin == '-' ? 1 : 0);
    const unsigned char* p = digits;
    while (p != end && IsAsciiDigit(*p)) ++p;
    if (p != digits && p != end && !kIdentifierParts[*p]) {
      plain_integer_ = true;
      buffer_pos_ = static_cast<std::int32_t>(p - buffer_.get());
      token_size_ = static_cast<std::int32_t>(p - begin);
      return;
    }
  }
  if (Peek() == '-') Take();
  if (Peek() == '$') {
    Take();
    SkipWhile([](int c) { return HexDigitValue(c) >= 0; });
  } else {
    SkipWhile([](int c) { return IsAsciiDigit(c) || c == '.'; });
    if (Peek() == 'E' || Peek() == 'e') {
      Take();
      if (Peek() == '-' || Peek() == '+') Take();
      SkipWhile([](int c) { return IsAsciiDigit(c); });
    }
    if (IsKindLetter(Peek())) Take();
  }
  token_size_ = buffer_pos_ - token_begin_;
  if (IsIdentifierPart(Peek())) FailHere(kExpectedNumber);
}

void TextScanner::ScanString() {
  kind_ = TokenKind::kString;
  units_.clear();
  wide_ = false;
  plain_ = false;
  // Most strings are one quoted run without a doubled quote that stands whole in the buffer:
  // the token is then its bytes there, widened into units only when they are asked for.
  if (buffer_[buffer_pos_] == '\'') {
    const unsigned char* const begin = buffer_.get() + buffer_pos_ + 1;
    const unsigned char* const end = buffer_.get() + buffer_end_;
    const unsigned char* const close = FindQuoteOrLineEnd(begin, end);
    if (end - close >= 2 && close[0] == '\'' && close[1] != '\'' && close[1] != '#') {
      plain_ = true;
      keep_ = true;
      token_begin_ = buffer_pos_ + 1;
      token_size_ = static_cast<std::int32_t>(close - begin);
      buffer_pos_ = static_cast<std::int32_t>(close + 1 - buffer_.get());
      return;
    }
  }
  for (int c = Peek(); c == '\'' || c == '#'; c = Peek()) {
    if (c == '\'') {
      ScanQuotedRun();
    } else {
      ScanCharacterCode();
    }
  }
}

void TextScanner::ScanQuotedRun() {
  Take();  // the opening quote
  for (;;) {
    // The run up to the next quote or line end, as it stands in the buffer.
    const unsigned char* const begin = buffer_.get() + buffer_pos_;
    // Taken anew in each round, because Peek may have refilled the buffer.
    const unsigned char* const end = buffer_.get() + buffer_end_;
    const unsigned char* p = begin;
    p = FindQuoteOrLineEnd(p, end);
    // Widened in place: appending a range of another character type builds a string first.
    const std::size_t size = units_.size();
    units_.resize(size + static_cast<std::size_t>(p - begin));
    std::copy(begin, p, units_.begin() + static_cast<std::ptrdiff_t>(size));
    buffer_pos_ += static_cast<std::int32_t>(p - begin);
    const int c = Peek();
    if (c == kEndOfInput || c == '\r' || c == '\n') Fail(kExpectedClosingQuote);
    if (c == '\'') {
      Take();
      // A doubled quote stands for one quote inside the string, so 'it''s' gives it's; a single
      // one closes the run.
      if (Peek() != '\'') return;
      Take();
      units_.push_back(u'\'');
    }
  }
}

void TextScanner::ScanCharacterCode() {
  Take();  // '#'
  const bool hex = Peek() == '$';
  if (hex) Take();
  const std::uint32_t base = hex ? 16 : 10;
  std::uint32_t code = 0;
  bool any_digit = false;
  // A decimal code stops before a hexadecimal letter: "#65" and "#$41" both give 65, while "#13A"
  // gives 13 and leaves the 'A' unread.
  for (int digit = HexDigitValue(Peek()); digit >= 0 && (hex || digit < 10);
       digit = HexDigitValue(Peek())) {
    Take();
    any_digit = true;
    code = code * base + static_cast<std::uint32_t>(digit);
    // Checked after each digit, so the code never grows past 0xFFFF * 16 + 15 and cannot overflow
    // 32 bits.
    if (code > kLargestCharacterCode) FailHere(kExpectedCharacterCode);
  }
  if (!any_digit) FailHere(kExpectedCharacterCode);
  if (code >= kFirstWideCode) wide_ = true;
  units_.push_back(static_cast<char16_t>(code));
}

std::string_view TextScanner::TokenLine() const {
  // The line start is the token's only when it lies between the token before and this one:
  // a look past the token (IsFollowedBy) may have moved it on to a later line.
  if (previous_token_end_ >= line_start_ || line_start_ > token_start_ || line_start_ < buffer_offset_) {
    return {};
  }
  const auto from = static_cast<std::int32_t>(line_start_ - buffer_offset_);
  return {reinterpret_cast<const char*>(buffer_.get()) + from,
          static_cast<std::size_t>(buffer_end_ - from)};
}

void TextScanner::SkipLines(std::int32_t size, std::int32_t lines) {
  assert(!TokenLine().empty() && size <= buffer_end_ - (line_start_ - buffer_offset_));
  buffer_pos_ = static_cast<std::int32_t>(line_start_ - buffer_offset_) + size;
  current_line_ = line_ + lines;
  line_start_ = Offset();
  after_cr_ = false;
  // The last line's last token ends before its line end.
  token_end_ = Offset() - 2;
  Next();
}

bool TextScanner::ReadOnBehindTokenLine() {
  assert(!TokenLine().empty());
  if (input_ended_) return false;
  MoveToFront(static_cast<std::int32_t>(line_start_ - buffer_offset_));
  const std::int32_t before = buffer_end_;
  while (buffer_end_ < buffer_size_) {
    const std::int32_t delivered = input_.Read(buffer_.get() + buffer_end_, buffer_size_ - buffer_end_);
    if (delivered <= 0) {
      input_ended_ = true;
      break;
    }
    buffer_end_ += delivered;
  }
  return buffer_end_ > before;
}

void TextScanner::ReadBinaryData(std::string& bytes) {
  bytes.clear();
  for (;;) {
    SkipSeparators();
    // The pairs that stand whole in the buffer, then one at a time across its end; at most a
    // few lines' worth at once, since the room for them is cleared before they are decoded and
    // a line end stops them (the whole buffer's worth made the image shape 7 times slower
    // once the buffer was 128 KiB).
    constexpr std::size_t kMostPairsAtOnce = 128;
    const auto whole_pairs =
        std::min(static_cast<std::size_t>((buffer_end_ - buffer_pos_) / 2), kMostPairsAtOnce);
    const std::size_t size = bytes.size();
    bytes.resize(size + whole_pairs);
    const std::size_t decoded = DecodeHexPairs(buffer_.get() + buffer_pos_, whole_pairs,
                                               reinterpret_cast<unsigned char*>(bytes.data() + size));
    bytes.resize(size + decoded);
    buffer_pos_ += static_cast<std::int32_t>(2 * decoded);
    if (IsSeparator(Peek())) continue;
    if (Peek() == '}') {
      Take();
      break;
    }
    const int high = HexDigitValue(Peek());
    if (high < 0) FailHere(kExpectedHexDigit);
    Take();
    const int low = HexDigitValue(Peek());
    if (low < 0) FailHere(kExpectedHexDigit);
    Take();
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  token_end_ = Offset();
  Next();
}

// Reports the start and line of the current token, whereas FailHere reports the place reached
// within the text.
void TextScanner::Fail(std::string_view format) const {
  failure_offset_ = token_start_;
  Raise<EParserError>(format, std::to_string(line_));
}

void TextScanner::FailHere(std::string_view format) const {
  failure_offset_ = Offset();
  Raise<EParserError>(format, std::to_string(current_line_));
}

}  // namespace lintark
