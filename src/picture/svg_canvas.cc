/*
 * Builds SVG markup as one growing string: a drawing call appends its finished element to body_
 * and then reports its right and bottom edges to Extend, which keeps the picture's size in width_
 * and height_. Picture writes the svg element around body_ only when asked, because the size is
 * not known before everything is drawn; it changes nothing, so drawing may go on afterwards.
 * Groups and clips write their opening and closing tags in separate calls, so a caller must end
 * them in the reverse order of their beginning. Style strings go in as given and must already be
 * well-formed attributes.
 */
#include "picture/svg_canvas.h"

#include <algorithm>

#include "picture/picture_text.h"

namespace lintark {
namespace {

void AppendAttribute(std::string& out, std::string_view name, std::int64_t value) {
  out.append(" ").append(name).append("=\"").append(std::to_string(value)).append("\"");
}

// The x, y, width and height of a rectangle or an image; a negative size is none.
void AppendBox(std::string& out, std::int64_t left, std::int64_t top, std::int64_t width,
               std::int64_t height) {
  AppendAttribute(out, "x", left);
  AppendAttribute(out, "y", top);
  AppendAttribute(out, "width", std::max<std::int64_t>(0, width));
  AppendAttribute(out, "height", std::max<std::int64_t>(0, height));
}

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns three bytes into four digits of six bits each, the highest bits first. A remainder of one
// or two bytes is filled up with zero bits and "=" signs: "Man" gives "TWFu", "Ma" gives "TWE="
// and "M" gives "TQ==". Empty input appends nothing.
void AppendBase64(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t triple = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kBase64Digits[(triple >> shift) & 63]);
  }
  if (i == bytes.size()) return;
  std::uint32_t triple = std::uint32_t{p[i]} << 16;
  if (i + 1 < bytes.size()) triple |= std::uint32_t{p[i + 1]} << 8;
  out.push_back(kBase64Digits[(triple >> 18) & 63]);
  out.push_back(kBase64Digits[(triple >> 12) & 63]);
  out.push_back(i + 1 < bytes.size() ? kBase64Digits[(triple >> 6) & 63] : '=');
  out.push_back('=');
}

}  // namespace

// The title is written as the group's first child, before any drawn element, and takes no part in
// the picture's size.
void SvgCanvas::BeginGroup(std::u32string_view title) {
  body_.append("<g><title>");
  AppendXmlText(body_, title);
  body_.append("</title>\n");
}

// Writes the closing tag without checking for an open group, so each call needs its own
// BeginGroup, and a clip begun inside the group must have ended first.
void SvgCanvas::EndGroup() { body_.append("</g>\n"); }

