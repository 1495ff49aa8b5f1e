#include "formconv/text_writer_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace lintark {
namespace {

// Every input lies at the very end of a heap block of its own size, so that a kernel reading
// past its end is caught by the address sanitizer.
std::unique_ptr<unsigned char[]> Exactly(const std::string& bytes) {
  auto block = std::make_unique<unsigned char[]>(bytes.size());
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  return block;
}

TEST(TextWriterKernelsTest, HexDigitsAreUpperCaseHighNibbleFirst) {
  const std::string bytes("\x00\x09\x0A\xF0\xFF\x5C", 6);
  char digits[12];
  const auto data = Exactly(bytes);
  EXPECT_EQ(WriteHexDigitsScalar(data.get(), 6, digits), digits + 12);
  EXPECT_EQ(std::string(digits, 12), "00090AF0FF5C");
}

// The vector kernel against the scalar one over every length up to a few blocks and every
// offset within a block, with random bytes and with the bytes next to each digit's edges.
TEST(TextWriterKernelsTest, VectorHexDigitsMatchTheScalarOnes) {
  if (!kHaveVectorKernels) GTEST_SKIP() << "no vector kernels in this build";
  std::mt19937 random(16);
  std::string edges;
  for (int byte : {0x00, 0x09, 0x0A, 0x0F, 0x10, 0x90, 0x99, 0x9A, 0xA0, 0xA9, 0xFF, 0x7F, 0x80}) {
    edges.push_back(static_cast<char>(byte));
  }
  for (int length = 0; length <= 80; ++length) {
    std::string bytes;
    for (int i = 0; i < 16 + length; ++i) {
      bytes.push_back(i % 3 == 0 ? edges[random() % edges.size()] : static_cast<char>(random()));
    }
    const auto data = Exactly(bytes);
    for (int offset = 0; offset < 16; ++offset) {
      const int count = static_cast<int>(bytes.size()) - offset;
      std::string scalar(2 * count + 1, '#');
      std::string vector(2 * count + 1, '#');
      WriteHexDigitsScalar(data.get() + offset, count, scalar.data());
      // The vector kernel writes exactly as far as the scalar one.
      EXPECT_EQ(WriteHexDigitsVector(data.get() + offset, count, vector.data()), vector.data() + 2 * count);
      EXPECT_EQ(vector, scalar) << "length " << count << " offset " << offset;
    }
  }
}

// Every 8-bit text up to three blocks long, every start, and one unit of each edge at every
// place: the vector scan finds what the scalar one finds.
TEST(TextWriterKernelsTest, VectorCharacterCodeScanMatchesTheScalarOne) {
  if (!kHaveVectorKernels) GTEST_SKIP() << "no vector kernels in this build";
  // Coded: the lowest and the highest control character and the apostrophe; plain: the bytes
  // beside them and the high bytes, which 8-bit text keeps.
  const unsigned char units_at_edges[] = {0x00, 0x1F, '\'', 0x20, '&', '(', 0x7F, 0x80, 0xFF};
  for (std::size_t length = 0; length <= 48; ++length) {
    for (int place = -1; place < static_cast<int>(length); ++place) {
      for (unsigned char unit : units_at_edges) {
        if (place < 0 && unit != units_at_edges[0]) continue;  // one text without the unit
        std::string text(length, 'a');
        if (place >= 0) text[static_cast<std::size_t>(place)] = static_cast<char>(unit);
        const auto data = Exactly(text);
        const char* units = reinterpret_cast<const char*>(data.get());
        for (std::size_t from = 0; from <= length; ++from) {
          EXPECT_EQ(FindCharacterCodeVector(units, from, length),
                    FindCharacterCodeScalar(units, from, length))
              << "length " << length << " place " << place << " unit " << int{unit} << " from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lintark

namespace lintark {
namespace {

// Each unit at the edges at every one of the 64 places, and random units: the scalar mask marks
// what NeedsCharacterCode says, and the vector mask is the scalar one.
TEST(TextWriterKernelsTest, VectorCharacterCodeMaskMatchesTheScalarOne) {
  const unsigned char units_at_edges[] = {0x00, 0x1F, '\'', 0x20, '&', '(', 0x7F, 0x80, 0xFF};
  std::mt19937 random(64);
  for (int round = 0; round < 2000; ++round) {
    std::string text(64, 'a');
    if (round < 64 * 9) {
      text[static_cast<std::size_t>(round % 64)] = static_cast<char>(units_at_edges[round / 64]);
    } else {
      for (char& unit : text) unit = static_cast<char>(random() % 4 == 0 ? random() % 48 : random());
    }
    const auto data = Exactly(text);
    const char* units = reinterpret_cast<const char*>(data.get());
    const std::uint64_t scalar = CharacterCodeMaskScalar(units);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ((scalar >> i) & 1, NeedsCharacterCode(units[i]) ? 1u : 0u) << round << " " << i;
    }
    ASSERT_EQ(CharacterCodeMaskVector(units), scalar) << round;
  }
}

}  // namespace
}  // namespace lintark
