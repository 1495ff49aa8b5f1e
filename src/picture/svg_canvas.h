// An SVG 1.1 picture drawn element by element: rectangles, lines, texts and groups with a title (the
// text a viewer shows on hover). The picture's size follows what is drawn, from the origin to
// the farthest right and bottom edge, within kLargestSvgSide; every text is escaped.
#ifndef LINTARK_PICTURE_SVG_CANVAS_H_
#define LINTARK_PICTURE_SVG_CANVAS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace lintark {

/// The largest width and height a picture declares, in pixels.
inline constexpr std::int64_t kLargestSvgSide = 20'000;
/// The width a text is reckoned with, per character, in pixels of its font size.
inline constexpr std::int64_t kTextCharacterWidth = 7;

class SvgCanvas {
 public:
  /// Opens a group whose title is `title`; the elements up to EndGroup belong to it.
  void BeginGroup(std::u32string_view title);
  void EndGroup();
  /// A rectangle; `style` holds its presentation attributes, as `fill="#fff" stroke="#000"`.
  void Rectangle(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                 std::string_view style);
  /// A straight line from `x1`, `y1` to `x2`, `y2`.
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
            std::string_view style);
  /// One line of text with its baseline starting at `left`, `baseline`.
  void Text(std::int64_t left, std::int64_t baseline, std::u32string_view text,
            std::string_view style);
  /// The whole picture: the XML declaration, the svg element sized to what was drawn, and
  /// the elements in the order they were drawn.
  std::string Picture() const;

 private:
  void Extend(std::int64_t right, std::int64_t bottom);

  std::string body_;
  std::int64_t width_ = 1;
  std::int64_t height_ = 1;
};

}  // namespace lintark

#endif  // LINTARK_PICTURE_SVG_CANVAS_H_
