// The text scanner: tokens and the lines they start on, through any split of the input into
// reads, conflict markers, and the input left at the offending place after a failure.
#include "formconv/text_scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "test_streams.h"

namespace lintark {
namespace {

// Each token as "line:text", strings as their units in 8 bits, separated by blanks.
std::string Tokens(const std::string& text, std::int32_t piece) {
  ShortReadStream input(text, piece);
  TextScanner scanner(input);
  std::string tokens;
  // A new scanner already stands on its first token, so its kind is tested before the first
  // Next().
  for (; scanner.Kind() != TokenKind::kEndOfText; scanner.Next()) {
    if (!tokens.empty()) tokens += ' ';
    tokens += std::to_string(scanner.Line()) + ':';
    switch (scanner.Kind()) {
      case TokenKind::kString:
        // The cast keeps 8 bits of a unit, so strings in the cases must stay below 256: #$41
        // arrives as 'A', #13 as a bare carriage return.
        for (char16_t unit : scanner.Units()) tokens += static_cast<char>(unit);
        break;
      case TokenKind::kSymbol:
        tokens += scanner.Symbol();
        break;
      default:
        tokens += scanner.Text();
    }
  }
  return tokens;
}

TEST(TextScannerTest, TokensAndTheirLinesThroughAnySplitOfTheInput) {
  const struct {
    std::string text;
    std::string tokens;
  } cases[] = {
      {"object A: TA", "1:object 1:A 1:: 1:TA"},
      {"\xEF\xBB\xBF" "a\r\nb\nc\rd\n\re\r\r\nf", "1:a 2:b 3:c 4:d 6:e 8:f"},
      {"a\t\x01\x1A b", "1:a 1:b"},
      {"Font.Name = 'It''s'#13#$41'x'", "1:Font.Name 1:= 1:It's\rAx"},
      {"-12.5E+3s $Ff -$1 1.5d 2c", "1:-12.5E+3s 1:$Ff 1:-$1 1:1.5d 1:2c"},
      {"[a, b] (1) <> {} +", "1:[ 1:a 1:, 1:b 1:] 1:( 1:1 1:) 1:< 1:> 1:{ 1:} 1:+"},
      {"x" + std::string(5000, 'y') + "\r\n" + std::string(5000, ' ') + "z",
       "1:x" + std::string(5000, 'y') + " 2:z"},
      {"'" + std::string(4100, 'q') + "'\r\nr", "1:" + std::string(4100, 'q') + " 2:r"},
      // Quotes and line ends past the first sixteen bytes of a run or an indentation.
      {"'" + std::string(20, 'a') + "''" + std::string(17, 'b') + "'\n" + std::string(20, ' ') +
           "c\r\n" + std::string(18, ' ') + "\n  d",
       "1:" + std::string(20, 'a') + "'" + std::string(17, 'b') + " 2:c 4:d"},
      // Marker characters that begin no marker line are symbols as ever.
      {"a <<<<<<< b\n >>>>>>>\n<<<<<<<<x\n>", "1:a 1:< 1:< 1:< 1:< 1:< 1:< 1:< 1:b 2:> 2:> 2:> 2:> "
       "2:> 2:> 2:> 3:< 3:< 3:< 3:< 3:< 3:< 3:< 3:< 3:x 4:>"},
  };
  for (const auto& c : cases) {
    // Reads of one byte part CR from LF and the halves of a doubled quote. With 4096 the tokens of
    // 4100 and 5000 characters still need more than one read.
    for (std::int32_t piece : {1, 3, 4096}) {
      EXPECT_EQ(Tokens(c.text, piece), c.tokens) << c.text.substr(0, 40) << " in reads of " << piece;
    }
  }
}

TEST(TextScannerTest, BinaryDataIsReadInPairsThroughAnySplit) {
  std::string hex;
  std::string expected;
  // The 22 high digits cover both letter cases. For i = 17 the high digit is 'B', worth 17 - 6 =
  // 11, and the low one 'e', worth 14, so the byte is 11 * 16 + 14 = 0xBE.
  for (int i = 0; i < 300; ++i) {
    const int high = i % 22;
    const int low = 15 - i % 16;
    hex += "0123456789abcdefABCDEF"[high];
    hex += "fedcba9876543210"[i % 16];
    expected += static_cast<char>((high < 16 ? high : high - 6) * 16 + low);
    if (i % 32 == 31) hex += "\r\n    ";
  }
  std::string bytes;
  for (std::int32_t piece : {1, 7, 4096}) {
    ShortReadStream input("{" + hex + "} x", piece);
    TextScanner scanner(input);
    // Called while the scanner stands on the opening brace; afterwards it stands on the token
    // behind the closing one. The rounds share bytes, so its old content must be replaced, not
    // added to.
    scanner.ReadBinaryData(bytes);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(scanner.Line(), 10);
    EXPECT_EQ(scanner.Text(), "x");
  }
}

TEST(TextScannerTest, AMarkerLineAndWhatFollowsTheEndFailWithTheirLine) {
  const struct {
    std::string text;
    std::string message;
    std::int64_t position;
  } cases[] = {
      {"a\n<<<<<<< HEAD\n", "Konfliktmarke in Zeile 2", 2},
      {"a\r|||||||", "Konfliktmarke in Zeile 2", 2},
      {"a\r\n\r\n=======\r\n", "Konfliktmarke in Zeile 3", 5},
      {"a\n>>>>>>> theirs", "Konfliktmarke in Zeile 2", 2},
      {"'open", "Abschließendes ' erwartet in Zeile 1", 0},
      {"x\n'" + std::string(40, 'o') + "\r\n'", "Abschließendes ' erwartet in Zeile 2", 2},
      {"a @", "Bezeichner, Zahl, Zeichenkette oder Satzzeichen erwartet in Zeile 1", 2},
  };
  for (const auto& c : cases) {
    for (std::int32_t piece : {1, 4096}) {
      ShortReadStream input(c.text, piece);
      try {
        // Built inside the try because the first token may be the broken one, as in 'open.
        TextScanner scanner(input);
        while (scanner.Kind() != TokenKind::kEndOfText) scanner.Next();
        ADD_FAILURE() << c.text;
      } catch (const EParserError& e) {
        EXPECT_EQ(e.Message(), c.message) << c.text;
      }
      // For an open string this is the place of its opening quote, not of the line end or text end
      // that revealed it.
      EXPECT_EQ(input.Position(), c.position) << c.text;
    }
  }
}

TEST(TextScannerTest, OnlySeparatorsMayFollowTheLastToken) {
  for (const std::string tail : {"", "\r\n", "\n\n  \t\r\n\x1A"}) {
    ShortReadStream input("end" + tail, 2);
    TextScanner scanner(input);
    // Called on the last token itself: it moves on and expects nothing but separators behind it.
    scanner.ExpectEndOfText();
    EXPECT_EQ(scanner.Kind(), TokenKind::kEndOfText);
  }
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"end\r\n\r\nobject", "Text nach dem Ende des Formulars in Zeile 3"},
      {"end '", "Text nach dem Ende des Formulars in Zeile 1"},
      {"end\n>>>>>>> theirs\n", "Konfliktmarke in Zeile 2"},
  };
  // An open quote behind the end counts as text there, not as a missing quote, while a marker line
  // keeps its own message.
  for (const auto& c : cases) {
    ShortReadStream input(c.text, 4096);
    try {
      TextScanner scanner(input);
      scanner.ExpectEndOfText();
      ADD_FAILURE() << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace lintark
