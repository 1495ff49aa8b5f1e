// The text form reader: every construct of the text form into the bytes the binary reader
// decodes, and a text that does not fit into EParserError with what was expected and the line.
#include "formconv/text_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "form_bytes.h"
#include "formconv/binary_reader.h"
#include "formconv/text_writer.h"
#include "sample_forms.h"
#include "test_code_page.h"
#include "test_streams.h"

namespace lintark {
namespace {

// Returns the bytes of the binary form for a text form. The EParserError of a text that does not
// fit passes through to the caller, which the failure tests rely on.
std::string BinaryOf(const std::string& text) {
  TMemoryStream input(text);
  TMemoryStream output;
  ConvertTextForm(input, output);
  return output.Data();
}

// The way back, from binary form to text. With BinaryOf it makes the round trips below: binary to
// text to binary, where the bytes must survive, and text to binary to text, where only the text
// must.
std::string TextOf(const std::string& binary) {
  TMemoryStream input(binary);
  TMemoryStream output;
  ConvertBinaryForm(input, output);
  return output.Data();
}

// The binary form of "object TBox" with one property `Value = <value text>`.
std::string ValueBinary(const std::string& value_text) {
  return BinaryOf("object TBox\r\n  Value = " + value_text + "\r\nend\r\n");
}

std::string BoxWithValue(const FormBytes& value) {
  return FormBytes::Box(FormBytes().Name("Value").Raw(value.Str()));
}

// Starts from bytes, so it can hold only for forms whose values already have the kinds the reader
// picks; a 7 stored as Int64 would come back as Int8.
TEST(TextReaderTest, TheTextOfAFormReadsBackIntoItsBytes) {
  // The 65-byte string is stored short here: its text does not tell a long string from a short
  // one, and the reader takes the smallest kind that holds it.
  for (const std::string& binary : {FormWithEveryClassicKind(), FormWithLongTexts(false)}) {
    EXPECT_EQ(BinaryOf(TextOf(binary)), binary);
  }
}

// Pairs a value's spelling with the exact kind and bytes stored. $FF becomes Int16, since a signed
// byte ends at 127, while $FFFFFFFFFFFFFFFF is taken as a 64-bit pattern, -1, and fits Int8.
// 1.2345c is stored as 12345 ten-thousandths. Strings of up to 255 bytes are short; the pieces of
// 200 and 56 joined by + make 256 and so a long one.
TEST(TextReaderTest, EachValueTakesTheKindTheDesignerStores) {
  // Among the wide strings, 'Gr'#252'n' takes 5 bytes as UTF-8 and 8 as UTF-16, so UTF-8 wins.
  // #1044#1072 takes 4 either way, and a tie goes to UTF-16; inside a list the same two codes are
  // stored as UTF-8.
  const struct {
    std::string text;
    // The arguments of Float80 are the 64-bit mantissa, then sign and exponent. -2E3 has 0xC009,
    // the sign bit and 0x4009, which is an exponent of 10 above the bias 0x3FFF; the mantissa
    // 0xFA00000000000000 stands for 1.953125, and 1.953125 * 1024 is 2000.
    FormBytes value;
  } cases[] = {
      // Which kind holds which integer is binary_writer_test.cc's.
      {"0", FormBytes().Int8(0)},
      {"-32769", FormBytes().Int32(-32769)},
      {"2147483647", FormBytes().Int32(2147483647)},
      {"2147483648", FormBytes().Int64(2147483648)},
      {"-9223372036854775808", FormBytes().Int64(INT64_MIN)},
      {"-999999999999999999", FormBytes().Int64(-999999999999999999)},
      {"0000000000000000000042", FormBytes().Int8(42)},
      {"$FF", FormBytes().Int16(255)},
      {"1.5", FormBytes().Float80(0xC000000000000000, 0x3FFF)},
      {"-2E3", FormBytes().Float80(0xFA00000000000000, 0xC009)},
      {"0.1s", FormBytes().Single(0x3DCCCCCD)},
      {"45000.5d", FormBytes().Date(0x40E5F91000000000)},
      {"1.2345c", FormBytes().Currency(12345)},
      {"0c", FormBytes().Currency(0)},
      {"''", FormBytes().ShortString("")},
      {"'It''s'", FormBytes().ShortString("It's")},
      {"'a'#13#10'b'#$41", FormBytes().ShortString("a\r\nbA")},
      {"'ab' +\r\n    'cd' + 'e'", FormBytes().ShortString("abcde")},
      {"'\xE4\xF6'", FormBytes().ShortString("\xE4\xF6")},  // raw bytes stay 8-bit text
      {"'" + std::string(255, 'x') + "'", FormBytes().ShortString(std::string(255, 'x'))},
      {"$00000000000000001", FormBytes().Int8(1)},
      {"$FFFFFFFFFFFFFFFF", FormBytes().Int8(-1)},
      {"-$8000000000000000", FormBytes().Int64(INT64_MIN)},
      {"$0", FormBytes().Int8(0)},
      {"'" + std::string(200, 'x') + "' + '" + std::string(56, 'x') + "'",
       FormBytes().LongString(std::string(256, 'x'))},
      // A #-code of 128 or more makes the string wide: UTF-8 when that is shorter.
      {"'Gr'#252'n'", FormBytes().Utf8String("Gr\xC3\xBCn")},
      {"#1044#1072", FormBytes().WideString(u"\u0414\u0430")},
      {"#55357#56832", FormBytes().WideString(u"\U0001F600")},
      {"#55357", FormBytes().WideString(std::u16string(1, u'\xD83D'))},  // unpaired: UTF-16 only
      {"clBtnFace", FormBytes().Ident("clBtnFace")},
      {"\r\n    clRed", FormBytes().Ident("clRed")},  // on the next line, but no property's name
      {"Form1.DataSource1", FormBytes().Ident("Form1.DataSource1")},
      {"True", FormBytes().True()},
      {"false", FormBytes().False()},
      {"nil", FormBytes().Nil()},
      {"Null", FormBytes().End()},
      {"[]", FormBytes().Set({})},
      {"[akLeft, akTop]", FormBytes().Set({"akLeft", "akTop"})},
      {"()", FormBytes().List().End()},
      {"(\r\n    1\r\n    'a'\r\n    Null\r\n    (2))",
       FormBytes().List().Int8(1).ShortString("a").Ident("Null").List().Int8(2).End().End()},
      // A wide line of a list is UTF-8 even when that is not shorter, as the designer stores
      // string list lines; only an unpaired surrogate stays UTF-16.
      {"(\r\n    #1044#1072\r\n    #20013\r\n    'a'#252\r\n    #55357)",
       FormBytes().List().Utf8String("\xD0\x94\xD0\xB0").Utf8String("\xE4\xB8\xAD")
           .Utf8String("a\xC3\xBC").Tag(18).Fixed32(1).Fixed16(55357).End()},
      {"<>", FormBytes().Collection().End()},
      {"<\r\n    item\r\n      A = 1\r\n    end\r\n    item [-3]\r\n    end>",
       FormBytes().Collection().List().Name("A").Int8(1).End().Int8(-3).List().End().End()},
      {"{}", FormBytes().Binary("")},
      {"{\r\n    0a0B\r\n    FF}", FormBytes().Binary("\x0A\x0B\xFF")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueBinary(c.text), BoxWithValue(c.value)) << c.text;
  }
}

// The prefix byte is 0xF0 plus flags: 1 for inherited, 2 for a position in brackets, 4 for inline.
// So "inherited Box1: TBox [-2]" gives 0xF3 followed by Int8(-2), and a plain object gives no
// prefix at all. Keywords match in upper or lower case, a UTF-8 byte order mark is skipped, and
// blanks, line breaks and a 0x1A after the last end are accepted.
TEST(TextReaderTest, HeadingsGiveTheirPrefixAndLayoutDoesNotCount) {
  const struct {
    std::string text;
    // An object needs two End bytes: the first closes its properties, the second its child
    // objects. In the three-level case TC's two are therefore followed by one more for TB before
    // TD begins.
    std::string binary;
  } cases[] = {
      {"object TBox\r\nend\r\n", FormBytes::Box(FormBytes())},
      {"\xEF\xBB\xBFobject TBox\nend", FormBytes::Box(FormBytes())},
      {"OBJECT TBox\n\tTag = 1\n\n\nend\n\n\n", FormBytes::Box(FormBytes().Name("Tag").Int8(1))},
      {"object Box1: TBox\r\n  Font.Name = 'Arial'\r\nend\r\n",
       FormBytes().Signature().Object("TBox", "Box1").Name("Font.Name").ShortString("Arial")
           .End().End().Str()},
      {"inherited Box1: TBox [-2]\nend",
       FormBytes().Signature().Prefix(0xF3).Int8(-2).Object("TBox", "Box1").End().End().Str()},
      {"object Box1: TBox [300]\nend",
       FormBytes().Signature().Prefix(0xF2).Int16(300).Object("TBox", "Box1").End().End().Str()},
      {"Inline Frame1: TFrame1\nend",
       FormBytes().Signature().Prefix(0xF4).Object("TFrame1", "Frame1").End().End().Str()},
      {"object A: TA\n  object B: TB\n    object C: TC\n    end\n  end\n  inherited D: TD\n  end\nend"
       "\r\n\r\n  \t\n\x1A",
       FormBytes().Signature().Object("TA", "A").End()
           .Object("TB", "B").End().Object("TC", "C").End().End().End()
           .Prefix(0xF1).Object("TD", "D").End().End()
           .End().Str()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BinaryOf(c.text), c.binary) << c.text;
  }
}

TEST(TextReaderTest, ReadsThroughShortReads) {
  // The string of 5000 characters and the block of 9000 hex digits are far longer than one read,
  // so both tokens must be put together from many pieces.
  const std::string text = "object TBox\r\n  Hint = '" + std::string(5000, 'h') + "'\r\n  Data = {" +
                           std::string(9000, 'A') + "}\r\nend\r\n";
  ShortReadStream input(text, 7);
  TMemoryStream output;
  ConvertTextForm(input, output);
  EXPECT_EQ(output.Data(), BinaryOf(text));
  EXPECT_EQ(TextOf(output.Data()).size(), TextOf(BinaryOf(text)).size());
}

struct FailureCase {
  std::string text;
  std::string message;
};

TEST(TextReaderTest, ATextThatDoesNotFitNamesWhatWasExpectedAndTheLine) {
  // The range cases lie outside what a type holds: 2147483648 is one above the 32-bit limit for a
  // position, 9223372036854775808 one above Int64, and $10000000000000000 needs 65 bits. 1E15c
  // fails because it makes 1E19 ten-thousandths, beyond 64 bits. -1.79769313486233E308d is, in
  // size, one last digit past 1.79769313486232E308, the 15-digit text of the largest double, which
  // has to stay readable.
  const FailureCase cases[] = {
      {"", "'object', 'inherited' oder 'inline' erwartet in Zeile 1"},
      {"\n\nform TBox\nend", "'object', 'inherited' oder 'inline' erwartet in Zeile 3"},
      {"\xEF\xBB object TBox", "'object', 'inherited' oder 'inline' erwartet in Zeile 1"},
      {"object\n", "Bezeichner erwartet in Zeile 2"},
      {"object A:\n 5\nend", "Bezeichner erwartet in Zeile 2"},
      {"object " + std::string(256, 'T') + "\nend", "Name von höchstens 255 Zeichen erwartet in Zeile 1"},
      {"object A: TA [x]\nend", "Ganzzahl erwartet in Zeile 1"},
      {"object A: TA [1.5]\nend", "Ganzzahl erwartet in Zeile 1"},
      {"object A: TA [2147483648]\nend", "Zahl im gültigen Bereich erwartet in Zeile 1"},
      {"object A: TA [1\nend", "']' erwartet in Zeile 2"},
      {"object A: TA\n  Left 5\nend", "'=' erwartet in Zeile 2"},
      {"object A: TA\n  Left =\n\n  'a'\n", "'object', 'inherited', 'inline' oder 'end' erwartet in Zeile 5"},
      {"object A: TA\n  Left =", "Wert erwartet in Zeile 2"},
      {"object A: TA\n  Left = )\nend", "Wert erwartet in Zeile 2"},
      {"object A: TA\n  Left = 5\n", "'object', 'inherited', 'inline' oder 'end' erwartet in Zeile 3"},
      {"object A: TA\n  object B: TB\n  end\n  Left = 5\nend",
       "'object', 'inherited', 'inline' oder 'end' erwartet in Zeile 4"},
      {"object A: TA\n  Left = 5x\nend", "Zahl erwartet in Zeile 2"},
      {"object A: TA\n  Left = 1.2.3\nend", "Zahl erwartet in Zeile 2"},
      {"object A: TA\n  Left = 1e\nend", "Zahl erwartet in Zeile 2"},
      {"object A: TA\n  Left = 9223372036854775808\nend",
       "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA\n  Left = 1E5000\nend", "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA\n  Left = 1E39s\nend", "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA\n  Left = 1E309d\nend", "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA\n  Left = -1.79769313486233E308d\nend",
       "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA\n  Left = 1E15c\nend", "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA\n  Caption = 'open\nend", "Abschließendes ' erwartet in Zeile 2"},
      {"object A: TA\n  Caption = 'a' +\nend", "Zeichenkette erwartet in Zeile 3"},
      {"object A: TA\n  Caption = #\nend", "Zeichencode erwartet in Zeile 2"},
      {"object A: TA\n  Caption = #65536\nend", "Zeichencode erwartet in Zeile 2"},
      {"object A: TA\n  Data = {\n    0A0\n  }\nend", "Hexadezimalziffer erwartet in Zeile 3"},
      {"object A: TA\n  Data = {0G}\nend", "Hexadezimalziffer erwartet in Zeile 2"},
      {"object A: TA\n  Data = {00", "Hexadezimalziffer erwartet in Zeile 2"},
      {"object A: TA\n  Sides = [a b]\nend", "']' erwartet in Zeile 2"},
      {"object A: TA\n  Sides = [a,]\nend", "Bezeichner oder ']' erwartet in Zeile 2"},
      {"object A: TA\n  Sides = [5]\nend", "Bezeichner oder ']' erwartet in Zeile 2"},
      {"object A: TA\n  Items = (\n    1\nend", "Wert erwartet in Zeile 4"},
      {"object A: TA\n  Items = (\n    1", "Wert erwartet in Zeile 3"},
      {"object A: TA\n  Cols = <\n    thing\n  >\nend", "'item' erwartet in Zeile 3"},
      {"object A: TA\n  Cols = <\n    item\n      A = 1\n  >\nend", "'end' erwartet in Zeile 5"},
      {"object A: TA\n  Left = @\nend",
       "Bezeichner, Zahl, Zeichenkette oder Satzzeichen erwartet in Zeile 2"},
      {"object A: TA\n  Left = $10000000000000000\nend",
       "Zahl im gültigen Bereich erwartet in Zeile 2"},
      {"object A: TA [$000080000000]\nend", "Zahl im gültigen Bereich erwartet in Zeile 1"},
      // Nothing but separators may follow the root object's end; a stray "end" ends it early.
      {"object F: TF\n  object A: TA\n  end\nend\nend\n  object B: TB\n  end\nend\n",
       "Text nach dem Ende des Formulars in Zeile 5"},
      {"object F: TF\nend\n\n\nobject G: TG\nend", "Text nach dem Ende des Formulars in Zeile 5"},
      {"object F: TF\nend '", "Text nach dem Ende des Formulars in Zeile 2"},
      // CR, LF and CR LF each end one line.
      {"object A: TA\r  Left = 1\r\r  Top = )\rend", "Wert erwartet in Zeile 4"},
      {"object A: TA\r\n  Left = 1\n\r\n  Top = )\r\nend", "Wert erwartet in Zeile 4"},
      {"object A: TA\n\r  Left = 1\n\n  Top = )\nend", "Wert erwartet in Zeile 5"},
      // A conflict marker of a merge, at a line's start, followed by a separator.
      {"<<<<<<< HEAD\nobject A: TA\nend\n", "Konfliktmarke in Zeile 1"},
      {"object A: TA\n<<<<<<< ours\n  Left = 1\n=======\n  Left = 2\n>>>>>>> theirs\nend",
       "Konfliktmarke in Zeile 2"},
      {"object A: TA\r\n|||||||\r\nend", "Konfliktmarke in Zeile 2"},
      {"object A: TA\r\n=======\r\nend", "Konfliktmarke in Zeile 2"},
      {"object A: TA\n  Left = 1\nend\n>>>>>>> theirs\n", "Konfliktmarke in Zeile 4"},
      {"object A: TA\nend\n=======", "Konfliktmarke in Zeile 3"},
      // Markers of another size, as a merge's marker size writes them.
      {"object A: TA\n======\nend", "Konfliktmarke in Zeile 2"},
      {"object A: TA\n>>>>>>>>>>>> theirs\nend", "Konfliktmarke in Zeile 2"},
      // Not a marker: indented, a lone character, or run on into other text.
      {"object A: TA\n  =======\nend", "'object', 'inherited', 'inline' oder 'end' erwartet in Zeile 2"},
      {"object A: TA\n=\nend", "'object', 'inherited', 'inline' oder 'end' erwartet in Zeile 2"},
      {"object A: TA\n|||||||x\nend",
       "Bezeichner, Zahl, Zeichenkette oder Satzzeichen erwartet in Zeile 2"},
  };
  for (const FailureCase& c : cases) {
    try {
      BinaryOf(c.text);
      // Reached only when the text was accepted. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
      EXPECT_STREQ(e.ClassName(), "EParserError");
    }
  }
}

TEST(TextReaderTest, AFailureLeavesTheInputAtTheOffendingTokenOrByte) {
  const struct {
    std::string text;
    // Counted from 0 at the start of the text. The unclosed string is reported at its opening
    // quote, 25, though its missing end shows only some 9000 bytes later.
    std::int64_t position;
  } cases[] = {
      {"object A: TA\n  Left 5\nend", 20},                   // the token that is not '='
      {"object A: TA\n  Data = {0G}\nend", 24},               // the byte that is no hex digit
      {"object A: TA\nend\n\nobject B: TB\nend", 18},        // the text after the end
      {"object A: TA\n  Caption = 'x" + std::string(9000, 'x') + "\nend", 25},  // the string
      {"object A: TA\n  Hint = '" + std::string(9000, 'h') + "'\n  Left = ?\nend", 9034},
      {"object A: TA\n=======\nend", 13},
  };
  for (const auto& c : cases) {
    TMemoryStream input(c.text);
    TMemoryStream output;
    EXPECT_THROW(ConvertTextForm(input, output), EParserError) << c.text.substr(0, 40);
    EXPECT_EQ(input.Position(), c.position) << c.text.substr(0, 40);
  }
  // A text that reads is used up to its end.
  const std::string sound = "object A: TA\r\nend\r\n\r\n";
  ShortReadStream input(sound, 5);
  TMemoryStream output;
  ConvertTextForm(input, output);
  // The blank line after the form has to be consumed too: all 21 bytes, though the form itself is
  // complete after 17.
  EXPECT_EQ(input.Position(), static_cast<std::int64_t>(sound.size()));
}

// Text is compared, not bytes, because text does not keep every stored kind: Int64(7) is written
// as 7 and comes back as Int8, and the identifier INF looks the same as an infinite Float80. What
// must hold is that writing the form read back gives the same text again.
TEST(TextReaderTest, EveryValueTheWriterWritesReadsBackToTheSameText) {
  const std::u16string wide_line(40, u'\u0414');
  // The Date 0x7FEFFFFFFFFFFFFF is 1.7976931348623157E308. Its 15-digit text ends in 232, above
  // the largest double, so the reader must bring it back to that double rather than refuse it.
  const FormBytes values[] = {
      FormBytes().Ident(""),
      FormBytes().Ident("clWindowText"),
      FormBytes().Ident("INF"),
      FormBytes().Null(),
      FormBytes().False(),
      FormBytes().True(),
      FormBytes().Nil(),
      FormBytes().Int8(-128),
      FormBytes().Int16(-32768),
      FormBytes().Int32(INT32_MIN),
      FormBytes().Int64(INT64_MIN),
      FormBytes().Int64(INT64_MAX),
      FormBytes().Int64(7),
      FormBytes().Float80(0x8000000000000000, 0x3FFF),
      FormBytes().Float80(0xFFFFFFFFFFFFFFFF, 0x7FFE),  // the largest
      // (The smallest normal's text, 15 digits rounded down, reads as the denormal below it,
      // and a denormal's text is "0".)
      FormBytes().Float80(0x8000000000000000, 0x0002),
      FormBytes().Float80(0x0000000000000001, 0x0000),  // the smallest denormal
      FormBytes().Float80(0x8000000000000000, 0x7FFF),  // INF
      FormBytes().Float80(0xC000000000000000, 0xFFFF),  // NAN
      FormBytes().Float80(0x0000000000000000, 0x8000),  // -0
      FormBytes().Single(0x7F7FFFFF),
      FormBytes().Single(0x00000001),
      FormBytes().Single(0xFF800000),
      FormBytes().Date(0x0000000000000001),
      FormBytes().Date(0x7FEFFFFFFFFFFFFF),  // the largest, whose text lies above it
      FormBytes().Date(0x40E5F91000000000),
      FormBytes().Date(0x7FF8000000000000),
      FormBytes().Currency(INT64_MIN),
      FormBytes().Currency(INT64_MAX),
      FormBytes().Currency(-5000),
      FormBytes().ShortString(""),
      FormBytes().ShortString("'#\x01\x1F\x7F\xFF "),
      FormBytes().LongString(std::string(300, '\'')),
      FormBytes().LongString(std::string(64, 'a') + "\r\n" + std::string(70, 'b')),
      FormBytes().WideString(u"Gr\u00FCn'"),
      FormBytes().WideString(wide_line + wide_line),
      FormBytes().Utf8String("\xE4\xB8\xAD"),
      FormBytes().Binary(""),
      FormBytes().Binary(std::string(31, '\xAB')),
      FormBytes().Binary(std::string(100, '\x5C')),
      FormBytes().Set({}),
      FormBytes().Set({"a", "b"}),
      FormBytes().List().End(),
      FormBytes().List().Int8(1).Ident("x").List().ShortString("y").End().End(),
      FormBytes().Collection().End(),
      FormBytes().Collection().List().Name("A").Ident("").End().Int8(2).List().End().End(),
  };
  // Next, the child and the closing ends show that the reader stops where the value does. It
  // matters most for the empty identifier: with no word after the equals sign, the name or keyword
  // on the next line must not be taken for the value.
  for (const FormBytes& value : values) {
    // The value as a property, followed by another property, a child object and the end.
    const std::string binary = FormBytes().Signature().Object("TBox", "Box").Name("Value").Raw(value.Str())
                                   .Name("Next").Ident("").End()
                                   .Object("TChild", "Child").Name("Value").Raw(value.Str()).End().End()
                                   .End().Str();
    const std::string text = TextOf(binary);
    EXPECT_EQ(TextOf(BinaryOf(text)), text) << text;
  }
}

// A text form written again directly gives the text of its binary form stream, whatever the
// spelling of its values, at any depth, with and without a code page for UTF-8, through reads
// of any size.
TEST(TextReaderTest, ATextFormWrittenAgainDirectlyIsTheTextOfItsBinaryForm) {
  // The table has to live as long as the loops, which pass only raw pointers to it. Its unmapped
  // 0x81 and its pair 0x82 0xA0 both occur in the values.
  const std::unique_ptr<CodePageTable> table = TestCodePageTable();
  // Many spellings are ones the writer would not choose itself, such as 007, $FF or a string in
  // pieces joined by +. The direct way has to normalise them just as the detour through the binary
  // form does.
  const std::string values[] = {
      "0", "-0", "007", "$FF", "-$10", "9223372036854775807", "-999999999999999999",
      "1.5", "1.50", "-2E3", "2e3", "1E15", "1E14", "0.0001", "0.00001", "1.5E-5", "1.18973149535723E4932",
      "123456789012345.6", "0.1s", "0.5s", "45000.5d", "45000.5D", "1E300d", "1.2345c", "0c", "12.5C",
      "''", "'It''s'", "'a'#13#10'b'#$41", "'ab' +\r\n 'cd'", "'\xE4\xF6\x82\xA0\x81'",
      "'" + std::string(63, 'x') + "'#13'\x82\xA0" + std::string(70, 'y') + "'",
      "'" + std::string(300, 'x') + "'", "'Gr'#252'n'", "#1044#1072", "#55357#56832", "#55357",
      "clBtnFace", "\r\n  clRed", "True", "false", "NIL", "Null", "[]", "[akLeft, akTop]",
      "()", "(\r\n 1\r\n 'a'\r\n Null\r\n (2)\r\n #1044 #20013)",
      "<>", "<\r\n item\r\n A = 1\r\n end\r\n item [-3]\r\n B = <item end> end>",
      "{}", "{0a0B\r\n FF}", "{" + std::string(200, 'A') + "}", "{" + std::string(601, 'b') + "0}",
      "\r\n  clRed", "\r\n  'on the next line'", "\r\n  12", "'a'\r\n  + 'b'",
      std::string(255, 'n'), "-" + std::string(18, '9'), "1" + std::string(18, '0'), "12.5e3",
  };
  // Twenty objects deep, beyond the indentation the writer copies in one piece.
  std::string deep_heading = "object TBox\r\n";
  std::string deep_ends = "end\r\n";
  // Each turn adds one heading and one end, so with the outer box there are 21 of both. The value
  // later goes between them, into the innermost object.
  for (int level = 0; level < 20; ++level) {
    deep_heading += "inherited Inner: TBox [" + std::to_string(level) + "]\r\n";
    deep_ends += "end\n";
  }
  for (const std::string& value : values) {
    // The first form holds the value both as a property and inside a list. The list matters
    // because wide strings are stored differently there: #1044#1072 is UTF-16 as a property but
    // UTF-8 in a list.
    const std::string forms[] = {
        "object Box: TBox\r\n  Value = " + value + "\r\n  Other = (\r\n" + value + ")\r\nend\r\n",
        deep_heading + "  Value = " + value + "\r\n" + deep_ends};
    for (const std::string& form : forms) {
      const CodePageTable* const tables[] = {nullptr, table.get()};
      for (const CodePageTable* utf8 : tables) {
        // The long way, text to binary form and back to text, supplies the expected result, so
        // both ways must change together.
        TMemoryStream binary_input(BinaryOf(form));
        TMemoryStream via_binary;
        ConvertBinaryForm(binary_input, via_binary, utf8);
        // Through reads of any size, so that tokens straddle the scanner's refills.
        for (std::int32_t piece : {1, 5, 4096}) {
          ShortReadStream input(form, piece);
          TMemoryStream direct;
          ConvertTextFormToTextForm(input, direct, utf8);
          EXPECT_EQ(direct.Data(), via_binary.Data()) << form << " in reads of " << piece;
        }
      }
    }
  }
}

// The binary form stream read piece by piece is the one ConvertTextForm writes, and its first
// bytes come before the text has been read to its end.
TEST(TextReaderTest, TheBinaryStreamIsMadeAsItIsRead) {
  const std::string text = TextOf(FormWithEveryClassicKind());
  const std::string whole = BinaryOf(text);
  // One byte, seven bytes or a whole block per call: what has been converted but not yet fetched
  // has to be kept between calls.
  for (std::int32_t piece : {1, 7, 4096}) {
    TMemoryStream input(text);
    TextFormBinaryStream binary(input);
    std::string read;
    char block[4096];
    for (std::int32_t got; (got = binary.Read(block, piece)) > 0;) read.append(block, static_cast<std::size_t>(got));
    EXPECT_EQ(read, whole) << piece;
    EXPECT_EQ(binary.Read(block, 1), 0);
  }
  const std::string broken = "object A: TA\n  Left = 1\n" + std::string(20000, ' ') + "  Top = )\nend\n";
  TMemoryStream input(broken);
  try {
    TextFormBinaryStream binary(input);
    char block[64];
    ASSERT_EQ(binary.Read(block, 4), 4);
    EXPECT_EQ(std::string(block, 4), "TPF0");
    // Fewer than 10000 of the more than 20000 bytes may be used for the first four bytes of
    // output. Had the whole text been converted first, the bad value would already have thrown.
    EXPECT_LT(input.Position(), 10000);
    while (binary.Read(block, sizeof block) > 0) {
    }
    ADD_FAILURE();
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), "Wert erwartet in Zeile 3");
  }
  // The input is left at the offending token here too, even though the caller only read from the
  // binary stream. The ) is at 20032: 24 bytes for the first two lines, 20000 blanks and 8 more
  // bytes before it.
  EXPECT_EQ(input.Position(), static_cast<std::int64_t>(broken.find(')')));
}

TEST(TextReaderTest, NestingIsLimitedAsInTheBinaryReader) {
  const auto nested_lists = [](int depth) {
    return "object A: TA\n  Items = " + std::string(static_cast<std::size_t>(depth), '(') +
           std::string(static_cast<std::size_t>(depth), ')') + "\nend";
  };
  // The root object counts as one level.
  const std::string deepest = BinaryOf(nested_lists(kMaxNestingDepth - 1));
  // The binary reader must accept the deepest form the text reader lets through; with a lower
  // limit it would refuse forms the text reader had just made.
  EXPECT_NO_THROW(TextOf(deepest));
  try {
    BinaryOf(nested_lists(kMaxNestingDepth));
    ADD_FAILURE();
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), "Verschachtelung zu tief in Zeile 2");
  }
  std::string objects;
  // Objects count toward the nesting just as lists do. Running up to kMaxNestingDepth inclusive
  // opens one object more than the limit.
  for (int i = 0; i <= kMaxNestingDepth; ++i) objects += "object A: TA\n";
  EXPECT_THROW(BinaryOf(objects), EParserError);
}

}  // namespace
}  // namespace lintark
