// TextScanner: splits a text form into its tokens, reading the input stream through a buffer (of
// kFilerBufferSize bytes unless told otherwise), and keeps the number of the line each token starts on. Blanks, tabs,
// line ends (CR LF, LF or CR alone, each one line end) and every other byte below 32 separate
// tokens; a UTF-8 byte order mark at the start is skipped. A line that begins with a conflict
// marker of a version-control merge (seven '<', '|', '=' or '>') is refused with a message of
// its own. After a failure the scanner leaves the input at the offending token (or byte), so
// that the reader's position names the place of the fault.
//
// Tokens: identifiers (a letter, '_' or a byte of 128 or more, then also digits and '.'),
// numbers (an optional '-', then '$' and hex digits, or digits and '.' with an optional exponent
// and an optional kind letter s, c or d; a '+' before a number is a symbol of its own), strings
// (quoted runs with '' for the apostrophe and #-codes, written without blanks between them),
// and the single characters = : [ ] ( ) < > { } , +.
#ifndef LINTARK_FORMCONV_TEXT_SCANNER_H_
#define LINTARK_FORMCONV_TEXT_SCANNER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "formconv/filer.h"

namespace lintark {

// The messages of a text that does not fit the text form; "%s" is the line number.
inline constexpr std::string_view kExpectedHeading =
    "'object', 'inherited' oder 'inline' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedChildOrEnd =
    "'object', 'inherited', 'inline' oder 'end' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedIdentifier = "Bezeichner erwartet in Zeile %s";
inline constexpr std::string_view kExpectedShortName =
    "Name von höchstens 255 Zeichen erwartet in Zeile %s";
inline constexpr std::string_view kExpectedEquals = "'=' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedValue = "Wert erwartet in Zeile %s";
inline constexpr std::string_view kExpectedInteger = "Ganzzahl erwartet in Zeile %s";
inline constexpr std::string_view kExpectedNumber = "Zahl erwartet in Zeile %s";
inline constexpr std::string_view kExpectedNumberInRange =
    "Zahl im gültigen Bereich erwartet in Zeile %s";
inline constexpr std::string_view kExpectedString = "Zeichenkette erwartet in Zeile %s";
inline constexpr std::string_view kExpectedClosingQuote = "Abschließendes ' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedCharacterCode = "Zeichencode erwartet in Zeile %s";
inline constexpr std::string_view kExpectedHexDigit = "Hexadezimalziffer erwartet in Zeile %s";
inline constexpr std::string_view kExpectedClosingBracket = "']' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedClosingAngle = "'>' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedItem = "'item' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedEnd = "'end' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedSetMember = "Bezeichner oder ']' erwartet in Zeile %s";
inline constexpr std::string_view kExpectedToken =
    "Bezeichner, Zahl, Zeichenkette oder Satzzeichen erwartet in Zeile %s";
inline constexpr std::string_view kNestingTooDeep = "Verschachtelung zu tief in Zeile %s";
inline constexpr std::string_view kConflictMarker = "Konfliktmarke in Zeile %s";
inline constexpr std::string_view kTextAfterEnd = "Text nach dem Ende des Formulars in Zeile %s";

enum class TokenKind { kEndOfText, kIdentifier, kNumber, kString, kSymbol };

class TextScanner {
 public:
  /// Reads from `input` (not owned), `buffer_size` bytes at a time at most, and scans the first
  /// token.
  explicit TextScanner(TStream& input, std::int32_t buffer_size = kFilerBufferSize);
  TextScanner(const TextScanner&) = delete;
  TextScanner& operator=(const TextScanner&) = delete;
  ~TextScanner() = default;
  /// On destruction (and when the first token fails) the input is moved back over what was
  /// buffered but not used: onto the offending token or byte after a failure, else just after
  /// the last token.

  /// Scans the next token. Raises EParserError for a string or #-code that is not complete.
  void Next();

  /// The kind of the current token; kEndOfText once the input has ended.
  TokenKind Kind() const { return kind_; }
  /// The line the current token starts on, counted from 1.
  std::int32_t Line() const { return line_; }
  /// Where the current token starts and ends, and where the one before it ended: byte offsets
  /// from the input's position when the scanner was made (a byte order mark counts).
  std::int64_t TokenStart() const { return token_start_; }
  std::int64_t TokenEnd() const { return token_end_; }
  std::int64_t PreviousTokenEnd() const { return previous_token_end_; }
  /// The bytes behind the buffer's end that may be read (never used): a short token's bytes
  /// can be copied as one fixed-size block.
  static constexpr std::int32_t kBufferSlack = 32;

  /// The characters of an identifier or number token (and of a plain string), as they stand in the scanner's buffer:
  /// valid until the next token is scanned.
  std::string_view Text() const {
    return {reinterpret_cast<const char*>(buffer_.get()) + token_begin_,
            static_cast<std::size_t>(token_size_)};
  }
  /// The character of a symbol token.
  char Symbol() const { return symbol_; }
  /// True for the symbol token `symbol`.
  bool IsSymbol(char symbol) const { return kind_ == TokenKind::kSymbol && symbol_ == symbol; }
  /// True for an identifier equal to `word` (lower case) in any letter case.
  bool IsWord(std::string_view word) const;
  /// With the current token followed by " = " and a byte that begins a token, on its line:
  /// consumes the "=" as Next and Next would, so that the following Next scans the value, and
  /// returns true. Otherwise consumes nothing and returns false.
  bool SkipEquals();
  /// True when the first byte after the current token and its separators is `symbol`; only
  /// separators are consumed.
  bool IsFollowedBy(char symbol);
  /// With the current token the last one of the text: consumes the separators after it and
  /// raises EParserError kTextAfterEnd (kConflictMarker for a marker line) when anything else
  /// follows.
  void ExpectEndOfText();

