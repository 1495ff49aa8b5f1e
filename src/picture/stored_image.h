// The images a form stores as binary data: a Picture.Data (the graphic's class name, then its
// data: a bitmap or a JPEG after their size, an icon, a PNG or a GIF as they are), a
// Glyph.Data or a Bitmap.Data (a bitmap after its size), an Icon.Data. The image is found by
// its signature and measured from its header, so that it can be drawn as it is; what is no
// bitmap, PNG, JPEG, GIF or icon (a metafile, an image list's own data) is not an image here.
#ifndef LINTARK_PICTURE_STORED_IMAGE_H_
#define LINTARK_PICTURE_STORED_IMAGE_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "formtree/form_tree.h"

namespace lintark {

struct StoredImage {
  /// The media type, as "image/bmp".
  std::string_view media_type;
  /// The image file's bytes, within the value's.
  std::string_view bytes;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

/// The image that the binary value `value` holds, or nullopt.
std::optional<StoredImage> StoredImageOf(const Value& value);

/// The image of the object's property `name`, or nullopt.
std::optional<StoredImage> StoredImageOf(const Object& object, std::string_view name);

/// True for the name of a property that may hold an image ("Picture.Data", "Glyph.Data",
/// "Icon.Data", "Bitmap", …).
bool IsImageProperty(std::string_view name);

}  // namespace lintark

#endif  // LINTARK_PICTURE_STORED_IMAGE_H_
