#include "formconv/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/block_stream.h"
#include "base/exceptions.h"
#include "base/hex_digits.h"
#include "base/decimal_separator.h"
#include "formconv/binary_writer.h"
#include "formconv/text_writer.h"
#include "number/number_text.h"
#include "number/decimal_number.h"
#include "formconv/own_text_lines.h"
#include "formconv/text_scanner.h"

namespace lintark {
namespace {

// A text form written again is read in blocks of this size and written in blocks of the
// system's, which go to and from the file without being copied on the way; and fewer of its
// lines are cut off by the end of the scanner's buffer, where they are read token by token or
// measured again (against blocks of 4 KiB, the text-and-number shape takes a quarter less
// time, the property-dense one 7 % less).
constexpr std::int32_t kTextToTextReadSize = 2 * BlockStream::kSystemBlockSize;

// Where a value stands: only a property's own value can be the empty value Null, since a 0
// byte anywhere else ends a list; and a wide string of a list is stored as UTF-8 however long.
enum class ValuePlace { kProperty, kListItem };

// A float kind's largest finite value, either sign, and the writer's text of it.
template <typename Bits>
struct LargestFloat {
  std::string_view text;
  Bits positive;
  Bits negative;
};
inline constexpr LargestFloat<Extended> kLargestExtended{
    "1.18973149535723E4932", {0xFFFFFFFFFFFFFFFF, 0x7FFE}, {0xFFFFFFFFFFFFFFFF, 0xFFFE}};
inline constexpr LargestFloat<std::uint32_t> kLargestSingle{"3.40282346638529E38", 0x7F7FFFFF,
                                                             0xFF7FFFFF};
inline constexpr LargestFloat<std::uint64_t> kLargestDouble{
    "1.79769313486232E308", 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF};

// The pieces of the form as a binary form stream, the encoding that TReader decodes.
class BinaryOutput {
 public:
  static constexpr bool kTakesOwnNumberText = false;
  static constexpr bool kTakesOwnLines = false;

  explicit BinaryOutput(BinaryFormWriter& writer) : writer_(writer) {}

  void ObjectStart(std::uint8_t flags, std::optional<std::int32_t> child_position,
                   std::string_view class_name, std::string_view object_name) {
    writer_.WriteObjectStart(flags, child_position, class_name, object_name);
  }
  void PropertiesEnd() { writer_.WriteTag(tagEndOfList); }
  void ObjectEnd() { writer_.WriteTag(tagEndOfList); }
  void PropertyStart(std::string_view name) { writer_.WriteShortText(name); }
  void PropertyEnd() {}
  void EmptyValue() { writer_.WriteIdent({}); }
  // A 0 byte as a property's value.
  void Null() { writer_.WriteTag(tagEndOfList); }
  void Word(ValueTag tag) { writer_.WriteTag(tag); }
  void Ident(std::string_view name) { writer_.WriteIdent(name); }
  void Integer(std::int64_t value) { writer_.WriteInteger(value); }
  void OwnNumberText(std::string_view) {}
  void Extended(const lintark::Extended& value) { writer_.WriteExtended(value); }
  void Single(std::uint32_t ieee_bits) { writer_.WriteSingle(ieee_bits); }
  void Date(std::uint64_t ieee_bits) { writer_.WriteDate(ieee_bits); }
  void Currency(std::int64_t units) { writer_.WriteCurrency(units); }
  void String(std::u16string_view units, bool wide, bool list_item) {
    if (list_item) {
      writer_.WriteListString(units, wide);
    } else {
      writer_.WriteString(units, wide);
    }
  }
  void ByteString(std::string_view bytes, bool) { writer_.WriteString(bytes); }
  void Binary(std::string_view bytes) { writer_.WriteBinary(bytes); }
  void SetStart() { writer_.WriteSetStart(); }
  void SetMember(std::string_view name) { writer_.WriteShortText(name); }
  void SetEnd() { writer_.WriteSetEnd(); }
  void ListStart() { writer_.WriteTag(tagList); }
  void ListItem() {}
  void ListEnd() { writer_.WriteTag(tagEndOfList); }
  void CollectionStart() { writer_.WriteTag(tagCollection); }
  void ItemStart() {}
  void ItemIndex(std::int64_t index) { writer_.WriteInteger(index); }
  void ItemProperties() { writer_.WriteTag(tagList); }
  void ItemEnd() { writer_.WriteTag(tagEndOfList); }
  void CollectionEnd() { writer_.WriteTag(tagEndOfList); }

