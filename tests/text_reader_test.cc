// The text form reader: every construct of the text form into the bytes the binary reader
// decodes, and a text that does not fit into EParserError with what was expected and the line.
#include "formconv/text_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "form_bytes.h"
#include "formconv/binary_reader.h"
#include "formconv/text_writer.h"
#include "sample_forms.h"
#include "test_streams.h"

namespace lintark {
namespace {

std::string BinaryOf(const std::string& text) {
  TMemoryStream input(text);
  TMemoryStream output;
  ConvertTextForm(input, output);
  return output.Data();
}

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

TEST(TextReaderTest, TheTextOfAFormReadsBackIntoItsBytes) {
  // The 65-byte string is stored short here: its text does not tell a long string from a short
  // one, and the reader takes the smallest kind that holds it.
  for (const std::string& binary : {FormWithEveryClassicKind(), FormWithLongTexts(false)}) {
    EXPECT_EQ(BinaryOf(TextOf(binary)), binary);
  }
}

TEST(TextReaderTest, EachValueTakesTheKindTheDesignerStores) {
  const struct {
    std::string text;
    FormBytes value;
  } cases[] = {
      {"0", FormBytes().Int8(0)},
      {"-128", FormBytes().Int8(-128)},
      {"127", FormBytes().Int8(127)},
      {"128", FormBytes().Int16(128)},
      {"-32769", FormBytes().Int32(-32769)},
      {"2147483647", FormBytes().Int32(2147483647)},
      {"2147483648", FormBytes().Int64(2147483648)},
      {"-9223372036854775808", FormBytes().Int64(INT64_MIN)},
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
      {"'" + std::string(200, 'x') + "' + '" + std::string(56, 'x') + "'",
       FormBytes().LongString(std::string(256, 'x'))},
      // A #-code of 128 or more makes the string wide: UTF-8 when that is shorter.
      {"'Gr'#252'n'", FormBytes().Utf8String("Gr\xC3\xBCn")},
      {"#1044#1072", FormBytes().WideString(u"\u0414\u0430")},
      {"#55357#56832", FormBytes().WideString(u"\U0001F600")},
      {"#55357", FormBytes().WideString(std::u16string(1, u'\xD83D'))},  // unpaired: UTF-16 only
      {"clBtnFace", FormBytes().Ident("clBtnFace")},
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

TEST(TextReaderTest, HeadingsGiveTheirPrefixAndLayoutDoesNotCount) {
  const struct {
    std::string text;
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
       " whatever follows the root object is not read '",
       FormBytes().Signature().Object("TA", "A").End()
           .Object("TB", "B").End().Object("TC", "C").End().End().End()
           .Prefix(0xF1).Object("TD", "D").End().End()
           .End().Str()},
      // A class name whose length byte would read as a prefix gets an empty prefix.
      {"object " + std::string(240, 'T') + "\nend",
       FormBytes().Signature().Prefix(0xF0).Object(std::string(240, 'T'), "").End().End().Str()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BinaryOf(c.text), c.binary) << c.text;
  }
}

TEST(TextReaderTest, ReadsThroughShortReads) {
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
      {"object A: TA\n  Left =\nend", "Wert erwartet in Zeile 3"},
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
  };
  for (const FailureCase& c : cases) {
    try {
      BinaryOf(c.text);
      ADD_FAILURE() << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
      EXPECT_STREQ(e.ClassName(), "EParserError");
    }
  }
}

TEST(TextReaderTest, NestingIsLimitedAsInTheBinaryReader) {
  const auto nested_lists = [](int depth) {
    return "object A: TA\n  Items = " + std::string(static_cast<std::size_t>(depth), '(') +
           std::string(static_cast<std::size_t>(depth), ')') + "\nend";
  };
  // The root object counts as one level.
  const std::string deepest = BinaryOf(nested_lists(kMaxNestingDepth - 1));
  EXPECT_NO_THROW(TextOf(deepest));
  try {
    BinaryOf(nested_lists(kMaxNestingDepth));
    ADD_FAILURE();
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), "Verschachtelung zu tief in Zeile 2");
  }
  std::string objects;
  for (int i = 0; i <= kMaxNestingDepth; ++i) objects += "object A: TA\n";
  EXPECT_THROW(BinaryOf(objects), EParserError);
}

}  // namespace
}  // namespace lintark
