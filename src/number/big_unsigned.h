// BigUnsigned: an unsigned integer of any size, with just the operations that exact decimal to
// binary conversion needs. Limbs are 32-bit, least significant first, with no leading zero limb,
// so that the value 0 has no limbs.
#ifndef LINTARK_NUMBER_BIG_UNSIGNED_H_
#define LINTARK_NUMBER_BIG_UNSIGNED_H_

#include <cstdint>
#include <vector>

namespace lintark {

class BigUnsigned {
 public:
  /// The value 0.
  BigUnsigned() = default;
  /// The value `value`.
  explicit BigUnsigned(std::uint64_t value);

  /// The number of significant bits; 0 for the value 0.
  std::int64_t BitLength() const;

  /// *this = *this * factor + addend.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
  /// *this = *this * 10^exponent (exponent 0 or more).
  void MultiplyByPowerOfTen(std::int64_t exponent);
  /// *this = *this * 2^bits.
  void ShiftLeft(std::int64_t bits);
  /// *this = *this - other; other must not be larger.
  void Subtract(const BigUnsigned& other);
  /// Returns floor(*this / divisor), which must be below 2^64, and keeps the remainder in
  /// *this. The quotient is found a limb's worth of bits at a time, from estimates that are
  /// never too large.
  std::uint64_t DivideKeepingRemainder(const BigUnsigned& divisor);

  /// -1, 0 or 1 as a is below, equal to or above b.
  friend int Compare(const BigUnsigned& a, const BigUnsigned& b);

 private:
  /// Drops the leading zero limbs.
  void Trim();
  /// The 32 bits of the value from bit `bit` on (0 beyond its end).
  std::uint32_t BitsAt(std::int64_t bit) const;
  /// A quotient floor(*this / divisor) may not be below, from the top 32 bits of the divisor.
  std::uint64_t EstimateQuotient(const BigUnsigned& divisor) const;
  /// *this = *this - divisor * factor * 2^(32 limb_offset); the result must not be negative.
  void SubtractProduct(const BigUnsigned& divisor, std::uint32_t factor, std::size_t limb_offset);

  std::vector<std::uint32_t> limbs_;
};

}  // namespace lintark

#endif  // LINTARK_NUMBER_BIG_UNSIGNED_H_
