#include "picture/svg_canvas.h"

#include <algorithm>

#include "picture/picture_text.h"

namespace lintark {
namespace {

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out.append(" ").append(name).append("=\"").append(std::to_string(value)).append("\"");
}

}  // namespace

void SvgCanvas::BeginGroup(std::u32string_view title) {
  body_.append("<g><title>");
  AppendXmlText(body_, title);
  body_.append("</title>\n");
}

void SvgCanvas::EndGroup() { body_.append("</g>\n"); }

void SvgCanvas::Rectangle(std::int64_t left, std::int64_t top, std::int64_t width,
                          std::int64_t height, std::string_view style) {
  body_.append("<rect");
  AppendAttribute(body_, "x", left);
  AppendAttribute(body_, "y", top);
  AppendAttribute(body_, "width", std::max<std::int64_t>(0, width));
  AppendAttribute(body_, "height", std::max<std::int64_t>(0, height));
  body_.append(" ").append(style).append("/>\n");
  Extend(left + width, top + height);
}

void SvgCanvas::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                     std::string_view style) {
  body_.append("<line");
  AppendAttribute(body_, "x1", x1);
  AppendAttribute(body_, "y1", y1);
  AppendAttribute(body_, "x2", x2);
  AppendAttribute(body_, "y2", y2);
  body_.append(" ").append(style).append("/>\n");
  Extend(std::max(x1, x2), std::max(y1, y2));
}

void SvgCanvas::Text(std::int64_t left, std::int64_t baseline, std::u32string_view text,
                     std::string_view style) {
  if (text.empty()) return;
  body_.append("<text");
  AppendAttribute(body_, "x", left);
  AppendAttribute(body_, "y", baseline);
  body_.append(" ").append(style).append(">");
  AppendXmlText(body_, text);
  body_.append("</text>\n");
  Extend(left + kTextCharacterWidth * static_cast<std::int64_t>(text.size()), baseline + 4);
}

void SvgCanvas::Extend(std::int64_t right, std::int64_t bottom) {
  width_ = std::clamp(right, width_, kLargestSvgSide);
  height_ = std::clamp(bottom, height_, kLargestSvgSide);
}

std::string SvgCanvas::Picture() const {
  std::string picture = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  picture.append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"");
  AppendAttribute(picture, "width", width_ + 8);
  AppendAttribute(picture, "height", height_ + 8);
  picture.append(" viewBox=\"0 0 ")
      .append(std::to_string(width_ + 8))
      .append(" ")
      .append(std::to_string(height_ + 8))
      .append("\" font-family=\"sans-serif\" font-size=\"11\">\n");
  picture.append(body_).append("</svg>\n");
  return picture;
}

}  // namespace lintark