 private:
  BinaryFormWriter& writer_;
};

// Reads a text form and hands its pieces to an Output: BinaryOutput, or TextFormOutput, which
// writes the text again directly.
template <class Output>
class TextReader {
 public:
  TextReader(TextScanner& scanner, Output& output, TextFormObserver* observer)
      : scanner_(scanner), output_(output), observer_(observer) {
    if constexpr (Output::kTakesOwnLines) {
      own_rules_ = {output.StringsAreOwn(), &ProcessLeadByteSet(),
                    static_cast<std::size_t>(kMaxNestingDepth)};
    }
  }

  /// Reads the root object's heading.
  void Start() { OpenObject(); }
  /// Reads on by one property, or one object's heading, end of properties or end; after the
  /// root object's end, checks that only separators follow and returns false.
  bool Step();

 private:
  void OpenObject();
  /// Hands the lines from the current token's on that are the writer's own to the output as
  /// they stand, and scans the token after them; false when there are none.
  bool CopyOwnLines();
  bool AtHeading() const {
    return scanner_.Kind() == TokenKind::kIdentifier && IsHeadingWord(scanner_.Text());
  }
  bool AtProperty() const {
    if (scanner_.Kind() != TokenKind::kIdentifier) return false;
    // Only "object", "inherited", "inline" and "end" are no property's name.
    const char first = AsciiLower(scanner_.Text().front());
    if (first != 'o' && first != 'i' && first != 'e') return true;
    return !AtHeading() && !scanner_.IsWord("end");
  }
  void EnterNesting() {
    if (++depth_ > kMaxNestingDepth) scanner_.Fail(kNestingTooDeep);
  }
  void LeaveNesting() { --depth_; }
  // The observer is told of a piece that begins with the current token, and of one that ends
  // with the current token or with the token before it.
  void BeginPiece(TextFormPiece piece) {
    if (observer_ != nullptr) observer_->Begin(piece, scanner_.TokenStart(), scanner_.Line());
  }
  void EndPieceHere(TextFormPiece piece) {
    if (observer_ != nullptr) observer_->End(piece, scanner_.TokenEnd());
  }
  void EndPieceBefore(TextFormPiece piece) {
    if (observer_ != nullptr) observer_->End(piece, scanner_.PreviousTokenEnd());
  }

  void ParseHeading();
  /// The current token as a name (an identifier of at most 255 bytes), then the next token.
  std::string TakeName();
  std::string_view CheckedName() const;
  void ParseProperty();
  bool AtEmptyIdentifier();
  void ParseValue(ValuePlace place);
  void ParseIdentifierValue(ValuePlace place);
  void ParseNumber();
  template <typename Bits>
  Bits FloatInRange(const std::optional<Bits>& value, const DecimalNumber& number,
                    const LargestFloat<Bits>& largest);
  std::int64_t TakeInteger(std::int64_t lowest, std::int64_t highest);
  void ParseString(ValuePlace place);
  void ParseSet();
  void ParseList();
  void ParseCollection();
  void ParseCollectionItem();
  void Expect(char symbol, std::string_view format) {
    if (!scanner_.IsSymbol(symbol)) scanner_.Fail(format);
    scanner_.Next();
  }

