/*
 * Finds an image inside a binary property value and reads its type and size from the header,
 * without decoding pixels. StoredImageOf strips the value's tag and length, then tries the data as
 * it stands, after a 4-byte size, and after a class name with or without that size. ImageAt offers
 * each candidate to the format readers, which check a signature and the length they need before
 * reading fields. Their sizes all pass through Measured, the one place where the limits on a side
 * are applied.
 */
#include "picture/stored_image.h"

#include <cstdlib>

#include "base/byte_order.h"
#include "formconv/binary_format.h"
#include "picture/form_layout.h"

namespace lintark {
namespace {

constexpr std::int64_t kLargestSide = 32768;

const unsigned char* Bytes(std::string_view data) {
  return reinterpret_cast<const unsigned char*>(data.data());
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

std::uint32_t BigEndian16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// Sides come in as 64-bit so that an unsigned 32-bit value from a PNG arrives unchanged and fails
// the limit instead of wrapping negative.
std::optional<StoredImage> Measured(std::string_view type, std::string_view bytes,
                                    std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    return std::nullopt;
  }
  return StoredImage{type, bytes, width, height};
}

std::optional<StoredImage> Bitmap(std::string_view data) {
  // 26 bytes cover the 14-byte file header and the fields read below, up to the end of a 32-bit
  // height.
  if (data.size() < 26 || !data.starts_with("BM")) return std::nullopt;
  const unsigned char* p = Bytes(data);
  const std::uint32_t file_size = DecodeFixed32(p + 2);
  // The stated file size may only shorten the data, and never below the headers; otherwise all of
  // the data is kept.
  if (file_size >= 26 && file_size < data.size()) data = data.substr(0, file_size);
  const std::uint32_t header = DecodeFixed32(p + 14);
  // The 12-byte header holds 16-bit sides, the longer ones signed 32-bit sides.
  if (header == 12) return Measured("image/bmp", data, DecodeFixed16(p + 18), DecodeFixed16(p + 20));
  if (header < 40 || data.size() < 30) return std::nullopt;
  const auto width = static_cast<std::int32_t>(DecodeFixed32(p + 18));
  const auto height = static_cast<std::int32_t>(DecodeFixed32(p + 22));
  // A negative height marks rows stored top down. It is widened before the negation, which would
  // overflow for the smallest 32-bit value.
  return Measured("image/bmp", data, width, height < 0 ? -std::int64_t{height} : height);
}

std::optional<StoredImage> Png(std::string_view data) {
  // The 8-byte signature, then the first chunk's length and type, put the width at 16 and the
  // height at 20.
  if (data.size() < 24 || !data.starts_with("\x89PNG\r\n\x1A\n")) return std::nullopt;
  return Measured("image/png", data, BigEndian32(Bytes(data) + 16), BigEndian32(Bytes(data) + 20));
}

std::optional<StoredImage> Jpeg(std::string_view data) {
  if (data.size() < 4 || !data.starts_with("\xFF\xD8\xFF")) return std::nullopt;
  const unsigned char* p = Bytes(data);
  std::size_t at = 2;
  // Walks the segments from after the start marker until a frame header. The 9 bytes reach from
  // the marker to the end of the width.
  while (at + 9 <= data.size() && p[at] == 0xFF) {
    const unsigned char marker = p[at + 1];
    const std::uint32_t length = BigEndian16(p + at + 2);
    // C4, C8 and CC lie in the range of frame markers but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    // The height is stored before the width, hence the swapped offsets.
    if (frame) return Measured("image/jpeg", data, BigEndian16(p + at + 7), BigEndian16(p + at + 5));
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
    // followed by one at 20.
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<StoredImage> Icon(std::string_view data) {
  // The directory takes 6 bytes and its first entry 16; only that entry is measured. The signature
  // needs an explicit length because it starts with a NUL.
  if (data.size() < 22 || data.substr(0, 4) != std::string_view("\0\0\1\0", 4)) {
    return std::nullopt;
  }
  const unsigned char* p = Bytes(data);
  if (DecodeFixed16(p + 4) == 0) return std::nullopt;
  // A side is one byte, in which 0 stands for 256.
  return Measured("image/x-icon", data, p[6] == 0 ? 256 : p[6], p[7] == 0 ? 256 : p[7]);
}

std::optional<StoredImage> Gif(std::string_view data) {
  if (data.size() < 10 || (!data.starts_with("GIF87a") && !data.starts_with("GIF89a"))) {
    return std::nullopt;
  }
  return Measured("image/gif", data, DecodeFixed16(Bytes(data) + 6), DecodeFixed16(Bytes(data) + 8));
}

std::optional<StoredImage> ImageAt(std::string_view data) {
  // The signatures start with different bytes, so at most one reader can match and the order does
  // not affect the result.
  for (auto* decode : {Bitmap, Png, Jpeg, Icon, Gif}) {
    if (auto image = decode(data)) return image;
  }
  return std::nullopt;
}

// The image at the start of `data`, or after the 4 bytes of its size.
std::optional<StoredImage> ImageWithOrWithoutSize(std::string_view data) {
  if (auto image = ImageAt(data)) return image;
  if (data.size() < 4) return std::nullopt;
  const std::uint32_t size = DecodeFixed32(Bytes(data));
  std::string_view rest = data.substr(4);
  // A size larger than what is left is ignored, so cut-off data can still be measured by its
  // header.
  if (size <= rest.size()) rest = rest.substr(0, size);
  return ImageAt(rest);
}

// A graphic's class name ("TBitmap") as a short string of letters and digits.
std::size_t ClassNameLength(std::string_view data) {
  if (data.size() < 2) return 0;
  const std::size_t length = static_cast<unsigned char>(data[0]);
  // The result includes the length byte: 7 followed by "TBitmap" gives 8. Zero means there is no
  // such prefix.
  if (length < 2 || length >= data.size() || data[1] != 'T') return 0;
  for (char c : data.substr(1, length)) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '_';
    if (!word) return 0;
  }
  return 1 + length;
}

}  // namespace

std::optional<StoredImage> StoredImageOf(const Value& value) {
  if (value.kind != Value::Kind::kAtom || value.binary.size() < 5 ||
      static_cast<unsigned char>(value.binary[0]) != tagBinary) {
    return std::nullopt;
  }
  // One tag byte and four length bytes come before the data.
  std::string_view data = std::string_view(value.binary).substr(5);
  const std::uint32_t size = DecodeFixed32(Bytes(value.binary) + 1);
  if (size < data.size()) data = data.substr(0, size);
  if (auto image = ImageWithOrWithoutSize(data)) return image;
  const std::size_t prefix = ClassNameLength(data);
  return prefix == 0 ? std::nullopt : ImageWithOrWithoutSize(data.substr(prefix));
}

std::optional<StoredImage> StoredImageOf(const Object& object, std::string_view name) {
  const Property* property = FindProperty(object, name);
  return property == nullptr ? std::nullopt : StoredImageOf(property->value);
}

bool IsImageProperty(std::string_view name) {
  // Suffixes also match properties nested under a longer path, while plain "Bitmap" has to be the
  // whole name.
  return name.ends_with("Picture.Data") || name.ends_with("Glyph.Data") ||
         name.ends_with("Icon.Data") || name.ends_with("Bitmap.Data") ||
         name.ends_with("PngImage.Data") || name == "Bitmap";
}

}  // namespace lintark
