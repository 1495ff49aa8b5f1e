/*
 * Builds binary forms in memory, converts them with ConvertBinaryForm and compares the text and
 * the failure message with expected ones. The usual path is Convert, which keeps the text written
 * before a failure; ValueLine narrows it to one property of a TBox root, and BoxText puts the same
 * frame around the expected lines. Where the size of reads or the result of writes matters,
 * ShortReadStream and RecordingStream take the place of the memory streams. Lead bytes and the
 * decimal separator are state outside the converter, so the tests that need them set them through
 * scoped objects.
 */
#include "formconv/text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_bytes.h"
#include "base/decimal_separator.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_format.h"
#include "sample_forms.h"
#include "scoped_lead_bytes.h"
#include "test_code_page.h"
#include "test_streams.h"

namespace lintark {
namespace {

// Both fields can be filled at once: a failed conversion keeps what it wrote, so a test can check
// where the text stops as well as why.
struct Conversion {
  std::string text;
  std::string failure;  // "" when the conversion succeeded
};

// An exception not derived from Exception is not caught here and fails the test that called.
Conversion Convert(const std::string& bytes) {
  TMemoryStream input(bytes);
  TMemoryStream output;
  Conversion result;
  try {
    ConvertBinaryForm(input, output);
  } catch (const Exception& e) {
    result.failure = e.Message();
  }
  // Read after the catch, so that the text written before a failure is returned too.
  result.text = output.Data();
  return result;
}

// The text of a TBox root whose only property is Value with the given value bytes.
std::string ValueLine(const FormBytes& value) {
  // The failure message is dropped, but a value that fails still shows in a comparison, as its
  // text lacks the closing end line. Raw takes the value's bytes as they are, including a changed
  // tag or count.
  return Convert(FormBytes::Box(FormBytes().Name("Value").Raw(value.Str()))).text;
}

// The lines passed in must bring their own indentation and closing CR LF.
std::string BoxText(const std::string& property_lines) {
  return "object TBox\r\n" + property_lines + "end\r\n";
}

// The message for a value that is malformed in itself. Input that ends too early gives
// kStreamReadError instead, and several tests below depend on the difference.
const std::string kBad(kInvalidPropertyValue);

// The closing ), } and > stand directly behind the last element, not on a line of their own.
// Apostrophes and control characters leave the quotes and become codes, so It's is written as
// 'It'#39's'.
TEST(TextWriterTest, AFormWithEachClassicKindAndAnInheritedChild) {
  const std::string bytes = FormWithEveryClassicKind();
  const Conversion result = Convert(bytes);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.text,
            "object MainForm: TMainForm\r\n"
            "  Left = 10\r\n"
            "  Title = 'It'#39's'#13#10'ok'\r\n"
            "  Visible = False\r\n"
            "  Sides = [Left, Top]\r\n"
            "  Items = (\r\n"
            "    'a'\r\n"
            "    300)\r\n"
            "  Data = {0A0BFF}\r\n"
            "  Columns = <\r\n"
            "    item [0]\r\n"
            "      Width = 5\r\n"
            "    end>\r\n"
            "  inherited OkLever: TLever [2]\r\n"
            "  end\r\n"
            "end\r\n");
}

// A string is cut after 64 units, with #13 counted as one unit although it takes three characters.
// The 40 bytes of Blob become a line of 32 and one of 8. Blanks before a line break belong to the
// output: "Hint = " keeps its last one, and the long string in the list starts with a line of
// indentation alone.
TEST(TextWriterTest, LongTextsAndBinaryDataRunOverSeveralLines) {
  const std::string bytes = FormWithLongTexts(true);
  EXPECT_EQ(Convert(bytes).text,
            "object TBox\r\n"
            "  Hint = \r\n"
            "    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'#13'bbb' +\r\n"
            "    'bbbbbbb'\r\n"
            "  Blob = {\r\n"
            "    A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF\r\n"
            "    C0C1C2C3C4C5C6C7}\r\n"
            "  Lines = (\r\n"
            "    \r\n"
            "      'cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc' +\r\n"
            "      'c')\r\n"
            "end\r\n");
}

// The low bits of the prefix byte choose the heading: 1 gives inherited, 2 announces a position
// that follows as an integer value, 4 gives inline, and 8 changes nothing. 0xF5 has both 1 and 4,
// and inherited wins. 0xFB is 8 + 2 + 1, so it reads a position and writes inherited. Without a
// name the colon goes too.
TEST(TextWriterTest, HeadingShowsPrefixNameClassAndChildPosition) {
  struct Case {
    FormBytes prefix;
    const char* name;
    const char* heading;
  } cases[] = {
      {FormBytes(), "Box1", "object Box1: TBox"},
      {FormBytes().Prefix(0xF2).Int8(-3), "", "object TBox [-3]"},
      {FormBytes().Prefix(0xF1), "B", "inherited B: TBox"},
      {FormBytes().Prefix(0xF8), "B", "object B: TBox"},
      {FormBytes().Prefix(0xF4), "B", "inline B: TBox"},
      {FormBytes().Prefix(0xF5), "B", "inherited B: TBox"},
      {FormBytes().Prefix(0xF6).Int8(1), "B", "inline B: TBox [1]"},
      {FormBytes().Prefix(0xFB).Int32(100000), "B", "inherited B: TBox [100000]"},
  };
  for (const Case& c : cases) {
    // The first End closes the property list, the second the list of children; both are needed
    // even when the lists are empty.
    const std::string bytes =
        FormBytes().Signature().Raw(c.prefix.Str()).Object("TBox", c.name).End().End().Str();
    EXPECT_EQ(Convert(bytes).text, std::string(c.heading) + "\r\nend\r\n");
  }
}

// Bit 7 of the tag is ignored for lists, sets, collections and binary data; the other kinds tried
// with it further down fail. A binary count of 0xFFFFFFFF, negative as a signed number, gives
// empty data. The float 12.5 has the mantissa 0xC8 in its top byte, 1.5625, and the exponent
// 0x4002 - 0x3FFF = 3, so 1.5625 * 8. A string of 64 units stays on the property's line; with 65
// it starts on the next.
TEST(TextWriterTest, EachClassicKindOfValueHasItsText) {
  struct Case {
    FormBytes value;
    const char* text;
  } cases[] = {
      {FormBytes().List().End(), "()"},
      {FormBytes().Set({}), "[]"},
      {FormBytes().Collection().End(), "<>"},
      {FormBytes().ShortString(""), "''"},
      {FormBytes().LongString(""), "''"},
      {FormBytes().Binary(""), "{}"},
      {FormBytes().Binary("").WithCount(0xFFFFFFFF), "{}"},
      {FormBytes().Nil(), "nil"},
      {FormBytes().True(), "True"},
      {FormBytes().Ident("odd 'name'\x01"), "odd 'name'\x01"},
      {FormBytes().Int32(-2147483647 - 1), "-2147483648"},
      {FormBytes().Float80(0xC800000000000000, 0x4002), "12.5"},
      {FormBytes().List().WithTagBit7().Int8(1).End(), "(\r\n    1)"},
      {FormBytes().Binary("\xAB").WithTagBit7(), "{AB}"},
      {FormBytes().Set({"A"}).WithTagBit7(), "[A]"},
      {FormBytes().Collection().WithTagBit7().List().End().End(), "<\r\n    item\r\n    end>"},
      {FormBytes().ShortString(std::string(64, 'x')), "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"},
      {FormBytes().ShortString(std::string(65, 'x')),
       "\r\n    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +\r\n    'x'"},
      {FormBytes().ShortString("\x7F\xFF"), "'\x7F\xFF'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueLine(c.value), BoxText(std::string("  Value = ") + c.text + "\r\n"));
  }
}

// The table changes the text of strings alone. A byte or pair it does not map is written as codes
// of the single bytes, and a pair it maps becomes one character: 82 A0 gives the three UTF-8 bytes
// E3 81 82. Lines are still cut by the bytes of the form, so 64 times E9 fill a line although they
// take 128 bytes in the output.
TEST(TextWriterTest, EightBitTextInUtf8) {
  const std::unique_ptr<CodePageTable> table = TestCodePageTable();
  // ValueLine with a code page. The converter gets a plain pointer, so the table has to outlive
  // the call; failures are not caught here.
  const auto utf8_value_line = [&](const FormBytes& value) {
    TMemoryStream input(FormBytes::Box(FormBytes().Name("Value").Raw(value.Str())));
    TMemoryStream output;
    ConvertBinaryForm(input, output, table.get());
    return output.Data();
  };
  const struct {
    FormBytes value;
    std::string text;
  } cases[] = {
      {FormBytes().ShortString("H\xF6he"), "'H\xC3\xB6he'"},
      {FormBytes().LongString("\xD6" "ffnen"), "'\xC3\x96" "ffnen'"},
      {FormBytes().ShortString("a\x81" "b"), "'a'#129'b'"},         // not mapped
      {FormBytes().ShortString("\x81\x81"), "#129#129"},
      {FormBytes().ShortString("It's\r\xE9"), "'It'#39's'#13'\xC3\xA9'"},
      {FormBytes().ShortString("\x82\xA0!"), "'\xE3\x81\x82!'"},  // a double-byte character
      {FormBytes().ShortString("!\x82"), "'!'#130"},                // a lead byte at the end
      {FormBytes().ShortString("\x82" "b"), "#130'b'"},             // a pair not mapped
      {FormBytes().Ident("N\xE4me"), "N\xE4me"},                   // only strings are text
      {FormBytes().ShortString(std::string(64, '\xE9') + "x"),
       "\r\n    '" + [] { std::string s; for (int i = 0; i < 64; ++i) s += "\xC3\xA9"; return s; }() +
           "' +\r\n    'x'"},                                        // cut as without UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_value_line(c.value), BoxText("  Value = " + c.text + "\r\n"));
  }
}

// The limit counts units, not characters written: the first line holds 64 codes of two characters
// each, and the remaining 36 go to the next.
TEST(TextWriterTest, StringOfControlBytesIsCutAfter64Codes) {
  std::string codes64;
  for (int i = 0; i < 64; ++i) codes64 += "#1";
  std::string codes36;
  for (int i = 0; i < 36; ++i) codes36 += "#1";
  EXPECT_EQ(ValueLine(FormBytes().ShortString(std::string(100, '\x01'))),
            BoxText("  Value = \r\n    " + codes64 + " +\r\n    " + codes36 + "\r\n"));
}

// The scan for #-codes takes the units in blocks, so the one code of a string is placed at
// every position of strings around the block size.
TEST(TextWriterTest, ACharacterCodeIsFoundAtEveryPositionOfAString) {
  for (const std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 47u, 64u}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string units(length, 'a');
      units[at] = '\t';
      // Nothing is written for an empty run, as no '' stands beside a code. With length 8 the code
      // at 0 gives #9'aaaaaaa', and at 7 it gives 'aaaaaaa'#9.
      auto quoted = [](std::size_t count) {
        return count == 0 ? std::string() : std::string("'").append(count, 'a').append("'");
      };
      const std::string before = quoted(at);
      const std::string after = quoted(length - at - 1);
      EXPECT_EQ(ValueLine(FormBytes().ShortString(units)),
                BoxText("  Value = " + before + "#9" + after + "\r\n"))
          << "length " << length << ", code at " << at;
    }
  }
  // Codes side by side and between single units, up to the longest string on one line.
  std::string alternating;
  std::string alternating_text;
  // 32 apostrophes and 31 letters in turn. Quotes are closed before a code and opened again after
  // it, so each b stands in quotes of its own.
  for (int i = 0; i < 63; ++i) {
    alternating.push_back(i % 2 == 0 ? '\'' : 'b');
    alternating_text += i % 2 == 0 ? "#39" : "'b'";
  }
  EXPECT_EQ(ValueLine(FormBytes().ShortString(alternating)),
            BoxText("  Value = " + alternating_text + "\r\n"));
  // Codes side by side need neither quotes nor a separator between them.
  std::string codes_text;
  for (int i = 0; i < 40; ++i) codes_text += "#1";
  EXPECT_EQ(ValueLine(FormBytes().ShortString(std::string(40, '\x01'))),
            BoxText("  Value = " + codes_text + "\r\n"));
}