  TextScanner& scanner_;
  Output& output_;
  TextFormObserver* observer_;
  int depth_ = 0;
  std::vector<ObjectPhase> objects_;  // the open objects, innermost last
  std::u16string units_;
  std::string bytes_;
  std::string name_;  // of the property being read
  OwnTextRules own_rules_;
};

template <class Output>
void TextReader<Output>::OpenObject() {
  EnterNesting();
  BeginPiece(TextFormPiece::kObject);
  ParseHeading();
  EndPieceBefore(TextFormPiece::kHeading);
  objects_.push_back(ObjectPhase::kProperties);
}

template <class Output>
bool TextReader<Output>::CopyOwnLines() {
  std::string_view text = scanner_.TokenLine();
  if (text.empty()) return false;
  OwnLines own = MeasureOwnLines(text, objects_, own_rules_);
  if (own.lines == 0 && own.cut && scanner_.ReadOnBehindTokenLine()) {
    // Lines that the end of the buffer cut off are measured again once it holds more of them.
    text = scanner_.TokenLine();
    own = MeasureOwnLines(text, objects_, own_rules_);
  }
  if (own.lines == 0) return false;
  depth_ = static_cast<int>(objects_.size());
  output_.OwnLines(text.substr(0, own.size), depth_);
  scanner_.SkipLines(static_cast<std::int32_t>(own.size), own.lines);
  return true;
}

template <class Output>
bool TextReader<Output>::Step() {
  if constexpr (Output::kTakesOwnLines) {
    // Most lines of a text the writer wrote are copied; the others are read token by token.
    if (CopyOwnLines()) return true;
  }
  ObjectPhase& phase = objects_.back();
  if (phase == ObjectPhase::kProperties) {
    if (AtProperty()) {
      ParseProperty();
    } else {
      output_.PropertiesEnd();
      phase = ObjectPhase::kChildren;
    }
    return true;
  }
  if (AtHeading()) {
    OpenObject();
    return true;
  }
  if (!scanner_.IsWord("end")) scanner_.Fail(kExpectedChildOrEnd);
  output_.ObjectEnd();
  EndPieceHere(TextFormPiece::kObject);
  LeaveNesting();
  objects_.pop_back();
  if (objects_.empty()) {
    scanner_.ExpectEndOfText();
    return false;
  }
  scanner_.Next();
  return true;
}

template <class Output>
void TextReader<Output>::ParseHeading() {
  std::uint8_t flags = 0;
  if (scanner_.IsWord("inherited")) {
    flags = InheritedFlag;
  } else if (scanner_.IsWord("inline")) {
    flags = InlineFlag;
  } else if (!scanner_.IsWord("object")) {
    scanner_.Fail(kExpectedHeading);
  }
  scanner_.Next();
  std::string object_name = TakeName();
  std::string class_name;
  if (scanner_.IsSymbol(':')) {
    scanner_.Next();
    class_name = TakeName();
  } else {
    class_name.swap(object_name);
  }
  std::optional<std::int32_t> child_position;
  if (scanner_.IsSymbol('[')) {
    scanner_.Next();
    child_position = static_cast<std::int32_t>(TakeInteger(INT32_MIN, INT32_MAX));
    Expect(']', kExpectedClosingBracket);
  }
  output_.ObjectStart(flags, child_position, class_name, object_name);
}

template <class Output>
std::string TextReader<Output>::TakeName() {
  std::string name(CheckedName());
  scanner_.Next();
  return name;
}

template <class Output>
std::string_view TextReader<Output>::CheckedName() const {
  if (scanner_.Kind() != TokenKind::kIdentifier) scanner_.Fail(kExpectedIdentifier);
  if (scanner_.Text().size() > kLongestShortText) scanner_.Fail(kExpectedShortName);
  return scanner_.Text();
}

template <class Output>
void TextReader<Output>::ParseProperty() {
  BeginPiece(TextFormPiece::kProperty);
  // The name is handed over once its "=" has been read, so that a text written from the pieces
  // never shows a "=" the form lacks.
  std::int32_t line = scanner_.Line();
  if (scanner_.SkipEquals()) {
    // The usual " = " and a value on the same line: the name is still the current token.
    output_.PropertyStart(CheckedName());
    scanner_.Next();
  } else {
    name_ = CheckedName();
    scanner_.Next();
    line = scanner_.Line();
    Expect('=', kExpectedEquals);
    output_.PropertyStart(name_);
  }
  if (scanner_.Line() > line && AtEmptyIdentifier()) {
    output_.EmptyValue();
  } else {
    ParseValue(ValuePlace::kProperty);
  }
  output_.PropertyEnd();
  EndPieceBefore(TextFormPiece::kProperty);
}

// The writer gives an empty identifier as "Name = " and the line end, so a value-less line is
// one whose next line begins the next property, a child object or an "end".
template <class Output>
bool TextReader<Output>::AtEmptyIdentifier() {
  if (scanner_.Kind() != TokenKind::kIdentifier) return false;
  return scanner_.IsWord("end") || AtHeading() || scanner_.IsFollowedBy('=');
}

template <class Output>
void TextReader<Output>::ParseValue(ValuePlace place) {
  switch (scanner_.Kind()) {
    case TokenKind::kIdentifier:
      ParseIdentifierValue(place);
      return;
    case TokenKind::kNumber:
      ParseNumber();
      return;
    case TokenKind::kString:
      ParseString(place);
      return;
    case TokenKind::kSymbol:
      switch (scanner_.Symbol()) {
        case '[':
          ParseSet();
          return;
        case '(':
          ParseList();
          return;
        case '<':
          ParseCollection();
          return;
        case '{':
          scanner_.ReadBinaryData(bytes_);
          output_.Binary(bytes_);
          return;
        default:
          break;
      }
      break;
    case TokenKind::kEndOfText:
      break;
  }
  scanner_.Fail(kExpectedValue);
}

template <class Output>
void TextReader<Output>::ParseIdentifierValue(ValuePlace place) {
  // Most identifiers begin with none of the letters of the words below.
  const char first = AsciiLower(scanner_.Text().front());
  if (first != 'e' && first != 'f' && first != 't' && first != 'n') {
    if (scanner_.Text().size() > kLongestShortText) scanner_.Fail(kExpectedShortName);
    output_.Ident(scanner_.Text());
    scanner_.Next();
    return;
  }
  // The reserved word most likely met where a value is missing.
  if (scanner_.IsWord("end")) scanner_.Fail(kExpectedValue);
  if (scanner_.IsWord("false")) {
    output_.Word(tagFalse);
  } else if (scanner_.IsWord("true")) {
    output_.Word(tagTrue);
  } else if (scanner_.IsWord("nil")) {
    output_.Word(tagNil);
  } else if (scanner_.IsWord("null") && place == ValuePlace::kProperty) {
    output_.Null();
  } else {
    if (scanner_.Text().size() > kLongestShortText) scanner_.Fail(kExpectedShortName);
    output_.Ident(scanner_.Text());
  }
  scanner_.Next();
}

// The value of a number token: an integer, a $-hex integer, or a decimal number whose decimal
// point or exponent makes it an 80-bit float, or whose kind letter makes it a single (s), a
// currency (c) or a date (d).
template <class Output>
void TextReader<Output>::ParseNumber() {
  if constexpr (Output::kTakesOwnNumberText) {
    // A text the writer would give back as it stands is copied.
    if (NumberTokenIsOwn(scanner_.Text())) {
      output_.OwnNumberText(scanner_.Text());
      scanner_.Next();
      return;
    }
  }
  std::string_view text = scanner_.Text();
  const char kind = AsciiLower(text.back());
  // Plain loops: the set searches of std::string_view call memchr once a character.
  bool hex = false;
  bool decimal = false;
  for (const char c : text) {
    hex = hex || c == '$';
    decimal = decimal || c == '.' || c == 'e' || c == 'E';
  }
  const bool has_kind = !hex && (kind == 's' || kind == 'c' || kind == 'd');
  if (has_kind) text.remove_suffix(1);
  if (!has_kind && (hex || !decimal)) {
    output_.Integer(TakeInteger(INT64_MIN, INT64_MAX));
    return;
  }
  const std::optional<DecimalNumber> number = ParseDecimalNumber(text);
  if (!number) scanner_.Fail(kExpectedNumber);
  if (!has_kind) {
    output_.Extended(FloatInRange(ExtendedFromDecimal(*number), *number, kLargestExtended));
  } else if (kind == 's') {
    output_.Single(FloatInRange(SingleFromDecimal(*number), *number, kLargestSingle));
  } else if (kind == 'c') {
    const std::optional<std::int64_t> units = CurrencyFromDecimal(*number);
    if (!units) scanner_.Fail(kExpectedNumberInRange);
    output_.Currency(*units);
  } else {
    output_.Date(FloatInRange(DoubleFromDecimal(*number), *number, kLargestDouble));
  }
  scanner_.Next();
}

// The value of a float kind; nothing beyond the largest finite one is out of range, except that
// the writer's own text of the largest one (15 digits, rounded, which may lie above it) reads
// as that value.
template <class Output>
template <typename Bits>
Bits TextReader<Output>::FloatInRange(const std::optional<Bits>& value, const DecimalNumber& number,
                              const LargestFloat<Bits>& largest) {
  if (value) return *value;
  if (CompareMagnitudes(number, *ParseDecimalNumber(largest.text)) > 0) {
    scanner_.Fail(kExpectedNumberInRange);
  }
  return number.negative ? largest.negative : largest.positive;
}

// A decimal integer of at most 18 digits (never beyond the 64-bit range), with its sign; nothing
// for longer ones and for an empty text.
std::optional<std::int64_t> SmallInteger(std::string_view digits, bool negative) {
  constexpr std::size_t kDigitsThatAlwaysFit = 18;
  if (digits.empty() || digits.size() > kDigitsThatAlwaysFit) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char digit : digits) magnitude = magnitude * 10 + (digit - '0');
  return negative ? -magnitude : magnitude;
}

// An integer token in [lowest, highest]: decimal, or hexadecimal after '$'.
template <class Output>
std::int64_t TextReader<Output>::TakeInteger(std::int64_t lowest, std::int64_t highest) {
  if (scanner_.Kind() != TokenKind::kNumber) scanner_.Fail(kExpectedInteger);
  std::string_view text = scanner_.Text();
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::optional<std::int64_t> value;
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    if (text.empty()) scanner_.Fail(kExpectedInteger);
    // Up to 16 digits after the leading zeros stand for the 64 bits of the value.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
    std::uint64_t magnitude = 0;
    for (char c : text) magnitude = magnitude * 16 + static_cast<std::uint64_t>(HexDigitValue(c));
    if (text.size() <= 16) value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  } else if (!std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiDigit(c); })) {
    scanner_.Fail(kExpectedInteger);
  } else if (value = SmallInteger(text, negative); !value) {
    // More digits than always fit: the decimal reader judges the range.
    const std::optional<DecimalNumber> number = ParseDecimalNumber(scanner_.Text());
    if (!number) scanner_.Fail(kExpectedInteger);
    value = IntegerFromDecimal(*number);
    if (!value) scanner_.Fail(kExpectedNumberInRange);
  }
  if (!value || *value < lowest || *value > highest) scanner_.Fail(kExpectedNumberInRange);
  scanner_.Next();
  return *value;
}

