#include "base/lead_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "scoped_lead_bytes.h"

namespace lintark {
namespace {

TEST(LeadByteSetTest, RangePairsStopAtTheFirstPairOfZeros) {
  const std::uint8_t pairs[12] = {0x81, 0x82, 0x90, 0x8F, 0, 0, 0xA0, 0xA1, 0, 0, 0, 0};
  const LeadByteSet set = LeadByteSet::FromRangePairs(pairs);
  EXPECT_TRUE(set.Contains(0x81));
  EXPECT_TRUE(set.Contains(0x82));
  EXPECT_FALSE(set.Contains(0x83));
  EXPECT_FALSE(set.Contains(0x90));  // last below first adds nothing
  EXPECT_FALSE(set.Contains(0xA0));  // after the end marker
}

TEST(LeadByteSetTest, SixPairsAreRead) {
  const std::uint8_t pairs[12] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0xFF, 0xFF};
  const LeadByteSet set = LeadByteSet::FromRangePairs(pairs);
  EXPECT_TRUE(set.Contains(5));
  EXPECT_TRUE(set.Contains(0xFF));
  EXPECT_FALSE(set.Contains(6));
}

TEST(IsTrailByteTest, EmptySetNeverHasTrailBytes) {
  ScopedLeadByteSet scope{LeadByteSet{}};
  EXPECT_FALSE(IsTrailByte("\x82\xA0", 1));
}

TEST(IsTrailByteTest, CountsTheRunOfLeadBytesBeforeTheIndex) {
  ScopedLeadByteSet scope{ShiftJisLeadBytes()};
  struct Case {
    std::string text;
    std::size_t index;
    bool trail;
  };
  const Case cases[] = {
      {"\x82\xA0", 0, false},            // the first byte never is
      {"\x82\xA0", 1, true},             // second byte of the pair
      {"\x82\xA0z", 2, false},           // after a complete pair
      {"\x88\x9F\x88\x9F", 2, false},    // both bytes in the set: pairs still pair up
      {"\x88\x9F\x88\x9F", 3, true},
      {"a\x82", 2, true},                // one past the end
      {"a\x82\x82\x82", 4, true},        // three lead-set bytes before: odd
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTrailByte(c.text, c.index), c.trail) << c.text << " @" << c.index;
  }
}

}  // namespace
}  // namespace lintark
