// The lines a text form written again copies as they stand: the writer's own lines are
// measured, and every line the writer would write otherwise, or that the reader would read
// otherwise, is left to the reader. Each case is also converted whole, which must give the text
// of the form's binary form stream.
#include "formconv/own_text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_format.h"
#include "formconv/text_reader.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

// What ConvertTextFormToTextForm makes of `text`, and the text of its binary form stream; a
// failure's message stands for the text.
std::string DirectText(const std::string& text) {
  TMemoryStream input(text);
  TMemoryStream output;
  try {
    ConvertTextFormToTextForm(input, output);
  } catch (const Exception& e) {
    return e.Message();
  }
  return output.Data();
}
std::string TextViaBinary(const std::string& text) {
  try {
    TMemoryStream input(text);
    TMemoryStream binary;
    ConvertTextForm(input, binary);
    TMemoryStream binary_input(binary.Data());
    TMemoryStream output;
    ConvertBinaryForm(binary_input, output);
    return output.Data();
  } catch (const Exception& e) {
    return e.Message();
  }
}

// The bytes measured of `lines`, lines of the root object, followed by its "end" (which is
// never measured) and 32 bytes of slack; the lines measured must be counted right.
std::size_t Measured(const std::string& lines, const LeadByteSet* lead_bytes = nullptr) {
  const std::string text = lines + "end\r\n" + std::string(32, '\0');
  std::vector<ObjectPhase> objects{ObjectPhase::kProperties};
  const OwnTextRules rules{true, lead_bytes, static_cast<std::size_t>(kMaxNestingDepth)};
  const OwnLines own = MeasureOwnLines(std::string_view(text).substr(0, text.size() - 32), objects, rules);
  std::int32_t line_ends = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) < own.size; ++at) ++line_ends;
  EXPECT_EQ(own.lines, line_ends) << lines;
  return own.size;
}

std::string Form(const std::string& lines) { return "object Form: TForm\r\n" + lines + "end\r\n"; }

TEST(OwnTextLinesTest, TheWritersOwnLinesAreMeasured) {
  const std::string line64 = std::string(64, 'x');
  const std::string cases[] = {
      "  Left = 65\r\n",
      "  Tag = -2041941707\r\n",
      "  Zero = 0\r\n",
      "  Color = clWindow\r\n",
      "  TabStop = True\r\n  Visible = False\r\n  Link = nil\r\n  Data = Null\r\n",
      "  Anchors = [akLeft, akTop, akRight]\r\n  Empty = []\r\n",
      "  Ratio = 7.39038536346837E-5\r\n  Half = 0.5\r\n",
      "  Created = 32830.6891860763d\r\n",
      "  Hint = 'Name Customer'#39's Name'\r\n  None = ''\r\n  Codes = #13#10\r\n",
      "  Full = '" + line64 + "'\r\n",
      "  Wide = 'Gr'#252'n'#55357#56832\r\n  Wide = #1044'\x7F'\r\n",
      "  Text = \r\n    '" + line64.substr(1) + "'#1044 +\r\n    'rest'\r\n",
      "  Text = \r\n    '" + line64 + "' +\r\n    'rest'#9\r\n",
      "  Items.Strings = (\r\n    'Item 1.0'\r\n    -1\r\n    null\r\n    [a]\r\n    'Item 1.2')\r\n",
      "  Items = ()\r\n",
      "  Lines = (\r\n    \r\n      '" + line64 + "' +\r\n      #39\r\n    'short')\r\n",
      "  object Edit1: TEdit\r\n    Left = 1\r\n  end\r\n  inherited TPanel\r\n  end\r\n",
  };
  for (const std::string& lines : cases) {
    EXPECT_EQ(Measured(lines), lines.size()) << lines;
    EXPECT_EQ(DirectText(Form(lines)), Form(lines)) << lines;
  }
  // Long properties across the ends of the scanner's buffer, where they are measured again once
  // it holds them whole, and one longer than the buffer, which is read token by token.
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "  Text" + std::to_string(i) + " = \r\n";
    for (int j = 0; j < i % 7 + 1; ++j) text += "    '" + line64 + "' +\r\n";
    text += "    'end'\r\n  Items" + std::to_string(i) + " = (";
    for (int j = 0; j < i * 3; ++j) text += "\r\n    " + std::to_string(j);
    text += ")\r\n";
  }
  text += "  Longest = (";
  for (int i = 0; i < 40000; ++i) text += "\r\n    " + std::to_string(i);
  text += ")\r\n";
  ASSERT_GT(text.size(), 1u << 20u);
  EXPECT_EQ(DirectText(Form(text)), Form(text));
}

