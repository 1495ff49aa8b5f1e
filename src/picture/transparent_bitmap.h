// A bitmap drawn as the designer draws a glyph or a transparent image: the colour of its
// lower-left pixel is transparent. The bitmap is decoded (1, 4, 8, 24 or 32 bits a pixel,
// uncompressed) and written again as a PNG with an alpha channel, its data in stored deflate
// blocks, so that no compression library is needed.
#ifndef LINTARK_PICTURE_TRANSPARENT_BITMAP_H_
#define LINTARK_PICTURE_TRANSPARENT_BITMAP_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lintark {

/// The most pixels a bitmap made transparent may have: a glyph's, not a photograph's.
inline constexpr std::int64_t kMostTransparentPixels = 256 * 256;

/// The PNG file of the bitmap file `bitmap` with its lower-left pixel's colour transparent;
/// nullopt for a bitmap of another kind, one that runs short, or one of more than
/// kMostTransparentPixels pixels.
std::optional<std::string> TransparentPng(std::string_view bitmap);

}  // namespace lintark

#endif  // LINTARK_PICTURE_TRANSPARENT_BITMAP_H_
