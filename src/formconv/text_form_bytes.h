// The byte classes of the text form that its scanner and the measure of its own lines share:
// which bytes begin and continue an identifier, and the runs of identifier bytes and of blanks,
// sixteen bytes at a time where the build has SSE2.
#ifndef LINTARK_FORMCONV_TEXT_FORM_BYTES_H_
#define LINTARK_FORMCONV_TEXT_FORM_BYTES_H_

#include <array>
#include <bit>
#include <cstdint>

#include "base/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintark {

constexpr bool IsTextFormLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
/// A letter, '_' or a byte of 128 or more.
constexpr bool IsIdentifierStart(int c) { return IsTextFormLetter(c) || c == '_' || c >= 128; }
/// The bytes that continue an identifier, tabled, since identifiers are the most frequent tokens.
inline constexpr std::array<bool, 256> kIdentifierParts = [] {
  std::array<bool, 256> parts{};
  for (int c = 0; c < 256; ++c) {
    parts[static_cast<std::size_t>(c)] = IsIdentifierStart(c) || IsAsciiDigit(c) || c == '.';
  }
  return parts;
}();

/// How many of the 16 bytes at `bytes` are blanks before the first other byte.
inline std::int32_t LeadingBlanks(const unsigned char* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto blanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' '))));
  return std::countr_one(blanks);
#else
  std::int32_t count = 0;
  while (count < 16 && bytes[count] == ' ') ++count;
  return count;
#endif
}

/// The first byte from `p` on that does not continue an identifier, or `end`. Reads whole blocks
/// of 16 only before `end`.
inline const unsigned char* FindIdentifierEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lower = _mm_or_si128(block, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1)));
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('_')),
                                       _mm_cmpeq_epi8(block, _mm_set1_epi8('.')));
    // Bytes of 128 and above, negative as signed bytes.
    const __m128i high = _mm_cmplt_epi8(block, _mm_setzero_si128());
    const __m128i parts = _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(marks, high));
    const auto stops = ~static_cast<unsigned>(_mm_movemask_epi8(parts)) & 0xFFFFu;
    if (stops != 0) return p + std::countr_zero(stops);
  }
#endif
  while (p != end && kIdentifierParts[*p]) ++p;
  return p;
}

/// The first byte from `p` on that is no decimal digit. Reads 16 bytes at a time from `p` on
/// where the build has SSE2, so the text must hold such a byte within 15 bytes of its end.
inline const unsigned char* FindDigitsEnd(const unsigned char* p) {
#if defined(__SSE2__)
  for (;; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('0'));
    const auto digits = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset)));
    if (digits != 0xFFFF) return p + std::countr_one(digits);
  }
#else
  while (IsAsciiDigit(*p)) ++p;
  return p;
#endif
}

/// The first byte from `p` on, before `end`, that ends a quoted run as the writer writes it: a
/// control character (a line end included) or the apostrophe; `end` when there is none. `high`
/// tells whether a byte of 128 or more stands before it.
inline const unsigned char* FindQuotedRunEnd(const unsigned char* p, const unsigned char* end,
                                             bool& high) {
  unsigned high_bits = 0;
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(31)), block);
    const auto stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(block, _mm_set1_epi8('\'')))));
    const auto highs = static_cast<unsigned>(_mm_movemask_epi8(block));
    if (stops != 0) {
      // The high bytes before the first stop.
      high = high || (highs & ((stops & (0u - stops)) - 1)) != 0 || high_bits != 0;
      return p + std::countr_zero(stops);
    }
    high_bits |= highs;
  }
#endif
  for (; p != end && *p >= 32 && *p != '\''; ++p) high_bits |= *p & 0x80u;
  high = high || high_bits != 0;
  return p;
}

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_FORM_BYTES_H_