// Lines that the writer writes otherwise, or that the reader reads together with what follows
// them, are not measured.
TEST(OwnTextLinesTest, OtherLinesAreLeftToTheReader) {
  const std::string line64 = std::string(64, 'x');
  const std::string cases[] = {
      // Layout.
      "\tLeft = 65\r\n", "   Left = 65\r\n", " Left = 65\r\n", "  Left=65\r\n", "  Left  = 65\r\n",
      "  Left = 65\n", "  Left = 65 \r\n", "  Left = 65\r\n\r\n", "  Left = 65\r\n\t\r\n",
      // Numbers in another notation, or of a kind whose text is not vouched for.
      "  Left = 065\r\n", "  Left = -0\r\n", "  Left = $41\r\n", "  Left = 1234567890123456789\r\n",
      "  Ratio = 1.50\r\n", "  Ratio = 1e5\r\n", "  Ratio = 1.5E+5\r\n", "  Ratio = 0.1s\r\n",
      "  Amount = 1.5c\r\n", "  Created = 1.5D\r\n", "  Ratio = 1.2.3\r\n", "  Left = 65abc\r\n",
      // Words the writer spells otherwise.
      "  TabStop = true\r\n", "  Link = NIL\r\n", "  Data = null\r\n", "  Data = end\r\n",
      "  Object = 1\r\n", "  END = 1\r\n", "  Inline = 1\r\n",
      // Strings the writer writes otherwise, and strings joined to what follows.
      "  Hint = 'It''s'\r\n", "  Hint = 'a'#65\r\n", "  Hint = #039\r\n", "  Hint = #$27\r\n",
"  Hint = 'a' + 'b'\r\n", "  Hint = 'a'\r\n    + 'b'\r\n",
      "  Hint = ''#13\r\n", "  Wide = '\xE4'#1044\r\n", "  Wide = #01044\r\n",
      "  Text = \r\n    '" + line64.substr(1) + "\xE4' +\r\n    #1044\r\n", "  Hint = 'a''\r\n", "  Hint = 'tab\there'\r\n",
      "  Long = '" + line64 + "x'\r\n",
      "  Text = \r\n    'short'\r\n",
      "  Text = \r\n    '" + line64.substr(1) + "' +\r\n    'rest'\r\n",
      "  Text = \r\n    '" + line64 + "'+\r\n    'rest'\r\n",
      // Sets, lists and values of other kinds.
      "  Anchors = [akLeft,akTop]\r\n", "  Anchors = [ akLeft]\r\n",
      "  Items = (\r\n    1\r\n    (2))\r\n", "  Items = (\r\n   1)\r\n", "  Items = (1)\r\n",
      "  Items = (\r\n    1\r\n    )\r\n", "  Data = {00}\r\n", "  Items = <>\r\n",
      // Headings and ends.
      "  Object Edit1: TEdit\r\n  end\r\n", "  object Edit1 : TEdit\r\n  end\r\n",
      "  object Edit1: TEdit [1]\r\n  end\r\n", "  inherited Edit1:TEdit\r\n  end\r\n",
  };
  for (const std::string& lines : cases) {
    EXPECT_EQ(Measured(lines), 0u) << lines;
    EXPECT_EQ(DirectText(Form(lines)), TextViaBinary(Form(lines))) << lines;
  }
  // A property without a value, told by the "=" on the line after the next name, whose line then
  // ends the text: the reader has looked past that name.
  for (const std::string text : {"object A: TA\r\n  X = \r\n  c\r\n= ", "object A: TA\r\n  X = \r\n  c\r\n= 1\r\nend"}) {
    EXPECT_EQ(DirectText(text), TextViaBinary(text)) << text;
  }
}

// A line of a whole line's units whose last unit is quoted and a lead byte may be cut a unit
// earlier by the writer: it is measured only where that byte leads no character.
TEST(OwnTextLinesTest, AFullStringLineEndingInALeadByteIsLeftToTheReader) {
  LeadByteSet lead_bytes;
  lead_bytes.AddRange(0x81, 0x9F);
  const std::string full = "  Full = '" + std::string(63, 'x') + "\x82'\r\n";
  const std::string long_text =
      "  Text = \r\n    '" + std::string(63, 'x') + "\x82' +\r\n    '\xA0'\r\n";
  for (const std::string& lines : {full, long_text}) {
    EXPECT_EQ(Measured(lines, &lead_bytes), 0u) << lines;
    EXPECT_EQ(Measured(lines), lines.size()) << lines;
  }
}

// Objects may nest only as deep as the reader lets them; the measure leaves the limit's
// failure to the reader.
TEST(OwnTextLinesTest, NestingBeyondTheLimitIsLeftToTheReader) {
  for (const std::size_t depth : {static_cast<std::size_t>(kMaxNestingDepth) - 1,
                                  static_cast<std::size_t>(kMaxNestingDepth)}) {
    const std::string indent(2 * depth, ' ');
    const std::string lines = indent + "Items = ()\r\n" + indent + "object Edit1: TEdit\r\n" +
                              indent + "end\r\n";
    const std::string text = lines + indent + "end\r\n";
    std::vector<ObjectPhase> objects(depth, ObjectPhase::kProperties);
    const OwnTextRules rules{true, nullptr, static_cast<std::size_t>(kMaxNestingDepth)};
    EXPECT_EQ(MeasureOwnLines(text, objects, rules).size,
              depth < static_cast<std::size_t>(kMaxNestingDepth) ? lines.size() : 0u) << depth;
  }
}

}  // namespace
}  // namespace lintark
