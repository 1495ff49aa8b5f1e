// Extended: an 80-bit extended-precision number in the x87 layout, kept as its bits. The
// converter never turns it into a host floating-point type, whose precision and range differ
// from compiler to compiler.
#ifndef LINTARK_NUMBER_EXTENDED_H_
#define LINTARK_NUMBER_EXTENDED_H_

#include <cstdint>

#include "base/byte_order.h"

namespace lintark {

struct Extended {
  /// The biased exponent of 2^0.
  static constexpr int kExponentBias = 16383;
  /// The biased exponent of infinities and NaNs.
  static constexpr int kAllOnesExponent = 0x7FFF;
  /// The sign bit of sign_exponent.
  static constexpr std::uint16_t kSignBit = 0x8000;
  /// The explicit integer bit of the significand, set in every normal value.
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  /// The 64-bit significand; bit 63 is the explicit integer bit.
  std::uint64_t significand = 0;
  /// The sign in bit 15, the exponent biased by 16383 in bits 0 to 14.
  std::uint16_t sign_exponent = 0;

  /// The 10 stored bytes: significand first, then sign and exponent, little-endian.
  static Extended FromBytes(const unsigned char* bytes) {
    return Extended{DecodeFixed64(bytes), DecodeFixed16(bytes + 8)};
  }
  /// Writes the 10 stored bytes as FromBytes reads them.
  void ToBytes(char* bytes) const {
    EncodeFixed64(bytes, significand);
    EncodeFixed16(bytes + 8, sign_exponent);
  }

  /// True when the sign bit is set, for -0 too.
  bool Negative() const { return (sign_exponent & kSignBit) != 0; }
  /// The exponent without the sign, still biased: 0 to kAllOnesExponent.
  int BiasedExponent() const { return sign_exponent & kAllOnesExponent; }
  /// True for an unnormal: an exponent neither 0 nor all ones with the integer bit clear, which
  /// the processor refuses to compute with (FloatText raises EInvalidOp for it).
  bool IsUnnormal() const {
    const int exponent = BiasedExponent();
    return exponent != 0 && exponent != kAllOnesExponent && (significand & kIntegerBit) == 0;
  }
  /// The same value with a clear sign bit.
  Extended Magnitude() const {
    return Extended{significand, static_cast<std::uint16_t>(BiasedExponent())};
  }

  /// The same bits: -0 differs from 0, and a NaN equals itself.
  friend bool operator==(const Extended&, const Extended&) = default;
};

}  // namespace lintark

#endif  // LINTARK_NUMBER_EXTENDED_H_