template <class Output>
void TextReader<Output>::ParseString(ValuePlace place) {
  if (scanner_.IsPlainString() && !scanner_.IsFollowedBy('+')) {
    output_.ByteString(scanner_.Text(), place == ValuePlace::kListItem);
    scanner_.Next();
    return;
  }
  units_ = scanner_.Units();
  bool wide = scanner_.Wide();
  scanner_.Next();
  while (scanner_.IsSymbol('+')) {
    scanner_.Next();
    if (scanner_.Kind() != TokenKind::kString) scanner_.Fail(kExpectedString);
    units_ += scanner_.Units();
    wide = wide || scanner_.Wide();
    scanner_.Next();
  }
  output_.String(units_, wide, place == ValuePlace::kListItem);
}

template <class Output>
void TextReader<Output>::ParseSet() {
  scanner_.Next();  // '['
  output_.SetStart();
  if (!scanner_.IsSymbol(']')) {
    for (;;) {
      if (scanner_.Kind() != TokenKind::kIdentifier) scanner_.Fail(kExpectedSetMember);
      output_.SetMember(CheckedName());
      scanner_.Next();
      if (!scanner_.IsSymbol(',')) break;
      scanner_.Next();
    }
  }
  Expect(']', kExpectedClosingBracket);
  output_.SetEnd();
}

