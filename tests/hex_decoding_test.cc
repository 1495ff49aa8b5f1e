// The hex kernel: the vector form against the scalar one, and both against the digit values
// of base/hex_digits.h, over lengths, offsets and every byte value in every place.
#include "formconv/hex_decoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lintark {
namespace {

// The pairs that HexDigitValue reads from `text`, up to the first that is not two digits.
std::string Expected(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigitValue(static_cast<unsigned char>(text[i]));
    const int low = HexDigitValue(static_cast<unsigned char>(text[i + 1]));
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string Decoded(const std::string& text, bool vector) {
  const auto* digits = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<unsigned char> bytes(text.size() / 2 + 1);
  const std::size_t pairs = vector ? DecodeHexPairs(digits, text.size() / 2, bytes.data())
                                   : DecodeHexPairsScalar(digits, text.size() / 2, bytes.data());
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pairs));
}

TEST(HexDecodingTest, VectorAndScalarDecodeAsTheDigitValuesSay) {
  std::mt19937 random(3);
  const std::string digits = "0123456789abcdefABCDEF";
  for (std::size_t length = 0; length <= 100; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += digits[random() % digits.size()];
    EXPECT_EQ(Decoded(text, true), Expected(text)) << text;
    EXPECT_EQ(Decoded(text, false), Expected(text)) << text;
    // Every byte value in every place of it, the neighbours of the digit ranges included.
    for (std::size_t place = 0; place < length; ++place) {
      for (int c = 0; c < 256; ++c) {
        std::string spoiled = text;
        spoiled[place] = static_cast<char>(c);
        ASSERT_EQ(Decoded(spoiled, true), Expected(spoiled)) << length << " " << place << " " << c;
        ASSERT_EQ(Decoded(spoiled, false), Expected(spoiled)) << length << " " << place << " " << c;
      }
    }
  }
}

}  // namespace
}  // namespace lintark
