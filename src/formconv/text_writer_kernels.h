// The text writer's two byte kernels: the hex digits of binary data and the scan of an 8-bit
// string for the first unit that is written as a #-code. Each has a scalar form, which every
// build has and which states what the kernel does, and an SSE2 form that does the same sixteen
// bytes at a time (the "vector" kernels, the scalar ones again where the build has no SSE2); the
// writer calls WriteHexDigits and FindCharacterCode, which take the vector form.
#ifndef LINTARK_FORMCONV_TEXT_WRITER_KERNELS_H_
#define LINTARK_FORMCONV_TEXT_WRITER_KERNELS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/hex_digits.h"

namespace lintark {

/// Whether a string unit is written as a #-code rather than inside quotes: a control character,
/// the apostrophe, and a wide unit beyond ASCII, which has no byte of the code page to stand
/// for it.
template <class Unit>
bool NeedsCharacterCode(Unit unit) {
  const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
  if (code < 32 || code == '\'') return true;
  return sizeof(Unit) > 1 && code >= 128;
}

/// The first unit from `from` on, before `to`, that NeedsCharacterCode; `to` when there is none.
template <class Unit>
std::size_t FindCharacterCodeScalar(const Unit* units, std::size_t from, std::size_t to) {
  while (from < to && !NeedsCharacterCode(units[from])) ++from;
  return from;
}

/// The units of the 64 at `units` that NeedsCharacterCode, as the bits of a mask: bit i for
/// units[i]. All 64 are read.
inline std::uint64_t CharacterCodeMaskScalar(const char* units) {
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    if (NeedsCharacterCode(units[i])) mask |= std::uint64_t{1} << i;
  }
  return mask;
}

namespace hex_detail {
// The two digits of every byte value, high nibble first, so that a byte costs one lookup.
struct HexPairs {
  char digits[256][2];
};
constexpr HexPairs MakeHexPairs() {
  HexPairs pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    pairs.digits[byte][0] = kHexDigits[byte >> 4];
    pairs.digits[byte][1] = kHexDigits[byte & 0x0F];
  }
  return pairs;
}
inline constexpr HexPairs kHexPairs = MakeHexPairs();
}  // namespace hex_detail

/// Writes the 2 * `count` upper-case hex digits of `data` at `digits` and returns their end.
inline char* WriteHexDigitsScalar(const unsigned char* data, std::int32_t count, char* digits) {
  for (std::int32_t i = 0; i < count; ++i) {
    std::memcpy(digits + 2 * i, hex_detail::kHexPairs.digits[data[i]], 2);
  }
  return digits + 2 * count;
}

}  // namespace lintark

#if defined(__SSE2__)
#include <emmintrin.h>

namespace lintark {

/// The vector kernels are built in, and the tests compare them with the scalar ones.
inline constexpr bool kHaveVectorKernels = true;

/// The 32 digits of 16 bytes. Sixteen bytes at a time in vector registers write the hex text at
/// about 5 GB/s of data, against 1 GB/s for a table lookup a byte (BM_HexWriting).
inline void WriteHexOfSixteen(const unsigned char* data, char* digits) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibble);
  const __m128i low = _mm_and_si128(bytes, low_nibble);
  // '0' + n, and 7 more above 9 so that 10 becomes 'A'.
  auto to_digits = [](__m128i nibbles) {
    const __m128i above_nine = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')),
                        _mm_and_si128(above_nine, _mm_set1_epi8(7)));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), to_digits(_mm_unpacklo_epi8(high, low)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digits + 16), to_digits(_mm_unpackhi_epi8(high, low)));
}

/// WriteHexDigitsScalar, sixteen bytes at a time and the rest a byte at a time.
inline char* WriteHexDigitsVector(const unsigned char* data, std::int32_t count, char* digits) {
  std::int32_t i = 0;
  for (; i + 16 <= count; i += 16) WriteHexOfSixteen(data + i, digits + 2 * i);
  WriteHexDigitsScalar(data + i, count - i, digits + 2 * i);
  return digits + 2 * count;
}

