/*
 * Unsigned whole numbers of unbounded size, held as 32-bit limbs with the lowest first. The top
 * limb is never zero and zero has no limbs; comparison and bit length rely on this, so operations
 * that can leave high zeros end in Trim. Division estimates the quotient from leading bits, takes
 * the estimated product away in place and corrects what is left by plain subtraction.
 */
#include "number/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cassert>

namespace lintark {

// 2^32 + 5 is stored as the limbs 5, 1.
BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

std::int64_t BigUnsigned::BitLength() const {
  if (limbs_.empty()) return 0;
  return 32 * static_cast<std::int64_t>(limbs_.size() - 1) + std::bit_width(limbs_.back());
}

void BigUnsigned::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : limbs_) {
    // Even the largest limb, factor and carry stay below 2^64, so this cannot overflow. For zero
    // the loop does not run and the addend becomes the value through the carry.
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigUnsigned::MultiplyByPowerOfTen(std::int64_t exponent) {
  assert(exponent >= 0);
  constexpr std::uint32_t kTenToTheNinth = 1000000000;
  // An exponent of 20 takes two steps of 10^9 and a last factor of 100; 10^9 is the largest power
  // of ten that fits a limb.
  for (; exponent >= 9; exponent -= 9) MultiplyAdd(kTenToTheNinth, 0);
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 10;
  MultiplyAdd(rest, 0);
}

void BigUnsigned::ShiftLeft(std::int64_t bits) {
  // Zero must stop here, or the insertion below would give it zero limbs.
  if (limbs_.empty() || bits <= 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = static_cast<int>(bits % 32);
  // Whole limbs skip this step, as a shift by 32 - 0 bits would be undefined for a 32-bit limb. A
  // shift by 35 moves the bits by 3 and then puts one zero limb below.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> (32 - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUnsigned::Subtract(const BigUnsigned& other) {
  assert(Compare(*this, other) >= 0);
  assert(Compare(*this, other) >= 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow;
    if (i < other.limbs_.size()) difference -= other.limbs_[i];
    borrow = difference < 0 ? 1 : 0;
    // A negative difference is at least -2^32, so adding 2^32 once brings it back into a limb's
    // range.
    limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
  }
  Trim();
}

// The 32 bits from `bit` upward, which may straddle two limbs. Places beyond the top limb read as
// zero, so callers may ask past the end.
std::uint32_t BigUnsigned::BitsAt(std::int64_t bit) const {
  const auto limb = static_cast<std::size_t>(bit / 32);
  const int part = static_cast<int>(bit % 32);
  const auto at = [this](std::size_t i) -> std::uint64_t { return i < limbs_.size() ? limbs_[i] : 0; };
  return static_cast<std::uint32_t>(((at(limb + 1) << 32) | at(limb)) >> part);
}

std::uint64_t BigUnsigned::EstimateQuotient(const BigUnsigned& divisor) const {
  // With both cut by the same bits below the divisor's top 32: top / (divisor_top + 1) is never
  // above the quotient, and below it by at most quotient / 2^31 + 1. The cut value has at most
  // 96 bits, as the quotient is below 2^64. A divisor of one limb is taken whole, exactly.
  const std::int64_t cut = std::max<std::int64_t>(divisor.BitLength() - 32, 0);
  const std::uint64_t divisor_top = std::uint64_t{divisor.BitsAt(cut)} + (cut > 0 ? 1 : 0);
  std::uint64_t remainder = 0;
  std::uint64_t quotient = 0;
  // Long division by one 32-bit digit at a time. The remainder stays below divisor_top, which is
  // at most 2^32, so shifting it by 32 fits 64 bits.
  for (int i = 2; i >= 0; --i) {
    const std::uint64_t part = (remainder << 32) | BitsAt(cut + 32 * i);
    quotient = (quotient << 32) | (part / divisor_top);
    remainder = part % divisor_top;
  }
  return quotient;
}

// Subtracts divisor * factor * 2^(32 * limb_offset) in one pass, without storing the product. The
// result must not be negative: the loop runs on past the divisor until carry and borrow are used
// up, and needs limbs to take them from.
void BigUnsigned::SubtractProduct(const BigUnsigned& divisor, std::uint32_t factor,
                                  std::size_t limb_offset) {
  if (factor == 0) return;
  std::uint64_t carry = 0;
  std::uint32_t borrow = 0;
  for (std::size_t i = 0; i < divisor.limbs_.size() || carry != 0 || borrow != 0; ++i) {
    assert(limb_offset + i < limbs_.size());
    const std::uint64_t product =
        (i < divisor.limbs_.size() ? std::uint64_t{divisor.limbs_[i]} * factor : 0) + carry;
    carry = product >> 32;
    std::uint32_t& limb = limbs_[limb_offset + i];
    const std::uint64_t taken = (product & 0xFFFFFFFFu) + borrow;
    borrow = taken > limb ? 1 : 0;
    limb = static_cast<std::uint32_t>(limb - taken);
  }
  Trim();
}

// Leaves the remainder in this number and returns the quotient, which must be below 2^64; the
// divisor must not be zero. For 3 * 2^32 by 2^32 the first estimate is 2, the second 0, and one
// single subtraction makes it 3.
std::uint64_t BigUnsigned::DivideKeepingRemainder(const BigUnsigned& divisor) {
  std::uint64_t quotient = 0;
  // Two estimates leave a few divisors at most; single subtractions take the rest.
  for (int round = 0; round < 2 && Compare(*this, divisor) >= 0; ++round) {
    const std::uint64_t estimate = EstimateQuotient(divisor);
    SubtractProduct(divisor, static_cast<std::uint32_t>(estimate), 0);
    // The upper half of the estimate counts 2^32 times as much, hence the offset of one limb.
    SubtractProduct(divisor, static_cast<std::uint32_t>(estimate >> 32), 1);
    quotient += estimate;
  }
  while (Compare(*this, divisor) >= 0) {
    Subtract(divisor);
    ++quotient;
  }
  return quotient;
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
  // More limbs mean a larger number only because top limbs are never zero.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace lintark