  /// The code units of a string token: quoted bytes as their byte value, #-codes as their code.
  const std::u16string& Units() {
    if (plain_ && units_.size() != static_cast<std::size_t>(token_size_)) {
      const std::string_view bytes = Text();
      units_.resize(bytes.size());
      for (std::size_t i = 0; i < bytes.size(); ++i) units_[i] = static_cast<unsigned char>(bytes[i]);
    }
    return units_;
  }
  /// True for a number token of decimal digits after an optional '-', nothing else.
  bool IsPlainInteger() const { return kind_ == TokenKind::kNumber && plain_integer_; }
  /// True for a string token that is one quoted run without a doubled quote: its bytes are
  /// Text().
  bool IsPlainString() const { return kind_ == TokenKind::kString && plain_; }
  /// True when a #-code of a string token is 128 or more.
  bool Wide() const { return wide_; }

  /// With the current token the first of its line and that line's start still buffered: the
  /// buffered bytes from the line's start on, behind which kBufferSlack more may be read (never
  /// used); else an empty view. Valid until the next token is scanned.
  std::string_view TokenLine() const;
  /// Consumes the first `size` bytes of TokenLine(), whole lines with `lines` line ends (CR LF)
  /// among them, as Next would, and scans the token after them.
  void SkipLines(std::int32_t size, std::int32_t lines);
  /// With TokenLine() not empty: moves it to the front of the buffer and reads on behind it.
  /// False when no more was read (the line filled the buffer already, or the input ended).
  bool ReadOnBehindTokenLine();

  /// With the current token '{': reads hex digit pairs, blanks between them allowed, up to '}'
  /// into `bytes`, then scans the token after it.
  void ReadBinaryData(std::string& bytes);

  /// Raises EParserError with `format` and the current token's line.
  [[noreturn]] void Fail(std::string_view format) const;

 private:
  /// The next byte, or -1 at the end of the input; nothing is consumed.
  int Peek();
  /// Consumes and returns the next byte (-1 at the end); never a line end.
  int Take();
  /// With every buffered byte used: reads on into the buffer, behind the current token when it
  /// is an identifier or a number, so that its text stays whole. False when the input has
  /// ended (an empty read ends it).
  bool Refill();
  /// Keeps the unused bytes and reads on until at least `count` (at most 16) are buffered or
  /// the input has ended; returns how many are buffered.
  std::int32_t Buffered(std::int32_t count);
  /// Moves the bytes still needed (the current token's when it is kept, else the unused ones,
  /// and the blanks before them on their line) to the front of the buffer, and doubles the
  /// buffer when they fill it.
  void MakeRoom();
  /// Moves the bytes from `from` on to the front of the buffer.
  void MoveToFront(std::int32_t from);
  /// Consumes the bytes from the next one on that `accepts`.
  template <typename Accepts>
  void SkipWhile(Accepts accepts);
  /// Consumes the blanks, line ends and control bytes before the next token, counting lines.
  void SkipSeparators();
  /// True when the next byte begins a line with a conflict marker.
  bool AtConflictMarker();

  /// Scans the token at the next byte, of the kind the name says. ScanString takes the quoted
  /// runs and #-codes of a string together, each by ScanQuotedRun or ScanCharacterCode.
  void ScanIdentifier();
  void ScanNumber();
  void ScanString();
  void ScanQuotedRun();
  void ScanCharacterCode();
  /// Raises EParserError with `format` and the line of the next unread byte.
  [[noreturn]] void FailHere(std::string_view format) const;
  /// The offset of the next unread byte.
  std::int64_t Offset() const { return buffer_offset_ + buffer_pos_; }

  TStream& input_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::int32_t buffer_size_;
  std::int32_t buffer_pos_ = 0;
  std::int32_t buffer_end_ = 0;
  bool input_ended_ = false;
  std::int64_t buffer_offset_ = 0;  // of the buffer's first byte
  std::int32_t current_line_ = 1;  // of the next unread byte
  bool after_cr_ = false;          // the last byte consumed was a CR, so an LF ends no line
  std::int64_t line_start_ = 0;    // the offset of the current line's first byte
  mutable std::int64_t failure_offset_ = -1;  // where the input is left after a failure

  // Declared last, so that it runs first, while the buffer's state is still there.
  struct InputLeaver {
    TextScanner& scanner;
    ~InputLeaver() { scanner.LeaveInput(); }
  };
  /// Moves the input where the scanner leaves it (see the constructor).
  void LeaveInput();
  InputLeaver leaver_{*this};

  TokenKind kind_ = TokenKind::kEndOfText;
  std::int32_t line_ = 1;
  std::int64_t token_start_ = 0;
  std::int64_t token_end_ = 0;
  std::int64_t previous_token_end_ = 0;
  // The current identifier or number in the buffer; a refill keeps it from `keep_` on.
  std::int32_t token_begin_ = 0;
  std::int32_t token_size_ = 0;
  bool keep_ = false;
  char symbol_ = 0;
  std::u16string units_;
  bool wide_ = false;
  bool plain_ = false;
  bool plain_integer_ = false;
};

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_SCANNER_H_