// Unlike a string, which stays on the property's line while it fills exactly one line, binary data
// moves to the next line as soon as it fills one: 31 bytes stay, 32 move. 'U' is 0x55, so 31 bytes
// show as 62 fives.
TEST(TextWriterTest, BinaryDataTakes32BytesALine) {
  struct Case {
    std::size_t count;
    std::string text;
  } cases[] = {
      {31, "{" + std::string(62, '5') + "}"},
      {32, "{\r\n    " + std::string(64, '5') + "}"},
      {33, "{\r\n    " + std::string(64, '5') + "\r\n    55}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueLine(FormBytes().Binary(std::string(c.count, 'U'))),
              BoxText("  Value = " + c.text + "\r\n"));
  }
}

// The count promises 100 bytes but 40 are there. The first 32 are written, the break and
// indentation for the next line follow, and then the chunk that finds only 8 bytes fails as a
// whole, so neither those bytes nor a closing brace appear.
TEST(TextWriterTest, BinaryRunningPastTheEndWritesOnlyCompleteChunks) {
  const std::string bytes = FormBytes()
      .Signature().Object("TBox", "").Name("Value").Binary(std::string(40, 'U')).WithCount(100)
      .Str();
  const Conversion result = Convert(bytes);
  EXPECT_EQ(result.failure, std::string(kStreamReadError));
  EXPECT_EQ(result.text, "object TBox\r\n  Value = {\r\n    " + std::string(64, '5') + "\r\n    ");
}

