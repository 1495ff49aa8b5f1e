#include "formconv/form_file.h"

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "base/exceptions.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

constexpr std::int32_t kHeaderBlockSize = 80;
constexpr unsigned char kTypeMarker = 0xFF;
constexpr std::uint16_t kRcDataType = 10;
constexpr std::int32_t kNameOffset = 3;
// Type marker, type number, the name's terminating 0, memory flags and data size.
constexpr std::int32_t kHeaderFixedBytes = 10;

}  // namespace

void SkipResourceHeader(TStream& input) {
  // One byte fewer than the block is read, so the last byte stays 0 and always ends the name.
  unsigned char block[kHeaderBlockSize] = {};
  const std::int32_t delivered = input.Read(block, kHeaderBlockSize - 1);
  if (block[0] != kTypeMarker || DecodeFixed16(block + 1) != kRcDataType) {
    Raise<EInvalidImage>(kInvalidStreamFormat);
  }
  const auto* name = reinterpret_cast<const char*>(block + kNameOffset);
  const auto name_length = static_cast<std::int32_t>(std::strlen(name));
  input.SeekRelative(name_length + kHeaderFixedBytes - delivered);
}

void ConvertFormFile(TStream& input, TStream& output) {
  SkipResourceHeader(input);
  ConvertBinaryForm(input, output);
}

}  // namespace lintark