template <class Output>
void TextReader<Output>::ParseList() {
  EnterNesting();
  BeginPiece(TextFormPiece::kList);
  scanner_.Next();  // '('
  output_.ListStart();
  while (!scanner_.IsSymbol(')')) {
    output_.ListItem();
    BeginPiece(TextFormPiece::kElement);
    ParseValue(ValuePlace::kListItem);
    EndPieceBefore(TextFormPiece::kElement);
  }
  EndPieceHere(TextFormPiece::kList);
  scanner_.Next();
  output_.ListEnd();
  LeaveNesting();
}

template <class Output>
void TextReader<Output>::ParseCollection() {
  EnterNesting();
  BeginPiece(TextFormPiece::kCollection);
  scanner_.Next();  // '<'
  output_.CollectionStart();
  while (!scanner_.IsSymbol('>')) ParseCollectionItem();
  EndPieceHere(TextFormPiece::kCollection);
  scanner_.Next();
  output_.CollectionEnd();
  LeaveNesting();
}

template <class Output>
void TextReader<Output>::ParseCollectionItem() {
  if (!scanner_.IsWord("item")) scanner_.Fail(kExpectedItem);
  BeginPiece(TextFormPiece::kItem);
  output_.ItemStart();
  scanner_.Next();
  if (scanner_.IsSymbol('[')) {
    scanner_.Next();
    output_.ItemIndex(TakeInteger(INT32_MIN, INT32_MAX));
    Expect(']', kExpectedClosingBracket);
  }
  EndPieceBefore(TextFormPiece::kHeading);
  output_.ItemProperties();
  while (AtProperty()) ParseProperty();
  if (!scanner_.IsWord("end")) scanner_.Fail(kExpectedEnd);
  EndPieceHere(TextFormPiece::kItem);
  scanner_.Next();
  output_.ItemEnd();
}

}  // namespace