// A cut that would part a lead byte from its trail byte moves in front of the pair. With 63
// letters before 82 A0, the 64th byte is the lead byte, so the line ends after 63. When a code
// precedes the pair, an empty '' is left behind it. In the third case the 64 bytes are short
// enough to start on the property's line, yet the lone lead byte at the end still goes to the
// next.
TEST(TextWriterTest, TrailBytesMoveTheCut) {
  const ScopedLeadByteSet shift_jis(ShiftJisLeadBytes());
  struct Case {
    std::string value;
    std::string text;
  } cases[] = {
      {std::string(63, 'a') + "\x82\xA0z",
       "\r\n    '" + std::string(63, 'a') + "' +\r\n    '\x82\xA0z'"},
      {std::string(62, 'a') + "\r\x82\xA0zzzzz",
       "\r\n    '" + std::string(62, 'a') + "'#13'' +\r\n    '\x82\xA0zzzzz'"},
      {std::string(63, 'a') + "\x82", "'" + std::string(63, 'a') + "' +\r\n    '\x82'"},
      {[] { std::string s; for (int i = 0; i < 40; ++i) s += "\x88\x9F"; return s; }(), ""},
  };
  std::string pairs;
  // 40 pairs are 80 bytes, and the cut at 64 falls between two pairs, so it must stay. 9F is a
  // lead byte in Shift-JIS as well; whether it is a trail byte here follows from the bytes before
  // it, not from its own value.
  for (int i = 0; i < 32; ++i) pairs += "\x88\x9F";
  cases[3].text = "\r\n    '" + pairs + "' +\r\n    '" + pairs.substr(0, 16) + "'";
  for (const Case& c : cases) {
    EXPECT_EQ(ValueLine(FormBytes().LongString(c.value)), BoxText("  Value = " + c.text + "\r\n"));
  }
}

