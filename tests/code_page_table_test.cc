#include "base/code_page_table.h"

#include <gtest/gtest.h>

#include "test_code_page.h"

namespace lintark {
namespace {

TEST(CodePageTableTest, DecodesBytesAndPairs) {
  const std::unique_ptr<CodePageTable> table = TestCodePageTable();
  ASSERT_NE(table, nullptr);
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
    return std::string(1, static_cast<char>(bytes[0] ^ 0x40));
  };
  EXPECT_EQ(CodePageTable::Build(shifted), nullptr);
}

}  // namespace
}  // namespace lintark
