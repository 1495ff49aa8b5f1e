// The text reader's hex kernel: the digit pairs of binary data back into bytes, as the writer
// wrote them. A scalar form, which every build has and which states what the kernel does, and
// an SSE2 form that does the same sixteen bytes (32 digits) at a time; the reader calls
// DecodeHexPairs, which takes the vector form where the build has SSE2.
#ifndef LINTARK_FORMCONV_HEX_DECODING_H_
#define LINTARK_FORMCONV_HEX_DECODING_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/hex_digits.h"

namespace lintark {

namespace hex_detail {
// The value of every byte as a hex digit, 0xFF for a byte that is none.
inline constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const int value = HexDigitValue(c);
    values[static_cast<std::size_t>(c)] = value < 0 ? 0xFF : static_cast<std::uint8_t>(value);
  }
  return values;
}();
}  // namespace hex_detail

/// Decodes the digit pairs at `text` into `bytes`, at most `pairs` of them, up to the first
/// pair that is not two hex digits (either letter case); returns how many were decoded.
inline std::size_t DecodeHexPairsScalar(const unsigned char* text, std::size_t pairs,
                                        unsigned char* bytes) {
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::uint8_t high = hex_detail::kDigitValues[text[2 * i]];
    const std::uint8_t low = hex_detail::kDigitValues[text[2 * i + 1]];
    if ((high | low) > 15) return i;
    bytes[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return pairs;
}

}  // namespace lintark

#if defined(__SSE2__)
#include <emmintrin.h>

namespace lintark {
namespace hex_detail {

// The digit values of 16 bytes, and in `valid` 0xFF where a byte is a digit.
inline __m128i DigitValues(__m128i text, __m128i& valid) {
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  // An unsigned x - low below n, compared signed after the bias.
  const auto in_range = [&](__m128i x, char low, char n) {
    const __m128i offset = _mm_xor_si128(_mm_sub_epi8(x, _mm_set1_epi8(low)), bias);
    return _mm_cmplt_epi8(offset, _mm_set1_epi8(static_cast<char>(n ^ 0x80)));
  };
  const __m128i lower = _mm_or_si128(text, _mm_set1_epi8(0x20));
  const __m128i digit = in_range(text, '0', 10);
  const __m128i letter = in_range(lower, 'a', 6);
  valid = _mm_or_si128(digit, letter);
  const __m128i digit_value = _mm_and_si128(digit, _mm_sub_epi8(text, _mm_set1_epi8('0')));
  const __m128i letter_value = _mm_and_si128(letter, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10)));
  return _mm_or_si128(digit_value, letter_value);
}

// Eight bytes from the 16 digit values, each in the low byte of a 16-bit lane.
inline __m128i PairBytes(__m128i values) {
  const __m128i high = _mm_slli_epi16(values, 4);
  const __m128i low = _mm_srli_epi16(values, 8);
  return _mm_and_si128(_mm_or_si128(high, low), _mm_set1_epi16(0x00FF));
}

}  // namespace hex_detail

/// DecodeHexPairsScalar, sixteen pairs at a time while they are all digits.
inline std::size_t DecodeHexPairs(const unsigned char* text, std::size_t pairs, unsigned char* bytes) {
  std::size_t done = 0;
  for (; done + 16 <= pairs; done += 16) {
    __m128i valid_first;
    __m128i valid_second;
    const __m128i first = hex_detail::DigitValues(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * done)), valid_first);
    const __m128i second = hex_detail::DigitValues(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * done + 16)), valid_second);
    if (_mm_movemask_epi8(_mm_and_si128(valid_first, valid_second)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + done),
                     _mm_packus_epi16(hex_detail::PairBytes(first), hex_detail::PairBytes(second)));
  }
  return done + DecodeHexPairsScalar(text + 2 * done, pairs - done, bytes + done);
}

}  // namespace lintark
#else
namespace lintark {
/// DecodeHexPairsScalar, where the build has no SSE2.
inline std::size_t DecodeHexPairs(const unsigned char* text, std::size_t pairs, unsigned char* bytes) {
  return DecodeHexPairsScalar(text, pairs, bytes);
}
}  // namespace lintark
#endif

#endif  // LINTARK_FORMCONV_HEX_DECODING_H_