TEST(TextWriterTest, ZeroValueByteIsNull) {
  // A property name was read, so the 0 byte after it is the value, not the end of the list.
  const std::string bytes = FormBytes()
      .Signature().Object("TBox", "").Name("Value").Null().Name("Tag").Int8(1).End()
      .Object("TKid", "Kid").End().End()
      .End().Str();
  EXPECT_EQ(Convert(bytes).text,
            "object TBox\r\n  Value = Null\r\n  Tag = 1\r\n  object Kid: TKid\r\n  end\r\nend\r\n");
  // In an item the 0 byte could likewise be taken for the end of the item's properties. The two
  // End calls close the item and then the collection.
  const std::string in_item = FormBytes::Box(
      FormBytes().Name("C").Collection().List().Name("V").Null().End().End());
  EXPECT_EQ(Convert(in_item).text, BoxText("  C = <\r\n    item\r\n      V = Null\r\n    end>\r\n"));
}

TEST(TextWriterTest, MalformedValuesFailWithTheTextSoFar) {
  struct Case {
    FormBytes value;
    std::string failure;
  } cases[] = {
      {FormBytes().Int8(1).WithTagBit7(), kBad},
      {FormBytes().Float80(0, 0).WithTagBit7(), kBad},
      {FormBytes().ShortString("").WithTagBit7(), kBad},
      {FormBytes().Null().WithTagBit7(), kBad},
      {FormBytes().Tag(21), kBad},
      {FormBytes().Tag(127), kBad},
      {FormBytes().LongString("").WithCount(0x80000000), kBad},
      {FormBytes().Collection().Int8(1).WithTagBit7(), kBad},  // an item opens with an index or a list
      {FormBytes().List().Int8(1), std::string(kStreamReadError)},
  };
  // These forms stop right after the value, with no closing bytes, so a value wrongly accepted
  // would fail with kStreamReadError instead of kBad.
  for (const Case& c : cases) {
    const Conversion result = Convert(FormBytes().Signature().Object("TBox", "")
                                          .Name("Value").Raw(c.value.Str()).Str());
    // The tag identifies the case in the output. The inner cast keeps tags with bit 7 set from
    // showing as negative numbers.
    EXPECT_EQ(result.failure, c.failure) << static_cast<int>(static_cast<unsigned char>(c.value.Str()[0]));
    // 23 characters are the heading with its line end, 13, and "  Value = ", 10. What follows is
    // left out because lists and collections have already written their opening when they fail.
    EXPECT_EQ(result.text.substr(0, 23), "object TBox\r\n  Value = ");
  }
}

// The line "item" is ended before the byte is judged, so it is part of the text, and the 1 behind
// the byte does not appear as an index.
TEST(TextWriterTest, CollectionItemOnByte130HasNoIndex) {
  const Conversion result = Convert(FormBytes::Box(FormBytes().Name("C").Collection().Int8(1).WithTagBit7()));
  EXPECT_EQ(result.failure, kBad);
  EXPECT_EQ(result.text, "object TBox\r\n  C = <\r\n    item\r\n");
}

