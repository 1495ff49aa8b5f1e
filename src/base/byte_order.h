// Little-endian decoding and encoding of the multi-byte numbers of a form file, by explicit
// shifts so that it is independent of the host's byte order.
#ifndef LINTARK_BASE_BYTE_ORDER_H_
#define LINTARK_BASE_BYTE_ORDER_H_

#include <cstdint>

namespace lintark {

inline std::uint16_t DecodeFixed16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t DecodeFixed32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t DecodeFixed64(const unsigned char* p) {
  return static_cast<std::uint64_t>(DecodeFixed32(p)) |
         (static_cast<std::uint64_t>(DecodeFixed32(p + 4)) << 32);
}

inline void EncodeFixed16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void EncodeFixed32(unsigned char* p, std::uint32_t value) {
  EncodeFixed16(p, static_cast<std::uint16_t>(value));
  EncodeFixed16(p + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void EncodeFixed64(unsigned char* p, std::uint64_t value) {
  EncodeFixed32(p, static_cast<std::uint32_t>(value));
  EncodeFixed32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace lintark

#endif  // LINTARK_BASE_BYTE_ORDER_H_