void ConvertTextForm(TStream& input, TStream& output, TextFormObserver* observer) {
  TextScanner scanner(input);
  TWriter writer(output, kFilerBufferSize);
  BinaryFormWriter binary(writer);
  binary.WriteSignature();
  BinaryOutput pieces(binary);
  TextReader reader(scanner, pieces, observer);
  reader.Start();
  while (reader.Step()) {
  }
  writer.FlushOutput();
}

void ConvertTextFormToTextForm(TStream& input, TStream& output, const CodePageTable* utf8) {
  TextScanner scanner(input, kTextToTextReadSize);
  ScopedDecimalSeparator separator('.');
  TWriter writer(output, BlockStream::kSystemBlockSize);
  try {
    TextFormOutput text(writer, utf8);
    TextReader reader(scanner, text, nullptr);
    reader.Start();
    while (reader.Step()) {
    }
  } catch (...) {
    // The text produced so far still reaches the output, as ConvertBinaryForm hands it over.
    writer.FlushOutput();
    throw;
  }
  writer.FlushOutput();
}

namespace {

// The bytes the reader has made and the stream not yet delivered.
class PendingBytes : public TStream {
 public:
  std::int32_t Read(void* destination, std::int32_t count) override {
    const auto taken = static_cast<std::int32_t>(std::min<std::size_t>(Available(), static_cast<std::size_t>(count)));
    std::memcpy(destination, bytes_.data() + taken_, static_cast<std::size_t>(taken));
    taken_ += static_cast<std::size_t>(taken);
    // What was delivered is dropped once it is as much as what is left, so that the bytes
    // never grow beyond twice the most asked for or made at once.
    if (taken_ >= bytes_.size() - taken_) {
      bytes_.erase(0, taken_);
      taken_ = 0;
    }
    return taken;
  }
  std::int32_t Write(const void* source, std::int32_t count) override {
    bytes_.append(static_cast<const char*>(source), static_cast<std::size_t>(count));
    return count;
  }
  void SeekRelative(std::int64_t) override {}
  std::size_t Available() const { return bytes_.size() - taken_; }

 private:
  std::string bytes_;
  std::size_t taken_ = 0;
};

}  // namespace

struct TextFormBinaryStream::Parts {
  explicit Parts(TStream& input)
      : scanner(input),
        writer(pending, kFilerBufferSize),
        binary(writer),
        pieces(binary),
        reader(scanner, pieces, nullptr) {}
  // Declared in the order of use, so that the scanner, which leaves the input in its place,
  // goes last.
  TextScanner scanner;
  PendingBytes pending;
  TWriter writer;
  BinaryFormWriter binary;
  BinaryOutput pieces;
  TextReader<BinaryOutput> reader;
  bool ended = false;
};

TextFormBinaryStream::TextFormBinaryStream(TStream& input) : parts_(std::make_unique<Parts>(input)) {
  parts_->binary.WriteSignature();
  parts_->reader.Start();
  parts_->writer.FlushOutput();
}

TextFormBinaryStream::~TextFormBinaryStream() = default;

std::int32_t TextFormBinaryStream::Read(void* destination, std::int32_t count) {
  Parts& parts = *parts_;
  const auto wanted = static_cast<std::size_t>(count);
  if (parts.pending.Available() < wanted) {
    // The steps' bytes stay in the writer's block until the read has them all and are handed
    // over once, not once a step (8 % of the property-dense shape's instructions).
    const auto queued = [&parts] {
      return static_cast<std::size_t>(kFilerBufferSize - parts.writer.SpaceInBlock());
    };
    while (!parts.ended && parts.pending.Available() + queued() < wanted) {
      parts.ended = !parts.reader.Step();
    }
    parts.writer.FlushOutput();
  }
  return parts.pending.Read(destination, count);
}

bool IsHeadingWord(std::string_view word) {
  return EqualsIgnoringAsciiCase(word, "object") || EqualsIgnoringAsciiCase(word, "inherited") ||
         EqualsIgnoringAsciiCase(word, "inline");
}

}  // namespace lintark