TEST(TextWriterTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
  const std::size_t levels = 1000000;
  FormBytes objects = FormBytes().Signature();
  // The one End closes the properties, so the next object becomes a child of this one. No object
  // is closed, and the depth must be refused before the input runs out, or the message would be
  // kStreamReadError.
  for (std::size_t i = 0; i < levels; ++i) objects.Object("T", "").End();
  // The text reader's words for it, as a binary form has no line to name.
  const std::string deep(kNestingTooDeepInStream);
  EXPECT_EQ(Convert(objects.Str()).failure, deep);
  EXPECT_EQ(Convert(FormBytes::Box(FormBytes().Name("L").NestedLists(levels))).failure, deep);
  FormBytes collections = FormBytes().Name("C");
  // Each round puts a collection into a property of the item before it, so values and property
  // lists nest in turn.
  for (std::size_t i = 0; i < levels / 10; ++i) collections.Collection().List().Name("p");
  EXPECT_EQ(Convert(FormBytes::Box(collections)).failure, deep);
  // Far deeper than any real form, and still converted.
  const Conversion fine = Convert(FormBytes::Box(FormBytes().Name("L").NestedLists(300)));
  EXPECT_EQ(fine.failure, "");
}

TEST(TextWriterTest, TrailingBytesAreNeverRead) {
  const std::string form = FormBytes::Box(FormBytes());
  TMemoryStream input(form + "garbage");
  TMemoryStream output;
  ConvertBinaryForm(input, output);
  EXPECT_EQ(output.Data(), "object TBox\r\nend\r\n");
  // The position must be just behind the form even if more was read ahead, so that a caller can go
  // on reading from there.
  EXPECT_EQ(input.Position(), static_cast<std::int64_t>(form.size()));
}

// The mantissa 0x8000000000000000 is 1.0 and the exponent 0x3FFE - 0x3FFF = -1, so the value is
// 0.5, a number that cannot be written without a separator.
TEST(TextWriterTest, DecimalSeparatorIsPointWhileConvertingAndRestoredAfter) {
  const FormBytes half = FormBytes().Float80(0x8000000000000000, 0x3FFE);
  const ScopedDecimalSeparator comma(',');
  EXPECT_EQ(ValueLine(half), BoxText("  Value = 0.5\r\n"));
  EXPECT_EQ(DecimalSeparator(), ',');
  // A form that breaks off after the value.
  Convert(FormBytes().Signature().Object("TBox", "").Name("Value").Raw(half.Str()).Str());
  // The form had no closing bytes, so that conversion ended with an exception; the separator has
  // to come back on this path as well.
  EXPECT_EQ(DecimalSeparator(), ',');
}

// A form whose text is `size` bytes: lines of at most 60 bytes, plus heading and end.
std::string FormOfTextSize(std::size_t size, std::string* text) {
  const std::string head = "object TBox\r\n";
  const std::string tail = "end\r\n";
  FormBytes properties;
  std::string lines;
  // Heading and end take 13 + 5 = 18 bytes, so size must be at least that. What is left after the
  // full lines of 60 must be 0 or at least 8 bytes, the least a property line here can take.
  std::size_t remaining = size - head.size() - tail.size();
  while (remaining > 0) {
    const std::size_t line = std::min<std::size_t>(remaining, 60);
    // "  N = 'x...'\r\n" is 10 bytes around the string.
    const std::size_t string_size = line >= 11 ? line - 10 : 0;
    const std::size_t fill = line >= 11 ? 10 : line;
    if (string_size == 0) {
      // Fill short tails with an identifier: "  N = " + ident + "\r\n" is 8 bytes around it.
      properties.Name("N").Ident(std::string(fill - 8, 'i'));
      lines += "  N = " + std::string(fill - 8, 'i') + "\r\n";
    } else {
      // With 42 bytes left the string gets 32 letters: 7 bytes in front, 32, and 3 behind make 42.
      // The name N repeats from line to line, which the conversion accepts.
      properties.Name("N").ShortString(std::string(string_size, 'x'));
      lines += "  N = '" + std::string(string_size, 'x') + "'\r\n";
    }
    remaining -= line;
  }
  *text = head + lines + tail;
  return FormBytes::Box(properties);
}

