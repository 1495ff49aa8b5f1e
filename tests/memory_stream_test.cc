#include "base/memory_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace lintark {
namespace {

// Reads deliver what lies between the position and the end, and nothing once the position has
// left the data on either side.
TEST(TMemoryStreamTest, ReadsDeliverOnlyTheBytesInsideTheData) {
  struct Case {
    std::int64_t seek;
    std::int32_t count;
    std::string delivered;
    std::int64_t position_after;
  } cases[] = {
      {0, 4, "abcd", 4},  {0, 10, "abcdef", 6}, {4, 10, "ef", 6},
      {6, 1, "", 6},      {9, 1, "", 9},        {-1, 3, "", -1},
      {2, 0, "", 2},      {2, -5, "", 2},
  };
  for (const Case& c : cases) {
    TMemoryStream stream("abcdef");
    stream.SeekRelative(c.seek);
    char buffer[16] = {};
    const std::int32_t n = stream.Read(buffer, c.count);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.delivered) << c.seek << " " << c.count;
    EXPECT_EQ(stream.Position(), c.position_after) << c.seek << " " << c.count;
  }
}

TEST(TMemoryStreamTest, WritesOverwriteGrowAndFillAGapWithZeros) {
  TMemoryStream stream("abcdef");
  stream.SeekRelative(2);
  EXPECT_EQ(stream.Write("XY", 2), 2);
  EXPECT_EQ(stream.Data(), "abXYef");
  stream.SeekRelative(3);  // one byte behind the end
  EXPECT_EQ(stream.Write("Z", 1), 1);
  EXPECT_EQ(stream.Data(), std::string("abXYef\0Z", 8));
  EXPECT_EQ(stream.Position(), 8);

  // Nothing is written before the start, nor for a count of 0 or less.
  stream.SeekRelative(-9);
  EXPECT_EQ(stream.Write("W", 1), 0);
  stream.SeekRelative(9);
  EXPECT_EQ(stream.Write("W", 0), 0);
  EXPECT_EQ(stream.Write("W", -1), 0);
  EXPECT_EQ(stream.Data(), std::string("abXYef\0Z", 8));
}

}  // namespace
}  // namespace lintark