void SvgCanvas::Rectangle(std::int64_t left, std::int64_t top, std::int64_t width,
                          std::int64_t height, std::string_view style) {
  body_.append("<rect");
  AppendBox(body_, left, top, width, height);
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

void SvgCanvas::Circle(std::int64_t x, std::int64_t y, std::int64_t radius,
                       std::string_view style) {
  body_.append("<circle");
  AppendAttribute(body_, "cx", x);
  AppendAttribute(body_, "cy", y);
  // A negative radius is written as 0, since SVG treats a negative one as an error.
  AppendAttribute(body_, "r", std::max<std::int64_t>(0, radius));
  body_.append(" ").append(style).append("/>\n");
  Extend(x + radius, y + radius);
}

void SvgCanvas::Path(const std::vector<std::pair<std::int64_t, std::int64_t>>& points,
                     std::string_view style) {
  // Without a point there would be no "M" command to start the path data, so nothing is written
  // and the size stays as it is.
  if (points.empty()) return;
  body_.append("<path d=\"");
  for (std::size_t i = 0; i < points.size(); ++i) {
    body_.append(i == 0 ? "M " : " L ")
        .append(std::to_string(points[i].first))
        .append(" ")
        .append(std::to_string(points[i].second));
    Extend(points[i].first, points[i].second);
  }
  body_.append("\" ").append(style).append("/>\n");
}

// The size grows by an estimate, as no font is measured here: 10 characters from left 20 are
// reckoned to reach 90, and 4 pixels are added below the baseline.
void SvgCanvas::Text(std::int64_t left, std::int64_t baseline, std::u32string_view text,
                     std::string_view style, std::optional<std::size_t> underlined) {
  if (text.empty()) return;
  body_.append("<text");
  AppendAttribute(body_, "x", left);
  AppendAttribute(body_, "y", baseline);
  body_.append(" ").append(style).append(">");
  // The text is split before it is escaped, because the index counts characters of the text and
  // not of its markup. An index at or past the end leaves the whole text without an underline.
  if (underlined && *underlined < text.size()) {
    AppendXmlText(body_, text.substr(0, *underlined));
    body_.append("<tspan text-decoration=\"underline\">");
    AppendXmlText(body_, text.substr(*underlined, 1));
    body_.append("</tspan>");
    AppendXmlText(body_, text.substr(*underlined + 1));
  } else {
    AppendXmlText(body_, text);
  }
  body_.append("</text>\n");
  Extend(left + kTextCharacterWidth * static_cast<std::int64_t>(text.size()), baseline + 4);
}

void SvgCanvas::Image(std::int64_t left, std::int64_t top, std::int64_t width,
                      std::int64_t height, std::string_view media_type, std::string_view bytes) {
  body_.append("<image");
  AppendBox(body_, left, top, width, height);
  // The xlink prefix used here is declared on the svg element that Picture writes. Base64 digits
  // need no escaping inside the attribute.
  body_.append(" preserveAspectRatio=\"none\" xlink:href=\"data:").append(media_type).append(";base64,");
  AppendBase64(body_, bytes);
  body_.append("\"/>\n");
  Extend(left + width, top + height);
}

void SvgCanvas::BeginClip(std::int64_t left, std::int64_t top, std::int64_t width,
                          std::int64_t height) {
  std::string id(1, 'c');
  // The counter only grows and is not taken back by EndClip, so that ids stay unique in the
  // document; the depth of clips_ would give two neighbouring clips the same id.
  id.append(std::to_string(++clips_made_));
  body_.append("<clipPath id=\"").append(id).append("\"><rect");
  AppendBox(body_, left, top, width, height);
  body_.append("/></clipPath>\n<g clip-path=\"url(#").append(id).append(")\">\n");
  Clip clip{left + width, top + height};
  // A nested clip is cut to the one around it, so the last entry alone tells how far drawing can
  // show: a right edge of 100 inside a clip ending at 60 is kept as 60.
  if (!clips_.empty()) {
    clip.right = std::min(clip.right, clips_.back().right);
    clip.bottom = std::min(clip.bottom, clips_.back().bottom);
  }
  clips_.push_back(clip);
}

void SvgCanvas::EndClip() {
  // With no clip open nothing is written, which keeps a surplus call from closing a group.
  if (clips_.empty()) return;
  clips_.pop_back();
  body_.append("</g>\n");
}

// Grows the size to hold an edge, first cut to the innermost clip so that hidden parts do not
// enlarge the picture. The present size is the lower bound, so it never shrinks: at width 100 an
// edge of 50 changes nothing, and one of 30000 gives 20000. Both sides start at 1 and stop at
// kLargestSvgSide, which keeps the bounds of std::clamp in order.
void SvgCanvas::Extend(std::int64_t right, std::int64_t bottom) {
  if (!clips_.empty()) {
    right = std::min(right, clips_.back().right);
    bottom = std::min(bottom, clips_.back().bottom);
  }
  width_ = std::clamp(right, width_, kLargestSvgSide);
  height_ = std::clamp(bottom, height_, kLargestSvgSide);
}

std::string SvgCanvas::Picture() const {
  std::string picture = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  picture.append(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "version=\"1.1\"");
  // A margin of 8 is added to the right and bottom, here and in the viewBox alike, so that one
  // unit stays one pixel. A canvas with nothing drawn gives a picture of 9 by 9.
  AppendAttribute(picture, "width", width_ + 8);
  AppendAttribute(picture, "height", height_ + 8);
  picture.append(" viewBox=\"0 0 ")
      .append(std::to_string(width_ + 8))
      .append(" ")
      .append(std::to_string(height_ + 8))
      .append("\" font-family=\"").append(font_family_).append("\" font-size=\"11\">\n");
  picture.append(body_).append("</svg>\n");
  return picture;
}

}  // namespace lintark
