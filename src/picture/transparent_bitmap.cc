/*
 * Converts a bitmap file to a PNG file in memory. DecodeBitmap checks the headers and sizes and
 * yields plain RGB pixels with the top row first; TransparentPng takes the transparent colour from
 * them, writes rows of RGBA bytes and packs these with StoredZlib and AppendChunk. The checks on
 * the input all stand in DecodeBitmap, so the later steps index the pixels without testing again.
 */
#include "picture/transparent_bitmap.h"

#include <array>
#include <vector>

#include "base/byte_order.h"

namespace lintark {
namespace {

// Equality compares all three channels, which decides what becomes transparent. The default value
// is black.
struct Pixel {
  unsigned char red = 0, green = 0, blue = 0;
  bool operator==(const Pixel&) const = default;
};

// The pixels of a bitmap, top row first.
struct Pixels {
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Holds width * height entries; the pixel at x, y is entry y * width + x.
  std::vector<Pixel> pixels;
};

const unsigned char* Bytes(std::string_view data) {
  return reinterpret_cast<const unsigned char*>(data.data());
}

std::optional<Pixels> DecodeBitmap(std::string_view file) {
  // 54 bytes are the 14 of the file header and the 40 of the smallest info header accepted, so the
  // fixed fields read below lie within the file.
  if (file.size() < 54 || !file.starts_with("BM")) return std::nullopt;
  const unsigned char* p = Bytes(file);
  const std::uint32_t offset = DecodeFixed32(p + 10);
  const std::uint32_t header = DecodeFixed32(p + 14);
  if (header < 40 || header > 124 || 14 + header > file.size()) return std::nullopt;
  const auto width = static_cast<std::int32_t>(DecodeFixed32(p + 18));
  const auto stored_height = static_cast<std::int32_t>(DecodeFixed32(p + 22));
  const std::uint32_t bits = DecodeFixed16(p + 28);
  const std::uint32_t compression = DecodeFixed32(p + 30);
  const std::uint32_t colours_used = DecodeFixed32(p + 46);
  const bool top_down = stored_height < 0;
  // Widened before the sign is changed, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const std::int64_t height = top_down ? -std::int64_t{stored_height} : stored_height;
  if (width <= 0 || height <= 0 || width * height > kMostTransparentPixels) return std::nullopt;
  const bool plain = compression == 0 || (compression == 3 && bits == 32);
  if (!plain || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
    return std::nullopt;
  }
  // The palette of a bitmap of up to 8 bits a pixel follows its header, 4 bytes a colour.
  std::vector<Pixel> palette;
  if (bits <= 8) {
    // A count of 0 stands for the full palette, such as 16 colours at 4 bits.
    const std::uint32_t count = colours_used != 0 ? colours_used : 1u << bits;
    if (count > 256 || 14 + header + 4 * std::size_t{count} > file.size()) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char* colour = p + 14 + header + 4 * i;
      palette.push_back({colour[2], colour[1], colour[0]});
    }
  }
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and are stored in
  // 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap, and dividing by the stride
  // avoids a product that could overflow.
  if (offset > file.size() || (file.size() - offset) / stride < static_cast<std::size_t>(height)) {
    return std::nullopt;
  }
  Pixels decoded{width, height, {}};
  decoded.pixels.reserve(static_cast<std::size_t>(width * height));
  for (std::int64_t y = 0; y < height; ++y) {
    // Rows are stored bottom up unless the height is negative: with 3 rows, the top one is stored
    // row 2.
    const std::int64_t row = top_down ? y : height - 1 - y;
    const unsigned char* line = p + offset + static_cast<std::size_t>(row) * stride;
    for (std::int64_t x = 0; x < width; ++x) {
      if (bits >= 24) {
        // Channels are stored blue, green, red; the fourth byte of a 32-bit pixel is skipped.
        const unsigned char* at = line + x * (bits / 8);
        decoded.pixels.push_back({at[2], at[1], at[0]});
        continue;
      }
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel 0 is shifted by 4
      // and pixel 1 by 0; at 1 bit, pixel 10 is in byte 1, shifted by 5.
      const unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      // A short palette may lack the index; such a pixel becomes black.
      decoded.pixels.push_back(index < palette.size() ? palette[index] : Pixel{});
    }
  }
  return decoded;
}

// Works out the CRC-32 step for each byte value in advance, so that AppendChunk needs one lookup
// per byte instead of eight shifts.
std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void AppendBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  static const std::array<std::uint32_t, 256> kCrc = CrcTable();
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // The length written before covers the data alone, while the checksum also covers the type, so
  // it starts here.
  const std::size_t start = out.size();
  out.append(type).append(data);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < out.size(); ++i) {
    crc = kCrc[(crc ^ static_cast<unsigned char>(out[i])) & 0xFF] ^ (crc >> 8);
  }
  AppendBigEndian32(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of `data` in stored (uncompressed) deflate blocks.
std::string StoredZlib(std::string_view data) {
  std::string out("\x78\x01", 2);
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    // The Adler-32 sums: reducing at each byte keeps both below 65521, so they fit the 16-bit
    // halves joined at the end. The single byte 97 makes both 98.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t at = 0;
  // A stored block holds at most 65535 bytes, as its length has 16 bits; the length is followed by
  // its complement, both low byte first. The rows of a 256 by 256 bitmap are 262400 bytes and take
  // four full blocks and one of 260. The loop runs at least once, so empty data still gets its
  // final block.
  do {
    const std::size_t length = std::min<std::size_t>(65535, data.size() - at);
    const bool last = at + length == data.size();
    out.push_back(last ? '\x01' : '\x00');
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(length >> 8));
    out.push_back(static_cast<char>(~length & 0xFF));
    out.push_back(static_cast<char>((~length >> 8) & 0xFF));
    out.append(data.substr(at, length));
    at += length;
  } while (at < data.size());
  AppendBigEndian32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::optional<std::string> TransparentPng(std::string_view bitmap) {
  const std::optional<Pixels> decoded = DecodeBitmap(bitmap);
  if (!decoded) return std::nullopt;
  // The last row is the bottom one, so its first entry is the lower-left pixel; it exists because
  // both sides are at least 1.
  const Pixel transparent =
      decoded->pixels[static_cast<std::size_t>((decoded->height - 1) * decoded->width)];
  std::string rows;
  rows.reserve(static_cast<std::size_t>(decoded->height * (1 + decoded->width * 4)));
  for (std::int64_t y = 0; y < decoded->height; ++y) {
    rows.push_back('\0');  // no filter
    for (std::int64_t x = 0; x < decoded->width; ++x) {
      const Pixel& pixel = decoded->pixels[static_cast<std::size_t>(y * decoded->width + x)];
      rows.push_back(static_cast<char>(pixel.red));
      rows.push_back(static_cast<char>(pixel.green));
      rows.push_back(static_cast<char>(pixel.blue));
      // Each pixel of that colour becomes transparent wherever it lies, not just those touching
      // the corner; a bitmap of one colour vanishes entirely.
      rows.push_back(pixel == transparent ? '\0' : '\xFF');
    }
  }
  std::string header;
  AppendBigEndian32(header, static_cast<std::uint32_t>(decoded->width));
  AppendBigEndian32(header, static_cast<std::uint32_t>(decoded->height));
  // The length is given because the text holds zero bytes and would otherwise end after two.
  header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string png("\x89PNG\r\n\x1A\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", StoredZlib(rows));
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace lintark