TEST(TextWriterTest, AFailedWriteEndsTheConversionWithEWriteError) {
  std::string expected;
  // Two full blocks and 808 bytes.
  constexpr std::int32_t kBlock = kConversionBlockSize;
  const std::string form = FormOfTextSize(2 * kBlock + 808, &expected);
  const std::string kWriteError(kStreamWriteError);
  {
    // The second block is taken in part: the conversion ends there; the cleanup's hand-over
    // of the same full buffer fails again.
    TMemoryStream input(form);
    // The arguments are the number of the write that fails and the bytes it still takes: here the
    // second write takes 100.
    RecordingStream output(2, 100);
    try {
      ConvertBinaryForm(input, output);
      ADD_FAILURE();
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), kWriteError);
    }
    // The list holds the sizes asked for, not those taken, so the write that took 100 bytes is
    // listed as a full block.
    EXPECT_EQ(output.Writes(), (std::vector<std::int32_t>{kBlock, kBlock, kBlock}));
  }
  {
    // A read failure whose final hand-over fails too reaches the caller as EWriteError.
    TMemoryStream input(form.substr(0, form.size() - 1));
    RecordingStream output(1, 0);
    EXPECT_THROW(ConvertBinaryForm(input, output), EWriteError);
  }
  {
    // Only the final block fails.
    TMemoryStream input(form);
    RecordingStream output(3, 807);
    EXPECT_THROW(ConvertBinaryForm(input, output), EWriteError);
    // The third write has 808 bytes to deliver and 807 are taken, so exactly the last byte of the
    // text is missing.
    EXPECT_EQ(output.Data(), expected.substr(0, expected.size() - 1));
  }
}

TEST(TextWriterTest, SignatureFailureWritesNothing) {
  TMemoryStream input("TPX0");
  RecordingStream output;
  EXPECT_THROW(ConvertBinaryForm(input, output), EReadError);
  // Not even an empty write may reach the output before the signature has been accepted.
  EXPECT_TRUE(output.Writes().empty());
}

FormBytes WideString(std::u16string_view units) { return FormBytes().WideString(units); }

FormBytes Utf8String(std::string_view utf8) { return FormBytes().Utf8String(utf8); }

