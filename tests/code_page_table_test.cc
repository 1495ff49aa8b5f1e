#include "base/code_page_table.h"

#include <gtest/gtest.h>

#include "test_code_page.h"

namespace lintark {
namespace {

TEST(CodePageTableTest, DecodesBytesAndPairs) {
  const std::unique_ptr<CodePageTable> table = TestCodePageTable();
  ASSERT_NE(table, nullptr);
  // Decode reads one character from the front, so "\xE9x" gives length 1 and leaves the x. The
  // unmapped pair 82 A1 gives 0, just as the lone 82 does.
  const struct {
    std::string text;
    std::string utf8;
    std::size_t length;
  } cases[] = {
      {"a", "a", 1},          {"\xE9x", "\xC3\xA9", 1},   {"\x81", "", 0},
      {"\x82\xA0", "\xE3\x81\x82", 2}, {"\x82\xA1", "", 0}, {"\x82", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CodePageTable::Character character = table->Decode(c.text);
    EXPECT_EQ(character.length, c.length);
    EXPECT_EQ(character.utf8, c.utf8);
  }
}

TEST(CodePageTableTest, ItsLeadBytesAreThoseThatBeginAPairEvenWhenNoPairIsMapped) {
  const auto conversion = [](std::string_view bytes, bool& incomplete) -> std::optional<std::string> {
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    // The flag alone marks a lead byte: 0x83 fails as well, but with the flag false, and so must
    // not count as one.
    incomplete = bytes.size() == 1 && (first == 0x81 || first == 0x82);
    if (incomplete || first >= 0x80) {
      // 0x81 begins pairs the code page keeps for later; 0x82 0x40 is a character.
      if (bytes == "\x82\x40") return std::string("\xE3\x81\x82");
      return std::nullopt;
    }
    return std::string(bytes);
  };
  const std::unique_ptr<CodePageTable> table = CodePageTable::Build(conversion);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->LeadBytes().Contains(0x81));
  EXPECT_TRUE(table->LeadBytes().Contains(0x82));
  EXPECT_FALSE(table->LeadBytes().Contains(0x83));
  EXPECT_FALSE(table->LeadBytes().Contains('a'));
}

TEST(CodePageTableTest, ControlCharactersOfTheC1RangeStayUnmapped) {
  // Some code pages give a byte they do not use the control character of the same number.
  CodePageTable table;
  table.MapByte(0x81, "\xC2\x81");
  table.MapByte(0xA0, "\xC2\xA0");
  EXPECT_EQ(table.Decode("\x81").length, 0u);
  EXPECT_EQ(table.Decode("\xA0").utf8, "\xC2\xA0");
}

TEST(CodePageTableTest, ACodePageThatChangesAsciiIsRefused) {
  const auto shifted = [](std::string_view bytes, bool& incomplete) -> std::optional<std::string> {
    incomplete = false;
    // Flipping bit 0x40 turns 'a' (0x61) into '!' (0x21), so ASCII no longer maps to itself and
    // Build returns null.
    return std::string(1, static_cast<char>(bytes[0] ^ 0x40));
  };
  EXPECT_EQ(CodePageTable::Build(shifted), nullptr);
}

TEST(CodePageTableTest, ATextDecodesCharacterByCharacterAndUnmappedBytesAsAsked) {
  CodePageTable table;
  table.MapByte(0xE9, "\xC3\xA9");
  table.MapPair(0x82, 0xA0, "\xE3\x81\x82");
  const std::string text = "a\xE9\x82\xA0\x81z";
  EXPECT_EQ(Utf8OfCodePageText(text, &table), "a\xC3\xA9\xE3\x81\x82\x81z");
  EXPECT_EQ(Utf8OfCodePageText(text, &table, "?"), "a\xC3\xA9\xE3\x81\x82?z");
  EXPECT_EQ(Utf8OfCodePageText(text, nullptr, "?"), "a????z");
}

}  // namespace
}  // namespace lintark
