// Little-endian encoding and decoding of the multi-byte numbers of a form file and of registry
// data, by explicit shifts so that it is independent of the host's byte order; and the byte
// order marks that may open a text.
#ifndef LINTARK_BASE_BYTE_ORDER_H_
#define LINTARK_BASE_BYTE_ORDER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace lintark {

/// The byte order marks of a UTF-8 and of a little-endian UTF-16 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";

/// The number stored in the 2, 4 or 8 little-endian bytes at `p`.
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

/// Stores `value` at `p` as 2, 4 or 8 little-endian bytes.
inline void EncodeFixed16(char* p, std::uint16_t value) {
  p[0] = static_cast<char>(value & 0xFF);
  p[1] = static_cast<char>(value >> 8);
}

inline void EncodeFixed32(char* p, std::uint32_t value) {
  EncodeFixed16(p, static_cast<std::uint16_t>(value & 0xFFFF));
  EncodeFixed16(p + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void EncodeFixed64(char* p, std::uint64_t value) {
  EncodeFixed32(p, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  EncodeFixed32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

/// Appends the 2, 4 or 8 little-endian bytes of `value` to `out`.
inline void AppendFixed16(std::string& out, std::uint16_t value) {
  char bytes[2];
  EncodeFixed16(bytes, value);
  out.append(bytes, sizeof bytes);
}

inline void AppendFixed32(std::string& out, std::uint32_t value) {
  char bytes[4];
  EncodeFixed32(bytes, value);
  out.append(bytes, sizeof bytes);
}

inline void AppendFixed64(std::string& out, std::uint64_t value) {
  char bytes[8];
  EncodeFixed64(bytes, value);
  out.append(bytes, sizeof bytes);
}

}  // namespace lintark

#endif  // LINTARK_BASE_BYTE_ORDER_H_
