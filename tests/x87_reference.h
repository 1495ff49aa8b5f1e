// Test helpers for comparing the software 80-bit arithmetic with the x87 unit. Available where
// long double is the x87 extended format (LINTARK_HAVE_X87_LONG_DOUBLE is then 1); the unit is
// put into 64-bit precision with rounding to nearest, as the program's start-up does.
#ifndef LINTARK_TESTS_X87_REFERENCE_H_
#define LINTARK_TESTS_X87_REFERENCE_H_

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>

#include "number/extended.h"

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define LINTARK_HAVE_X87_LONG_DOUBLE 1
#else
#define LINTARK_HAVE_X87_LONG_DOUBLE 0
#endif

namespace lintark {

#if LINTARK_HAVE_X87_LONG_DOUBLE
/// The long double of the same 80 bits.
inline long double ToLongDouble(const Extended& value) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &value.significand, 8);
  std::memcpy(bytes + 8, &value.sign_exponent, 2);
  long double result;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}

/// The 80 bits of a long double, the padding bytes after them left out.
inline Extended FromLongDouble(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  Extended result;
  std::memcpy(&result.significand, bytes, 8);
  std::memcpy(&result.sign_exponent, bytes + 8, 2);
  return result;
}

/// Precision control 64 bits, rounding to nearest, all exceptions masked, for its lifetime.
class ScopedX87ExtendedPrecision {
 public:
  ScopedX87ExtendedPrecision() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t extended = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(extended));
  }
  ~ScopedX87ExtendedPrecision() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
  ScopedX87ExtendedPrecision(const ScopedX87ExtendedPrecision&) = delete;
  ScopedX87ExtendedPrecision& operator=(const ScopedX87ExtendedPrecision&) = delete;

 private:
  std::uint16_t saved_ = 0;
};
#endif

/// A random normal value with a biased exponent in [lowest, highest] and either a full random
/// significand or, one time in four, one with only its top 20 bits random (such operands
/// produce exact results and ties).
inline Extended RandomNormal(std::mt19937_64& random, int lowest, int highest) {
  std::uniform_int_distribution<int> exponent(lowest, highest);
  std::uint64_t significand = random() | (std::uint64_t{1} << 63);
  if (random() % 4 == 0) significand &= 0xFFFFF00000000000u;
  const std::uint16_t sign = (random() & 1) != 0 ? 0x8000 : 0;
  return Extended{significand, static_cast<std::uint16_t>(sign | exponent(random))};
}

}  // namespace lintark

#endif  // LINTARK_TESTS_X87_REFERENCE_H_