// Takes a piece of several bytes, such as a UTF-8 character or a code like #252, which the fill
// constructor of std::string cannot repeat.
std::string Repeated(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// A Single shows up to 15 digits of the value it really holds: 0x3F8CCCCD is the float nearest to
// 1.1 and gives 1.10000002384186. Currency is a count of ten-thousandths, so -12345 is -1.2345.
// Wide and UTF-8 strings are written by UTF-16 units, those above 127 as codes, whereas an 8-bit
// string keeps its high bytes: U+1F4CC becomes the halves 55357 and 56524.
TEST(TextWriterTest, EachLaterKindOfValueHasItsText) {
  struct Case {
    FormBytes value;
    std::string text;
  } cases[] = {
      {FormBytes().Single(0), "0s"},
      {FormBytes().Single(0x3F8CCCCD), "1.10000002384186s"},
      {FormBytes().Single(0xBFC00000), "-1.5s"},
      {FormBytes().Single(0x7F7FFFFF), "3.40282346638529E38s"},
      {FormBytes().Single(0x00000001), "1.40129846432482E-45s"},
      {FormBytes().Currency(0), "0c"},
      {FormBytes().Currency(100000000), "10000c"},
      {FormBytes().Currency(-12345), "-1.2345c"},
      {FormBytes().Currency(5000), "0.5c"},
      {FormBytes().Currency(INT64_MAX), "922337203685477.5807c"},
      {FormBytes().Currency(INT64_MIN), "-922337203685477.5808c"},
      {FormBytes().Date(0x40E5C24000000000), "44562d"},
      {FormBytes().Date(0), "0d"},
      {FormBytes().Date(0xBFF4000000000000), "-1.25d"},
      {FormBytes().Date(0x3FB999999999999A), "0.1d"},
      {FormBytes().Int64(0), "0"},
      {FormBytes().Int64(-1), "-1"},
      {FormBytes().Int64(INT64_MAX), "9223372036854775807"},
      {FormBytes().Int64(INT64_MIN), "-9223372036854775808"},
      {WideString(u""), "''"},
      {WideString(u"Peter Tr\u00FCbger"), "'Peter Tr'#252'bger'"},
      {WideString(u"\U0001F4CC"), "#55357#56524"},
      {WideString(u"It's\r"), "'It'#39's'#13"},
      {WideString(u"\u007F~"), "'\x7F~'"},
      {Utf8String(""), "''"},
      {Utf8String("Peter Tr\xC3\xBC" "bger"), "'Peter Tr'#252'bger'"},
      {Utf8String("\xF0\x9F\x93\x8C!"), "#55357#56524'!'"},
      {Utf8String("\xE2\x82\xAC\xEF\xBF\xBF\xF4\x8F\xBF\xBF"), "#8364#65535#56319#57343"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueLine(c.value), BoxText("  Value = " + c.text + "\r\n")) << c.text;
  }
}

// Values read from the whole buffer and values read byte by byte give the same text and the
// same failure, with the values starting at every position around the end of the first buffer.
TEST(TextWriterTest, ValuesAcrossTheBufferEdgeGiveTheSameText) {
  // One value of many kinds in a row, short ones mixed with strings of 63 and 64 units, so that
  // the buffer can end inside a tag, a count, a name or the data.
  const FormBytes values = FormBytes()
                               .Name("A").Int8(-5).Name("B").Int16(-300).Name("C").Int32(70000)
                               .Name("D").Int64(-1).Name("E").Float80(0xC800000000000000, 0x4002)
                               .Name("F").Single(0xBFC00000).Name("G").Date(0x40E5C24000000000)
                               .Name("H").Currency(-12345).Name("I").False().Name("J").True()
                               .Name("K").Nil().Name("L").Ident("clWindowFrameText")
                               .Name("M").ShortString("").Name("N").ShortString("Edit 1")
                               .Name("O").ShortString("It's").Name("P").ShortString(std::string(63, 'y'))
                               .Name("Q").ShortString(std::string(64, 'z'))
                               .Name("R").Set({"akLeft", "akTop"}).Name("S").Set({})
                               .Name("T").List().Int8(1).ShortString("x").Ident("y").End()
                               .Name("U").Null();
  // An unnormal float cannot be written: the text ends after its name.
  const FormBytes failing = FormBytes().Name("V").Int8(1).Name("W").Float80(1, 0x0064);
  // So can one in a list, whose items before it are written.
  const FormBytes failing_item =
      FormBytes().Name("X").List().Int8(1).ShortString("x").Float80(1, 0x0064).End();
  // The edges of the block the conversion reads at once, and of a filer's buffer.
  std::vector<std::size_t> pads;
  // Growing the string in front by one byte moves the values one byte on, so the edge passes
  // through them step by step.
  for (std::size_t pad = 3900; pad <= 4096; ++pad) pads.push_back(pad);
  for (std::size_t pad = 65536 - 160; pad <= 65536; pad += 3) pads.push_back(pad);
  for (const FormBytes* tail : {&values, &failing, &failing_item}) {
    for (std::size_t pad : pads) {
      const std::string bytes =
          FormBytes::Box(FormBytes().Name("Pad").LongString(std::string(pad, 'p')).Raw(tail->Str()));
      // With one byte per read a value of several bytes is not there as a whole, which makes this
      // the reference for the path that takes values straight from a full buffer.
      ShortReadStream byte_by_byte(bytes, 1);
      TMemoryStream piece_text;
      std::string piece_failure;
      try {
        ConvertBinaryForm(byte_by_byte, piece_text);
      } catch (const Exception& e) {
        piece_failure = e.Message();
      }
      const Conversion whole = Convert(bytes);
      ASSERT_EQ(whole.text, piece_text.Data()) << pad;
      // Checked for the failing tails too: both ways of reading must stop at the same place with
      // the same message.
      ASSERT_EQ(whole.failure, piece_failure) << pad;
    }
  }
}

// The end of an object and the heading of the next, nested objects, one with a prefix and an
// object whose children end the form, at every place around the edge of the conversion's block:
// the same text as read a byte at a time, and the text of the reference below.
TEST(TextWriterTest, ObjectsAcrossTheBufferEdgeGiveTheSameText) {
  FormBytes children;
  std::string children_text;
  // Enough objects that the buffer holds the longest heading behind most of their ends.
  for (int i = 0; i < 80; ++i) {
    // The remainders mix the shapes: with 3 modulo 4 the object has no name, and with 0 modulo 3
    // it gets a child L that has a child D. The expected text is put together alongside, so a
    // change to the bytes needs the same change there.
    const std::string name = "E" + std::to_string(i);
    children.Object("TEdit", i % 4 == 3 ? "" : name).Name("Left").Int8(static_cast<std::int8_t>(i)).End();
    children_text += i % 4 == 3 ? "  object TEdit\r\n" : "  object " + name + ": TEdit\r\n";
    children_text += "    Left = " + std::to_string(i) + "\r\n";
    if (i % 3 == 0) {
      // The End after True closes L's properties; of the three at the end, two close D's
      // properties and children, and the last closes L's children.
      children.Object("TLabel", "L").Name("On").True().End().Object("TDot", "D").End().End().End();
      children_text += "    object L: TLabel\r\n      On = True\r\n"
                       "      object D: TDot\r\n      end\r\n    end\r\n";
    }
    children.End();
    children_text += "  end\r\n";
  }
  // The form ends with the end of D, of P and of the root in direct succession, and P carries a
  // prefix byte ahead of its class name.
  children.Prefix(0xF1).Object("TPanel", "P").End().Object("TDot", "D").End().End().End();
  children_text += "  inherited P: TPanel\r\n    object D: TDot\r\n    end\r\n  end\r\n";
  // Each round moves the children on by 7 bytes, so that in turn headings, ends and nested objects
  // come to lie across the edge.
  for (std::size_t pad = 65536 - 2400; pad <= 65536; pad += 7) {
    const std::string bytes = FormBytes()
                                  .Signature()
                                  .Object("TBox", "")
                                  .Name("Pad")
                                  .LongString(std::string(pad, 'p'))
                                  .End()
                                  .Raw(children.Str())
                                  .End()
                                  .Str();
    ShortReadStream byte_by_byte(bytes, 1);
    TMemoryStream piece_text;
    ConvertBinaryForm(byte_by_byte, piece_text);
    const Conversion whole = Convert(bytes);
    ASSERT_EQ(whole.failure, "") << pad;
    ASSERT_EQ(whole.text, piece_text.Data()) << pad;
    // Both ways of reading could make the same mistake, so the text is also held against one built
    // without the converter. The lines of Pad come first and are not part of it.
    ASSERT_TRUE(whole.text.ends_with(children_text + "end\r\n")) << pad;
  }
}

// Unlike the pairs of an 8-bit string, a surrogate pair does not move the cut. 63 letters and the
// pair are 65 units, so the line ends after the 64th, the high half, and the low half starts the
// next.
TEST(TextWriterTest, WideStringLinesCountUnits) {
  struct Case {
    std::u16string units;
    std::string text;
  } cases[] = {
      {std::u16string(64, u'w'), "'" + std::string(64, 'w') + "'"},
      {std::u16string(65, u'w'), "\r\n    '" + std::string(64, 'w') + "' +\r\n    'w'"},
      {std::u16string(64, u'\u00FC'), Repeated("#252", 64)},
      {std::u16string(65, u'\u00FC'), "\r\n    " + Repeated("#252", 64) + " +\r\n    #252"},
      // A surrogate pair may be cut between its halves: each is a unit of its own.
      {std::u16string(63, u'w') + u"\U0001F4CC", "\r\n    '" + std::string(63, 'w') + "'#55357 +\r\n    #56524"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueLine(WideString(c.units)), BoxText("  Value = " + c.text + "\r\n"));
  }
  // The same through UTF-8: 65 two-byte characters are 65 units, not 130.
  EXPECT_EQ(ValueLine(Utf8String(Repeated("\xC3\xBC", 65))),
            BoxText("  Value = \r\n    " + Repeated("#252", 64) + " +\r\n    #252\r\n"));
}

// A negative count is malformed, while 0x7FFFFFFF is a valid count whose data is missing, hence
// the read error. For the wide string that count means 4294967294 bytes, more than 32 signed bits
// hold. The shortened Int64 is followed by the closing bytes of the form, which are too few to
// replace the four removed.
TEST(TextWriterTest, InvalidLaterValuesFail) {
  const std::string kReadError(kStreamReadError);
  struct Case {
    const char* name;
    FormBytes value;
    std::string failure;
  } cases[] = {
      // Which bytes are invalid UTF-8 is utf8_test.cc's; here only that they fail the value.
      {"invalid UTF-8", Utf8String("a\x80"), kBad},
      {"UTF-8 cut at the end", Utf8String("ab\xE2\x82"), kBad},
      {"negative wide count", FormBytes().WideString(u"").WithCount(0xFFFFFFFF), kBad},
      {"negative UTF-8 count", FormBytes().Utf8String("").WithCount(0x80000000), kBad},
      {"huge wide count", FormBytes().WideString(u"ab").WithCount(0x7FFFFFFF), kReadError},
      {"huge UTF-8 count", FormBytes().Utf8String("abcd").WithCount(0x7FFFFFFF), kReadError},
      {"single with bit 7", FormBytes().Single(0).WithTagBit7(), kBad},
      {"currency with bit 7", FormBytes().Currency(0).WithTagBit7(), kBad},
      {"date with bit 7", FormBytes().Date(0).WithTagBit7(), kBad},
      {"wide string with bit 7", FormBytes().WideString(u"").WithTagBit7(), kBad},
      {"int64 with bit 7", FormBytes().Int64(0).WithTagBit7(), kBad},
      {"short int64", FormBytes().Int64(0).WithoutLast(4), kReadError},
  };
  for (const Case& c : cases) {
    const Conversion result = Convert(FormBytes::Box(FormBytes().Name("Value").Raw(c.value.Str())));
    EXPECT_EQ(result.failure, c.failure) << c.name;
    // Not even the opening quote is there, although "a" in front of the invalid byte is sound: a
    // string is checked to its end before the first of it is written.
    EXPECT_EQ(result.text, "object TBox\r\n  Value = ") << c.name;
  }
}

}  // namespace
}  // namespace lintark
