#include "formconv/text_scanner.h"

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/hex_digits.h"
#include "formconv/binary_reader.h"

namespace lintark {
namespace {

constexpr int kEndOfInput = -1;
constexpr std::uint32_t kLargestCharacterCode = 0xFFFF;
constexpr std::uint32_t kFirstWideCode = 128;

bool IsSeparator(int c) { return c >= 0 && c <= ' '; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentifierStart(int c) { return IsLetter(c) || c == '_' || c >= 128; }
bool IsIdentifierPart(int c) { return IsIdentifierStart(c) || IsAsciiDigit(c) || c == '.'; }
bool IsSymbolCharacter(int c) {
  switch (c) {
    case '=': case ':': case '[': case ']': case '(': case ')': case '<': case '>':
    case '{': case '}': case ',': case '+':
      return true;
    default:
      return false;
  }
}
bool IsKindLetter(int c) {
  return c == 's' || c == 'c' || c == 'd' || c == 'S' || c == 'C' || c == 'D';
}

}  // namespace

TextScanner::TextScanner(TStream& input)
    : input_(input), buffer_(new unsigned char[static_cast<std::size_t>(kFilerBufferSize)]) {
  if (Peek() == static_cast<unsigned char>(kUtf8ByteOrderMark[0])) {
    for (char mark : kUtf8ByteOrderMark) {
      if (Take() != static_cast<unsigned char>(mark)) FailHere(kExpectedHeading);
    }
  }
  Next();
}

void TextScanner::Refill() {
  buffer_offset_ += buffer_end_;
  buffer_pos_ = 0;
  buffer_end_ = input_.Read(buffer_.get(), kFilerBufferSize);
  if (buffer_end_ <= 0) {
    buffer_end_ = 0;
    input_ended_ = true;
  }
}

int TextScanner::Peek() {
  if (buffer_pos_ == buffer_end_) {
    if (input_ended_) return kEndOfInput;
    Refill();
    if (input_ended_) return kEndOfInput;
  }
  return buffer_[buffer_pos_];
}

int TextScanner::Take() {
  const int c = Peek();
  if (c == kEndOfInput) return c;
  ++buffer_pos_;
  if (c == '\n') ++current_line_;
  return c;
}

void TextScanner::SkipSeparators() {
  while (IsSeparator(Peek())) Take();
}

bool TextScanner::IsWord(std::string_view word) const {
  return kind_ == TokenKind::kIdentifier && EqualsIgnoringAsciiCase(text_, word);
}

void TextScanner::Next() {
  previous_token_end_ = token_end_;
  SkipSeparators();
  line_ = current_line_;
  token_start_ = Offset();
  const int c = Peek();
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
  text_.clear();
  while (IsIdentifierPart(Peek())) text_.push_back(static_cast<char>(Take()));
}

void TextScanner::ScanNumber() {
  kind_ = TokenKind::kNumber;
  text_.clear();
  const auto take_while = [this](auto accepts) {
    while (accepts(Peek())) text_.push_back(static_cast<char>(Take()));
  };
  if (Peek() == '-') text_.push_back(static_cast<char>(Take()));
  if (Peek() == '$') {
    text_.push_back(static_cast<char>(Take()));
    take_while([](int c) { return HexDigitValue(c) >= 0; });
  } else {
    take_while([](int c) { return IsAsciiDigit(c) || c == '.'; });
    if (Peek() == 'E' || Peek() == 'e') {
      text_.push_back(static_cast<char>(Take()));
      if (Peek() == '-' || Peek() == '+') text_.push_back(static_cast<char>(Take()));
      take_while(IsAsciiDigit);
    }
    if (IsKindLetter(Peek())) text_.push_back(static_cast<char>(Take()));
  }
  if (IsIdentifierPart(Peek())) FailHere(kExpectedNumber);
}

void TextScanner::ScanString() {
  kind_ = TokenKind::kString;
  units_.clear();
  wide_ = false;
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
    const int c = Take();
    if (c == kEndOfInput || c == '\r' || c == '\n') Fail(kExpectedClosingQuote);
    if (c == '\'') {
      if (Peek() != '\'') return;
      Take();
    }
    units_.push_back(static_cast<char16_t>(c));
  }
}

void TextScanner::ScanCharacterCode() {
  Take();  // '#'
  const bool hex = Peek() == '$';
  if (hex) Take();
  const std::uint32_t base = hex ? 16 : 10;
  std::uint32_t code = 0;
  bool any_digit = false;
  for (int digit = HexDigitValue(Peek()); digit >= 0 && (hex || digit < 10);
       digit = HexDigitValue(Peek())) {
    Take();
    any_digit = true;
    code = code * base + static_cast<std::uint32_t>(digit);
    if (code > kLargestCharacterCode) FailHere(kExpectedCharacterCode);
  }
  if (!any_digit) FailHere(kExpectedCharacterCode);
  if (code >= kFirstWideCode) wide_ = true;
  units_.push_back(static_cast<char16_t>(code));
}

void TextScanner::ReadBinaryData(std::string& bytes) {
  bytes.clear();
  for (;;) {
    SkipSeparators();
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

void TextScanner::Fail(std::string_view format) const {
  Raise<EParserError>(format, std::to_string(line_));
}

void TextScanner::FailHere(std::string_view format) const {
  Raise<EParserError>(format, std::to_string(current_line_));
}

}  // namespace lintark
