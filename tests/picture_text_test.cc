/*
 * Checks the steps that take a caption from a form's tagged bytes to text in an XML picture.
 * StringCharacters turns the bytes into code points, with U+FFFD for what does not decode and no
 * value for what is no whole string. Other functions then take out the accelerator marks, shorten
 * the text and spell out bidirectional controls, and AppendXmlText writes the result as escaped
 * UTF-8. Each is tested by itself, on literal input.
 */
#include "picture/picture_text.h"

#include <gtest/gtest.h>

#include <string>

#include "formtree/tree_values.h"
#include "test_code_page.h"

namespace lintark {
namespace {

// A value of the tagged bytes `binary` alone.
Value Tagged(std::string binary) {
  Value value;
  value.binary = std::move(binary);
  return value;
}

std::string Xml(std::u32string_view text) {
  std::string out;
  AppendXmlText(out, text);
  return out;
}

TEST(PictureTextTest, StringsDecodeFromTheirTaggedBytes) {
  const std::unique_ptr<CodePageTable> code_page = TestCodePageTable();
  struct Case {
    const char* name;
    Value value;
    std::u32string expected;
  };
  // Lengths are passed to std::string because the bytes may hold zeros, and literals are split
  // where an escape would run on: in \x04Caf the letters C, a and f are hex digits too. Bad UTF-8
  // gives one U+FFFD for each byte, so the cut sequence E2 82 gives two. The wide pair D83D DE00
  // joins to 10000 + (3D << 10) + 200 = 1F600, all in hex.
  const Case cases[] = {
      {"short string", ReadValue("'OK'"), U"OK"},
      {"8-bit byte in the code page", Tagged(std::string("\x06\x04" "Caf\xE9", 6)), U"Café"},
      {"#-code of a text form", ReadValue("'Caf'#233#8364"), U"Café€"},
      {"a pair after a lead byte", Tagged(std::string("\x06\x02\x82\xA0", 4)), U"\u3042"},
      {"a byte the code page does not map", Tagged(std::string("\x06\x02" "a\x81", 4)),
       U"a\uFFFD"},
      {"long string", Tagged(std::string("\x0C\x03\x00\x00\x00" "abc", 8)), U"abc"},
      {"wide string", ReadValue("#1055#1088#1080"), U"При"},
      {"wide string with a pair", Tagged(std::string("\x12\x02\x00\x00\x00\x3D\xD8\x00\xDE", 9)),
       U"\U0001F600"},
      {"an unpaired surrogate", Tagged(std::string("\x12\x02\x00\x00\x00\x00\xD8" "A\x00", 9)),
       U"\uFFFDA"},
      {"UTF-8 string", Tagged(std::string("\x14\x04\x00\x00\x00" "\xC3\xA9\xE2\x82", 9)),
       U"é\uFFFD\uFFFD"},
      {"overlong UTF-8", Tagged(std::string("\x14\x02\x00\x00\x00" "\xC0\xAF", 7)),
       U"\uFFFD\uFFFD"},
      {"control characters kept", ReadValue("'a'#13#10'b'"), U"a\r\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StringCharacters(c.value, code_page.get()), c.expected);
  }
  // Without a code page table the ASCII letters still decode, and only the byte E9 is replaced.
  EXPECT_EQ(StringCharacters(Tagged(std::string("\x06\x04" "Caf\xE9", 6)), nullptr),
            U"Caf\uFFFD");
}

TEST(PictureTextTest, ValuesThatAreNoStringOrRunShortGiveNone) {
  // The short ones announce more than follows: five bytes with two there, FFFFFFFF with none, and
  // one 16-bit unit with a single byte. The huge length must be held against the bytes left
  // without overflowing.
  for (const Value& value : {ReadValue("12"), ReadValue("alClient"), ReadValue("True"),
                             Tagged(std::string("\x06\x05" "ab", 4)),
                             Tagged(std::string("\x0C\xFF\xFF\xFF\xFF", 5)),
                             Tagged(std::string("\x12\x01\x00\x00\x00" "a", 6)), Tagged("")}) {
    SCOPED_TRACE(testing::PrintToString(value.binary));
    EXPECT_EQ(StringCharacters(value, nullptr), std::nullopt);
  }
}

TEST(PictureTextTest, XmlTextEscapesMarkupAndReplacesWhatXmlCannotHold) {
  EXPECT_EQ(Xml(U"<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;");
  // NUL, 01, tab and carriage return each become one space, while the line feed stays. The length
  // 10 is given because the text holds a NUL.
  EXPECT_EQ(Xml(std::u32string(U"a\0b\x01\tc\rd\ne", 10)), "a b  c d\ne");
  EXPECT_EQ(Xml(std::u32string{char32_t{0xFFFE}, char32_t{0xFFFF}, char32_t{0x110000}}),
            "\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Xml(std::u32string(1, char32_t{0xD800})), "\uFFFD");
  EXPECT_EQ(Xml(U"é\u3042\U0001F600"), "é\u3042\U0001F600");
}

TEST(PictureTextTest, AcceleratorsAndShortening) {
  EXPECT_EQ(WithoutAccelerator(U"&OK"), U"OK");
  EXPECT_EQ(WithoutAccelerator(U"Save && &Exit"), U"Save & Exit");
  EXPECT_EQ(WithoutAccelerator(U"Last&"), U"Last&");
  EXPECT_EQ(Shortened(U"abcdef", 6), U"abcdef");
  // The ellipsis counts towards the limit: 4 leaves three letters and the mark.
  EXPECT_EQ(Shortened(U"abcdef", 4), U"abc\u2026");
  EXPECT_EQ(Shortened(U"abcdef", 0), U"");
  // The accelerator's place in the caption shown: the first single "&" marks it.
  const ShownCaption save = CaptionWithAccelerator(U"Save && &Exit &Now");
  EXPECT_EQ(save.text, U"Save & Exit Now");
  // The place is counted in the text shown, after the marks are gone: "Save & " takes 0 to 6, so
  // the E is at 7. The later mark before Now is removed but does not move it.
  EXPECT_EQ(save.accelerator, 7u);
  EXPECT_EQ(CaptionWithAccelerator(U"Plain").accelerator, std::nullopt);
}

TEST(PictureTextTest, BidirectionalControlsAreShownNotObeyed) {
  EXPECT_EQ(WithBidiControlsShown(U"Save\u202Etxt.exe"), U"Save[U+202E]txt.exe");
  EXPECT_EQ(WithBidiControlsShown(U"\u200E\u200F\u061C\u202A\u2066\u2069"),
            U"[U+200E][U+200F][U+061C][U+202A][U+2066][U+2069]");
  // U+2065 lies just below the controls that begin at U+2066 and must not be taken for one.
  EXPECT_EQ(WithBidiControlsShown(U"\u05E9\u05DC\u05D5\u05DD \u2065"), U"\u05E9\u05DC\u05D5\u05DD \u2065")
      << "right-to-left letters themselves stay";
}

}  // namespace
}  // namespace lintark
