/*
 * Checks that fixed-width numbers are appended low byte first and decode back to the same values;
 * the three are packed into one string, so the 32-bit and 64-bit reads start at offsets 2 and 6.
 */
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <string>

namespace lintark {
namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(ByteOrderTest, NumbersAreWrittenAndReadLowByteFirst) {
  std::string out;
  AppendFixed16(out, 0xA1B2);
  AppendFixed32(out, 0xC1C2C3C4);
  AppendFixed64(out, 0x8070605040302010);
  EXPECT_EQ(out, std::string("\xB2\xA1" "\xC4\xC3\xC2\xC1" "\x10\x20\x30\x40\x50\x60\x70\x80"));
  EXPECT_EQ(DecodeFixed16(Bytes(out)), 0xA1B2);
  EXPECT_EQ(DecodeFixed32(Bytes(out) + 2), 0xC1C2C3C4u);
  EXPECT_EQ(DecodeFixed64(Bytes(out) + 6), 0x8070605040302010u);
}

}  // namespace
}  // namespace lintark