/// FindCharacterCodeScalar for 8-bit units, sixteen at a time. It reads no unit outside
/// [from, to) but those before `from` in a block that ends at `to`. String values are written
/// at about twice the speed (scripts/bench, text shape) of the unit-by-unit test. The units
/// left over are taken as the block of sixteen or eight that ends at `to`, where the text holds
/// that many, rather than one by one: the text shape converts in 4 % less time, the
/// property-dense one, whose strings are short, in 5 % fewer instructions.
inline std::size_t FindCharacterCodeVector(const char* units, std::size_t from, std::size_t to) {
  const __m128i highest_control = _mm_set1_epi8(31);
  const __m128i apostrophe = _mm_set1_epi8('\'');
  // Bit i of the mask: the unit at start + i is written as a #-code.
  auto coded_mask = [&](__m128i bytes) {
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_control), bytes);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, apostrophe))));
  };
  auto sixteen = [&](std::size_t start) {
    return coded_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + start)));
  };
  auto eight = [&](std::size_t start) {
    return coded_mask(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(units + start))) & 0xFF;
  };
  // The first unit found in `mask` of the block at `start`, those before `from` masked off.
  auto first_in = [&](unsigned mask, std::size_t start) {
    mask &= ~0u << (from - start);
    return mask != 0 ? start + static_cast<std::size_t>(std::countr_zero(mask)) : to;
  };
  for (; from + 16 <= to; from += 16) {
    if (const unsigned mask = sixteen(from)) return from + static_cast<std::size_t>(std::countr_zero(mask));
  }
  if (from == to) return to;
  if (to >= 16) return first_in(sixteen(to - 16), to - 16);
  if (from + 8 <= to) {
    if (const unsigned mask = eight(from)) return from + static_cast<std::size_t>(std::countr_zero(mask));
    from += 8;
    if (from == to) return to;
  }
  if (to >= 8) return first_in(eight(to - 8), to - 8);
  return FindCharacterCodeScalar(units, from, to);
}

/// CharacterCodeMaskScalar, sixteen units at a time.
inline std::uint64_t CharacterCodeMaskVector(const char* units) {
  const __m128i highest_control = _mm_set1_epi8(31);
  const __m128i apostrophe = _mm_set1_epi8('\'');
  auto sixteen = [&](int start) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + start));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_control), bytes);
    return static_cast<std::uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, apostrophe)))));
  };
  return sixteen(0) | (sixteen(16) << 16) | (sixteen(32) << 32) | (sixteen(48) << 48);
}

}  // namespace lintark

#else

namespace lintark {

// Without SSE2 the vector kernels are the scalar ones.
inline constexpr bool kHaveVectorKernels = false;

inline char* WriteHexDigitsVector(const unsigned char* data, std::int32_t count, char* digits) {
  return WriteHexDigitsScalar(data, count, digits);
}
inline std::size_t FindCharacterCodeVector(const char* units, std::size_t from, std::size_t to) {
  return FindCharacterCodeScalar(units, from, to);
}
inline std::uint64_t CharacterCodeMaskVector(const char* units) {
  return CharacterCodeMaskScalar(units);
}

}  // namespace lintark

#endif

namespace lintark {

/// The hex digits as the writer writes them: WriteHexDigitsScalar, in vector registers where
/// the processor has them.
inline char* WriteHexDigits(const unsigned char* data, std::int32_t count, char* digits) {
  return WriteHexDigitsVector(data, count, digits);
}

/// The #-code scan of 8-bit text as the writer runs it: FindCharacterCodeScalar, in vector
/// registers where the processor has them.
inline std::size_t FindCharacterCode(const char* units, std::size_t from, std::size_t to) {
  return FindCharacterCodeVector(units, from, to);
}

/// The #-code mask of 64 units as the writer takes it: CharacterCodeMaskScalar, in vector
/// registers where the processor has them.
inline std::uint64_t CharacterCodeMask(const char* units) { return CharacterCodeMaskVector(units); }

/// Wide units have no vector kernel: they are scanned one by one.
inline std::size_t FindCharacterCode(const char16_t* units, std::size_t from, std::size_t to) {
  return FindCharacterCodeScalar(units, from, to);
}

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_WRITER_KERNELS_H_
