/*
 * Checks the bytes BinaryFormWriter produces for integers, strings and object starts. Each case
 * pairs a call on the writer with the expected bytes from FormBytes, and Written runs the call
 * over a buffered TWriter into memory. The cases sit on both sides of the limits where the writer
 * changes to another kind or has to add a prefix.
 */
#include "formconv/binary_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/memory_stream.h"
#include "form_bytes.h"
#include "formconv/filer.h"

namespace lintark {
namespace {

// FlushOutput must come before Data, because bytes still in the writer's buffer have not reached
// the output stream.
std::string Written(const std::function<void(BinaryFormWriter&)>& write) {
  TMemoryStream output;
  TWriter writer(output, kFilerBufferSize);
  BinaryFormWriter binary(writer);
  write(binary);
  writer.FlushOutput();
  return output.Data();
}

// Each number and string takes the smallest kind that holds it, as the designer stores it.
TEST(BinaryFormWriterTest, EachValueTakesTheSmallestKindThatHoldsIt) {
  // A tie between the two encodings, which the writer settles in favour of UTF-16.
  const std::u16string kLongWide(200, u'\u00FC');  // 400 bytes of UTF-8 as of UTF-16
  // For wide text WriteString compares the encoded sizes: "ab" takes 2 bytes in UTF-8 against 4
  // and is stored as UTF-8, while U+4E2D takes 3 against 2 and stays UTF-16. WriteListString makes
  // no such comparison and stores U+4E2D as UTF-8. It falls back to UTF-16 for a lone surrogate,
  // which has no valid UTF-8 form.
  const struct {
    const char* name;
    std::function<void(BinaryFormWriter&)> write;
    FormBytes bytes;
  } cases[] = {
      {"0", [](BinaryFormWriter& w) { w.WriteInteger(0); }, FormBytes().Int8(0)},
      {"-128", [](BinaryFormWriter& w) { w.WriteInteger(-128); }, FormBytes().Int8(-128)},
      {"127", [](BinaryFormWriter& w) { w.WriteInteger(127); }, FormBytes().Int8(127)},
      {"128", [](BinaryFormWriter& w) { w.WriteInteger(128); }, FormBytes().Int16(128)},
      {"-32768", [](BinaryFormWriter& w) { w.WriteInteger(-32768); }, FormBytes().Int16(-32768)},
      {"-32769", [](BinaryFormWriter& w) { w.WriteInteger(-32769); }, FormBytes().Int32(-32769)},
      {"2^31 - 1", [](BinaryFormWriter& w) { w.WriteInteger(INT32_MAX); }, FormBytes().Int32(INT32_MAX)},
      {"2^31", [](BinaryFormWriter& w) { w.WriteInteger(std::int64_t{INT32_MAX} + 1); },
       FormBytes().Int64(std::int64_t{INT32_MAX} + 1)},
      {"-2^63", [](BinaryFormWriter& w) { w.WriteInteger(INT64_MIN); }, FormBytes().Int64(INT64_MIN)},
      {"255 bytes are short", [](BinaryFormWriter& w) { w.WriteString(std::u16string(255, u'a'), false); },
       FormBytes().ShortString(std::string(255, 'a'))},
      {"256 bytes are long", [](BinaryFormWriter& w) { w.WriteString(std::u16string(256, u'a'), false); },
       FormBytes().LongString(std::string(256, 'a'))},
      {"wide ASCII is shorter in UTF-8", [](BinaryFormWriter& w) { w.WriteString(u"ab", true); },
       FormBytes().Utf8String("ab")},
      {"wide CJK is shorter in UTF-16", [](BinaryFormWriter& w) { w.WriteString(u"\u4E2D", true); },
       FormBytes().WideString(u"\u4E2D")},
      {"wide of equal length stays UTF-16", [&](BinaryFormWriter& w) { w.WriteString(kLongWide, true); },
       FormBytes().WideString(kLongWide)},
      {"an empty wide string is UTF-16", [](BinaryFormWriter& w) { w.WriteString(u"", true); },
       FormBytes().WideString(u"")},
      {"a list line is UTF-8 whatever its length", [](BinaryFormWriter& w) { w.WriteListString(u"\u4E2D", true); },
       FormBytes().Utf8String("\xE4\xB8\xAD")},
      {"a list line with an unpaired surrogate is UTF-16",
       [](BinaryFormWriter& w) { w.WriteListString(std::u16string(1, u'\xD83D'), true); },
       FormBytes().WideString(std::u16string(1, u'\xD83D'))},
      {"an 8-bit list line", [](BinaryFormWriter& w) { w.WriteListString(u"a", false); },
       FormBytes().ShortString("a")},
  };
  for (const auto& c : cases) {
    // The comparison includes the tag and count, so a right value in too wide a kind fails as
    // well.
    EXPECT_EQ(Written(c.write), c.bytes.Str()) << c.name;
  }
}

// The prefix byte is 0xF0 plus the flags, and a position adds 2. The inherited flag 1 with the
// position -2 gives 0xF3 and then the position as an Int8, while 300 needs an Int16.
TEST(BinaryFormWriterTest, ObjectStartsGetAPrefixOnlyWhenTheyNeedOne) {
  const struct {
    const char* name;
    std::uint8_t flags;
    // No value means that no position is written.
    std::optional<std::int32_t> position;
    std::string class_name;
    FormBytes bytes;
  } cases[] = {
      {"plain", 0, std::nullopt, "TBox", FormBytes().Object("TBox", "Box1")},
      {"inherited", InheritedFlag, std::nullopt, "TBox", FormBytes().Prefix(0xF1).Object("TBox", "Box1")},
      {"a position sets its flag", InheritedFlag, -2, "TBox",
       FormBytes().Prefix(0xF3).Int8(-2).Object("TBox", "Box1")},
      {"a position of two bytes", 0, 300, "TBox", FormBytes().Prefix(0xF2).Int16(300).Object("TBox", "Box1")},
      {"inline", InlineFlag, std::nullopt, "TBox", FormBytes().Prefix(0xF4).Object("TBox", "Box1")},
      // A class name whose length byte would read as a prefix gets an empty prefix.
      {"a class name of 239 bytes", 0, std::nullopt, std::string(239, 'T'),
       FormBytes().Object(std::string(239, 'T'), "Box1")},
      {"a class name of 240 bytes", 0, std::nullopt, std::string(240, 'T'),
       FormBytes().Prefix(0xF0).Object(std::string(240, 'T'), "Box1")},
  };
  // The class name's length is its first byte. 239 is 0xEF and still reads as a length, but 240 is
  // 0xF0, which a reader would take for a prefix, so the writer puts a prefix without flags before
  // it.
  for (const auto& c : cases) {
    EXPECT_EQ(Written([&](BinaryFormWriter& w) { w.WriteObjectStart(c.flags, c.position, c.class_name, "Box1"); }),
              c.bytes.Str())
        << c.name;
  }
}

}  // namespace
}  // namespace lintark
