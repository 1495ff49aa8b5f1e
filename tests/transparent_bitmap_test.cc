#include "picture/transparent_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"

namespace lintark {
namespace {

std::string Little32(std::uint32_t value) {
  std::string bytes;
  AppendFixed32(bytes, value);
  return bytes;
}

// A bitmap file of `bits` a pixel, `compression`, the palette and the rows given (bottom row
// first, each padded to 4 bytes).
std::string BitmapFile(std::int32_t width, std::int32_t height, std::uint16_t bits,
                       const std::string& palette, const std::string& rows,
                       std::uint32_t compression = 0) {
  const auto offset = static_cast<std::uint32_t>(54 + palette.size());
  std::string file = "BM";
  file.append(Little32(offset + static_cast<std::uint32_t>(rows.size())))
      .append(Little32(0))
      .append(Little32(offset))
      .append(Little32(40))
      .append(Little32(static_cast<std::uint32_t>(width)))
      .append(Little32(static_cast<std::uint32_t>(height)));
  file.push_back('\1');
  file.push_back('\0');
  file.push_back(static_cast<char>(bits));
  file.push_back('\0');
  file.append(Little32(compression)).append(Little32(0)).append(Little32(0)).append(Little32(0));
  file.append(Little32(static_cast<std::uint32_t>(palette.size() / 4))).append(Little32(0));
  return file.append(palette).append(rows);
}

// The RGBA rows of a PNG that TransparentPng wrote: its one IDAT chunk's stored blocks.
std::string PngRows(const std::string& png) {
  const std::size_t idat = png.find("IDAT");
  std::string rows;
  std::size_t at = idat + 4 + 2;  // past the zlib header
  for (bool last = false; !last;) {
    last = (png[at] & 1) != 0;
    const std::size_t length = static_cast<unsigned char>(png[at + 1]) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(png[at + 2])) << 8);
    rows.append(png, at + 5, length);
    at += 5 + length;
  }
  return rows;
}

TEST(TransparentBitmapTest, TheLowerLeftColourBecomesTransparent) {
  // 2 x 2, 24 bits: the bottom row red, blue; the top row blue, red (blue, green, red bytes).
  const std::string red("\0\0\xFF", 3), blue("\xFF\0\0", 3);
  const std::string bitmap = BitmapFile(2, 2, 24, "", red + blue + std::string(2, '\0') + blue + red + std::string(2, '\0'));
  const std::optional<std::string> png = TransparentPng(bitmap);
  ASSERT_TRUE(png);
  EXPECT_TRUE(png->starts_with(std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x02\0\0\0\x02\x08\x06", 26)));
  EXPECT_TRUE(png->ends_with(std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12))) << "IEND's CRC";
  // The top row first, each behind its filter byte: blue, then red made transparent.
  EXPECT_EQ(PngRows(*png), std::string("\0\0\0\xFF\xFF\xFF\0\0\0"
                                       "\0\xFF\0\0\0\0\0\xFF\xFF", 18));
}

TEST(TransparentBitmapTest, PaletteBitmapsDecodeAndOthersAreNone) {
  // 4 bits a pixel, 3 x 1: the colours 1, 0, 1 of a palette of white and green.
  const std::string palette("\xFF\xFF\xFF\0\0\xFF\0\0", 8);
  const std::optional<std::string> png =
      TransparentPng(BitmapFile(3, 1, 4, palette, std::string("\x10\x10\0\0", 4)));
  ASSERT_TRUE(png);
  EXPECT_EQ(PngRows(*png), std::string("\0\0\xFF\0\0\xFF\xFF\xFF\xFF\0\xFF\0\0", 13));
  const std::vector<std::string> none = {
      BitmapFile(2, 2, 8, "", std::string(8, '\0'), 1),  // run-length encoded
      BitmapFile(2, 2, 16, "", std::string(8, '\0')),
      BitmapFile(2, 2, 24, "", std::string(9, '\0')),    // rows cut short
      BitmapFile(512, 512, 24, "", std::string(3 * 512 * 512, '\0')),
      BitmapFile(0, 2, 24, "", ""),
      "BM",
  };
  for (const std::string& bitmap : none) EXPECT_FALSE(TransparentPng(bitmap));
}

}  // namespace
}  // namespace lintark
