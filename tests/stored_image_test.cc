/*
 * Builds small image files by hand, packs them in the ways a form stores them and checks the type,
 * size and bytes that StoredImageOf reports. The builders nest: an image file may get a length
 * through Little32, then a class name through Prefixed, and Binary turns the result into the
 * property value under test. One test covers data that must be recognised; the other covers data
 * that must give no image, and the property names that count as images.
 */
#include "picture/stored_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "formconv/binary_format.h"

namespace lintark {
namespace {

std::string Little32(std::uint32_t value) {
  std::string bytes;
  AppendFixed32(bytes, value);
  return bytes;
}

// A binary property's value of the data given.
Value Binary(const std::string& data) {
  Value value;
  std::string binary(1, static_cast<char>(tagBinary));
  // The length counts the data alone, not the tag or itself.
  value.binary = binary.append(Little32(static_cast<std::uint32_t>(data.size()))).append(data);
  return value;
}

std::string BitmapFile(std::int32_t width, std::int32_t height) {
  std::string file = "BM";
  // After "BM" come the file size 70, a reserved field, the pixel offset 54, the header size 40,
  // width and height. A height of -8 is cast to 0xFFFFFFF8, the form of a top-down bitmap, and is
  // to be measured as 8.
  for (std::uint32_t field : {70u, 0u, 54u, 40u, static_cast<std::uint32_t>(width),
                              static_cast<std::uint32_t>(height)}) {
    file.append(Little32(field));
  }
  // The six fields end at byte 26; zeros fill the rest up to the 70 bytes the size field promises.
  file.resize(70, '\0');
  return file;
}

std::string PngFile(std::uint32_t width, std::uint32_t height) {
  auto big = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The explicit length 16 keeps the zero bytes, at the first of which a plain literal would end.
  std::string file("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  return file.append(big(width)).append(big(height)).append("xxxx");
}

std::string JpegFile() {
  // SOI, an APP0 segment of 4 bytes, then SOF0: length, precision, height 30, width 40.
  return std::string("\xFF\xD8\xFF\xE0\x00\x04\xAB\xCD\xFF\xC0\x00\x11\x08\x00\x1E\x00\x28", 17);
}

// Six header bytes and one 16-byte entry make 22; the entry begins with width 32 and height 16.
std::string IconFile() { return std::string("\0\0\1\0\1\0\x20\x10", 8) + std::string(14, '\0'); }

std::string Prefixed(const std::string& class_name, const std::string& data) {
  std::string prefixed(1, static_cast<char>(class_name.size()));
  return prefixed.append(class_name).append(data);
}

TEST(StoredImageTest, EachStorageOfAFormsImagesIsFoundAndMeasured) {
  struct Case {
    const char* what;
    std::string data;
    std::string_view type;
    std::int64_t width, height;
  };
  const std::string bitmap = BitmapFile(16, -8);
  const std::vector<Case> cases = {
      {"a Glyph.Data: a bitmap after its size", Little32(bitmap.size()) + bitmap, "image/bmp", 16, 8},
      {"a bare bitmap", bitmap, "image/bmp", 16, 8},
      {"a Picture.Data of TBitmap", Prefixed("TBitmap", Little32(bitmap.size()) + bitmap),
       "image/bmp", 16, 8},
      {"a Picture.Data of TPngImage", Prefixed("TPngImage", PngFile(300, 200)), "image/png", 300, 200},
      {"a Picture.Data of TJPEGImage", Prefixed("TJPEGImage", Little32(17) + JpegFile()),
       "image/jpeg", 40, 30},
      {"a Picture.Data of TIcon", Prefixed("TIcon", IconFile()), "image/x-icon", 32, 16},
      {"an Icon.Data", IconFile(), "image/x-icon", 32, 16},
      {"a GIF", Prefixed("TGIFImage", std::string("GIF89a\x05\0\x07\0", 10)), "image/gif", 5, 7},
  };
  for (const Case& c : cases) {
    const std::optional<StoredImage> image = StoredImageOf(Binary(c.data));
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->media_type, c.type) << c.what;
    EXPECT_EQ(image->width, c.width) << c.what;
    EXPECT_EQ(image->height, c.height) << c.what;
  }
  // The bitmap's bytes are its file alone, as its header measures it.
  EXPECT_EQ(StoredImageOf(Binary(Little32(90) + bitmap + std::string(20, 'z')))->bytes, bitmap);
}

TEST(StoredImageTest, WhatIsNoImageIsNone) {
  const std::vector<std::string> cases = {
      "",
      "BM",
      Prefixed("TMetafile", Little32(8) + std::string("\xD7\xCD\xC6\x9A\0\0\0\0", 8)),
      BitmapFile(0, 5),
      BitmapFile(100000, 5),
      PngFile(0, 1),
      std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),  // a segment shorter than its length field
      std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6),  // a segment running past the data
      Prefixed("TBitmap", "nothing"),
      std::string(1, '\xFF') + "TBitmap",
  };
  for (const std::string& data : cases) EXPECT_FALSE(StoredImageOf(Binary(data))) << data;
  Value text;
  // The literal is split because \x03 would otherwise take "abc" as more hex digits.
  text.binary = "\x06\x03" "abc";
  EXPECT_FALSE(StoredImageOf(text)) << "a string is no image";
  EXPECT_TRUE(IsImageProperty("Picture.Data") && IsImageProperty("Glyph.Data") &&
              IsImageProperty("Icon.Data") && IsImageProperty("Bitmap"));
  EXPECT_FALSE(IsImageProperty("Caption"));
}

}  // namespace
}  // namespace lintark
