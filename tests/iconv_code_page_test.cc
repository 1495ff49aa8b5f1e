/*
 * Holds the code page tables built on iconv against known lead byte ranges and against iconv's own
 * decoding of whole texts. IconvDecoding is the judge that the shared cut check receives together
 * with the table's factory.
 */
#include "platform/posix/iconv_code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "code_page_cuts.h"
#include "scoped_lead_bytes.h"

namespace lintark {
namespace {

// iconv's own decoding of a whole text, as the test's judge.
std::optional<std::string> IconvDecoding(const std::string& bytes, std::uint32_t code_page) {
  const iconv_t descriptor = ::iconv_open("UTF-8", IconvName(code_page).c_str());
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in_bytes = bytes;
  // Four bytes for each input byte and some to spare: output that did not fit would make iconv
  // fail and pass for text that cannot be decoded.
  std::string out_bytes(bytes.size() * 4 + 16, '\0');
  char* in = in_bytes.data();
  char* out = out_bytes.data();
  std::size_t in_left = in_bytes.size();
  std::size_t out_left = out_bytes.size();
  const bool converted = ::iconv(descriptor, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
  ::iconv_close(descriptor);
  if (!converted) return std::nullopt;
  // iconv counts out_left down as it writes, so the text is the buffer's size less what is left.
  out_bytes.resize(out_bytes.size() - out_left);
  return out_bytes;
}

TEST(IconvCodePageTest, TheTableKnowsTheCodePagesLeadBytes) {
  const struct {
    std::uint32_t code_page;
    std::uint8_t first, last;  // the first and the last lead byte
  } cases[] = {{932, 0x81, 0xFC}, {936, 0x81, 0xFE}, {949, 0x81, 0xFD}, {950, 0xA1, 0xF9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code_page);
    const std::unique_ptr<CodePageTable> table = IconvCodePageTable(c.code_page);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->LeadBytes().Contains(c.first - 1));
    EXPECT_TRUE(table->LeadBytes().Contains(c.first));
    EXPECT_TRUE(table->LeadBytes().Contains(c.last));
    EXPECT_FALSE(table->LeadBytes().Contains(c.last + 1));
    EXPECT_FALSE(table->LeadBytes().Contains('a'));
  }
  EXPECT_TRUE(IconvCodePageTable(1252)->LeadBytes().Empty());
}

TEST(IconvCodePageTest, LongStringsAreCutBetweenTheCodePagesCharacters) {
  // With this set empty, characters of two bytes can be told only by the code page's own table.
  const ScopedLeadByteSet no_system_lead_bytes{LeadByteSet()};
  ExpectCutsBetweenCharacters(IconvCodePageTable, IconvDecoding);
}

}  // namespace
}  // namespace lintark
