// An SVG 1.1 picture drawn element by element: rectangles, lines, circles, paths, texts,
// embedded images and groups with a title (the text a viewer shows on hover), each perhaps
// clipped to a rectangle. The picture's size follows what is drawn, from the origin to
// the farthest right and bottom edge, within kLargestSvgSide; every text is escaped.
#ifndef LINTARK_PICTURE_SVG_CANVAS_H_
#define LINTARK_PICTURE_SVG_CANVAS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lintark {

/// The largest width and height a picture declares, in pixels.
inline constexpr std::int64_t kLargestSvgSide = 20'000;
/// The width a text is reckoned with, per character, in pixels of its font size.
inline constexpr std::int64_t kTextCharacterWidth = 7;

class SvgCanvas {
 public:
  /// A canvas whose texts are drawn in the font families `font_family` names, as CSS does.
  explicit SvgCanvas(std::string font_family = "sans-serif") : font_family_(std::move(font_family)) {}

  /// Opens a group whose title is `title`; the elements up to EndGroup belong to it.
  void BeginGroup(std::u32string_view title);
  void EndGroup();
  /// A rectangle; `style` holds its presentation attributes, as `fill="#fff" stroke="#000"`.
  void Rectangle(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                 std::string_view style);
  /// A straight line from `x1`, `y1` to `x2`, `y2`.
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
            std::string_view style);
  /// A circle around `x`, `y`.
  void Circle(std::int64_t x, std::int64_t y, std::int64_t radius, std::string_view style);
  /// A path of straight lines through the points, as "M 1 2 L 3 4".
  void Path(const std::vector<std::pair<std::int64_t, std::int64_t>>& points,
            std::string_view style);
  /// One line of text with its baseline starting at `left`, `baseline`; the character at
  /// `underlined`, when given, is underlined (a control's accelerator).
  void Text(std::int64_t left, std::int64_t baseline, std::u32string_view text,
            std::string_view style, std::optional<std::size_t> underlined = std::nullopt);
  /// An image file of the media type `media_type`, such as "image/png", stretched to the
  /// rectangle, as a data URI.
  void Image(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
             std::string_view media_type, std::string_view bytes);
  /// What is drawn up to EndClip shows only within the rectangle.
  void BeginClip(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);
  void EndClip();
  /// The whole picture: the XML declaration, the svg element sized to what was drawn, and
  /// the elements in the order they were drawn.
  std::string Picture() const;

 private:
  void Extend(std::int64_t right, std::int64_t bottom);

  struct Clip {
    std::int64_t right, bottom;
  };
  std::string font_family_;
  std::string body_;
  std::vector<Clip> clips_;
  std::int64_t clips_made_ = 0;
  std::int64_t width_ = 1;
  std::int64_t height_ = 1;
};

}  // namespace lintark

#endif  // LINTARK_PICTURE_SVG_CANVAS_H_
