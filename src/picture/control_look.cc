/*
 * Draws one form control onto an SVG canvas from its stored properties. DrawControl takes the kind
 * from the class name, works out the face colour with ColourForChildren and hands over to the
 * drawing code for that kind, which reads the properties it needs and puts a default in place of
 * those not stored. The drawers share small helpers for edges, baselines, cut text and stored
 * strings, and keep no state between calls. Clips nest on the canvas, so a drawer has to close
 * each clip it opens before it returns. Rectangle, font, code page and parent colour come from the
 * caller in a LookSetting.
 */
#include "picture/control_look.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "picture/control_kind.h"
#include "picture/stored_image.h"
#include "picture/transparent_bitmap.h"

namespace lintark {
namespace {

// The 3D edges are made of these three: light on one pair of sides and a shadow on the other reads
// as raised, the reverse as sunken.
constexpr std::string_view kLight = "#ffffff";
constexpr std::string_view kShadow = "#a0a0a0";
constexpr std::string_view kDarkShadow = "#696969";
constexpr std::string_view kFieldBorder = "#7a7a7a";
constexpr std::string_view kGridLine = "#d0d0d0";
constexpr std::string_view kMark = "#202020";
// Also the width of a combo box's arrow button, which ComboBox keeps free of text.
constexpr std::int64_t kScrollBarSide = 17;
// The side of a check box; a radio button's circle of radius 6 around the point 6 pixels in fills
// the same square, so both kinds place their captions alike.
constexpr std::int64_t kCheckSide = 13;
// The longest text drawn of one caption or line, in characters: beyond any component's width.
constexpr std::size_t kLongestText = 400;
// The most lines, items, columns or cells drawn of one control.
constexpr std::size_t kMostRows = 200;

std::string Fill(std::string_view colour) { return "fill=\"" + std::string(colour) + "\""; }

// The explicit fill="none" is needed because SVG fills shapes and open paths with black by
// default, which would cover what is drawn beneath an outline.
std::string Stroke(std::string_view colour) {
  return "fill=\"none\" stroke=\"" + std::string(colour) + "\"";
}

std::string FillAndStroke(std::string_view fill, std::string_view stroke) {
  return Fill(fill) + " stroke=\"" + std::string(stroke) + "\"";
}

// Right and Bottom are exclusive: they name the first pixel past the rectangle, so code that draws
// on the last pixel inside subtracts 1.
std::int64_t Right(const LayoutRect& r) { return r.left + r.width; }
std::int64_t Bottom(const LayoutRect& r) { return r.top + r.height; }

// A 3D edge: `top_left` along the top and left, `bottom_right` along the bottom and right,
// `inset` pixels inside the rectangle.
void Edge(SvgCanvas& canvas, const LayoutRect& r, std::int64_t inset, std::string_view top_left,
          std::string_view bottom_right) {
  // With a rectangle at 0, 0 of 75 by 25 and an inset of 1, the edge runs from 1, 1 to 73, 23.
  const std::int64_t left = r.left + inset, top = r.top + inset;
  const std::int64_t right = Right(r) - 1 - inset, bottom = Bottom(r) - 1 - inset;
  // Too small a rectangle, or too deep an inset, leaves no room for two opposite sides, so nothing
  // is drawn instead of a crossed-over edge.
  if (right <= left || bottom <= top) return;
  canvas.Path({{left, bottom}, {left, top}, {right, top}}, Stroke(top_left));
  // Drawn second, so the two corners that both paths touch, top right and bottom left, take the
  // bottom-right colour.
  canvas.Path({{right, top}, {right, bottom}, {left, bottom}}, Stroke(bottom_right));
}

// Two nested edges, the outer with the darker shadow, give a push button its two-pixel relief.
void Raised(SvgCanvas& canvas, const LayoutRect& r) {
  Edge(canvas, r, 0, kLight, kDarkShadow);
  Edge(canvas, r, 1, kLight, kShadow);
}

// The baseline of one line of `font` centred in a band from `top` of `height`.
std::int64_t CentredBaseline(std::int64_t top, std::int64_t height, const ControlFont& font) {
  // Seven tenths of the font height stand for the part of the line above the baseline. A band of
  // height 25 from 0 with a font height of 11 gives (25 + 7) / 2 = 16.
  return top + (height + font.height * 7 / 10) / 2;
}

std::int64_t LineHeight(const ControlFont& font) { return std::max<std::int64_t>(1, font.height * 13 / 11); }

std::string TextStyle(const ControlFont& font, std::string_view anchor = {}) {
  // The first character of FontAttributes is dropped, so that string must not be empty: substr(1)
  // throws on an empty one. An anchor is added only when given, since SVG starts text at its x by
  // default.
  std::string style = FontAttributes(font).substr(1);
  if (!anchor.empty()) style.append(" text-anchor=\"").append(anchor).append("\"");
  return style;
}

// `text` cut to what its narrowest characters could show in `width` pixels: what a clip
// hides need not be written.
std::u32string Fit(std::u32string_view text, std::int64_t width, const ControlFont& font) {
  // Counts a quarter of the font height as the narrowest character and adds 2 to spare: a width of
  // 110 at font height 11 allows 42 characters. A negative width counts as 0, which also keeps the
  // cast to size_t below from wrapping. The font height is a divisor and must not be 0.
  const std::int64_t most = std::max<std::int64_t>(0, width) * 4 / font.height + 2;
  return Shortened(text, std::min<std::size_t>(kLongestText, static_cast<std::size_t>(most)));
}

// The width serves to cut the text, not to place or clip it; the caller opens a clip and chooses
// the x that suits the anchor.
void Caption(SvgCanvas& canvas, std::int64_t left, std::int64_t baseline, const ShownCaption& caption,
             const ControlFont& font, std::int64_t width, std::string_view anchor = {}) {
  canvas.Text(left, baseline, Fit(caption.text, width, font), TextStyle(font, anchor),
              caption.accelerator);
}

// The default applies only where WordProperty gives nothing. A stored word other than exactly
// "True" counts as false, even if the default is true.
bool IsTrue(const Object& object, std::string_view name, bool by_default) {
  const auto word = WordProperty(object, name);
  return word ? *word == "True" : by_default;
}

std::string Word(const Object& object, std::string_view name, std::string_view by_default) {
  return WordProperty(object, name).value_or(std::string(by_default));
}

// The colour of the control's face: its Color, its parent's where it takes that, else `own`.
std::string FaceColour(const Object& object, const LookSetting& setting, std::string_view own,
                       bool parent_by_default) {
  // The parent's colour is tested first, so a control that takes it ignores a Color of its own.
  if (TakesParentColour(object, parent_by_default)) return setting.parent_colour;
  return StoredColour(object).value_or(std::string(own));
}

// The characters of a string value, or of nothing.
std::u32string StringOf(const Value& value, const CodePageTable* code_page) {
  // A value that is not a string becomes an empty string rather than an error, so a list keeps its
  // length and its indexes when one element cannot be read.
  return StringCharacters(value, code_page).value_or(std::u32string{});
}

std::u32string StringProperty(const Object& object, std::string_view name,
                              const CodePageTable* code_page) {
  const Property* property = FindProperty(object, name);
  return property == nullptr ? std::u32string{} : StringOf(property->value, code_page);
}

// The words of `text` in lines no wider than `width`.
std::vector<std::u32string> Wrapped(const std::u32string& text, std::int64_t width,
                                    const ControlFont& font) {
  // Greedy filling: each word joins the current line if the result still fits, otherwise it begins
  // the next. A word wider than the width is not split and stands alone on its line. Spaces at the
  // start of a line vanish, while a run of spaces inside a line is kept, since the empty word
  // between two spaces still adds one.
  std::vector<std::u32string> lines;
  std::u32string line;
  std::size_t at = 0;
  while (at < text.size() && lines.size() < kMostRows) {
    std::size_t end = text.find_first_of(U" \n", at);
    if (end == std::u32string::npos) end = text.size();
    const std::u32string word = text.substr(at, end - at);
    std::u32string joined = line;
    if (!joined.empty()) joined.push_back(U' ');
    joined.append(word);
    // The test for an empty line lets an overlong first word through; without it an empty line
    // would be put out before that word.
    if (!line.empty() && TextWidth(joined, font) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
    // A line feed ends the line even when it is empty, so blank lines in the caption survive. The
    // text "ab\n\ncd" gives "ab", "" and "cd".
    if (end < text.size() && text[end] == U'\n') {
      lines.push_back(line);
      line.clear();
    }
    // Steps over the separator itself. When the word ran to the end of the text this passes the
    // size and ends the loop.
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void TextLines(SvgCanvas& canvas, const LayoutRect& r, const std::vector<std::u32string>& lines,
               const ControlFont& font) {
  // Baselines start one font height below a 2-pixel margin: at top 0 and font height 11 they fall
  // at 13, 26, 39 and so on.
  std::int64_t baseline = r.top + 2 + font.height;
  canvas.BeginClip(r.left + 1, r.top + 1, r.width - 2, r.height - 2);
  for (std::size_t i = 0; i < lines.size() && i < kMostRows; ++i, baseline += LineHeight(font)) {
    // Stops at the first line whose top lies below the control, since that and later ones would be
    // clipped away. It leaves the loop and does not return, so the clip is still closed.
    if (baseline - font.height > Bottom(r)) break;
    canvas.Text(r.left + 3, baseline, Fit(lines[i], r.width, font), TextStyle(font));
  }
  canvas.EndClip();
}

// Draws the empty tracks alone, without thumbs or arrows. With both bars each is shortened by the
// other's thickness, which leaves the corner between them free: for a height of 89 the vertical
// one is 89 - 4 - 17 = 68 high. Words other than the three tested here draw nothing.
void ScrollBars(SvgCanvas& canvas, const LayoutRect& r, std::string_view bars) {
  const bool vertical = bars == "ssVertical" || bars == "ssBoth";
  const bool horizontal = bars == "ssHorizontal" || bars == "ssBoth";
  if (vertical) {
    canvas.Rectangle(Right(r) - 2 - kScrollBarSide, r.top + 2, kScrollBarSide,
                     r.height - 4 - (horizontal ? kScrollBarSide : 0), FillAndStroke("#f0f0f0", "#dcdcdc"));
  }
  if (horizontal) {
    canvas.Rectangle(r.left + 2, Bottom(r) - 2 - kScrollBarSide,
                     r.width - 4 - (vertical ? kScrollBarSide : 0), kScrollBarSide,
                     FillAndStroke("#f0f0f0", "#dcdcdc"));
  }
}

// The box shared by edits, memos, lists, combo boxes and grids. It has to come before their
// contents, as later shapes in an SVG cover earlier ones.
void Field(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  canvas.Rectangle(setting.rect.left, setting.rect.top, setting.rect.width, setting.rect.height,
                   FillAndStroke(FaceColour(object, setting, kWindowColour, false), kFieldBorder));
}

// Draws an image; a bitmap, where `transparent`, with its lower-left pixel's colour
// transparent, as a glyph or a transparent image is drawn.
void DrawImage(SvgCanvas& canvas, const StoredImage& image, const LayoutRect& place,
               bool transparent) {
  if (transparent && image.media_type == "image/bmp") {
    // Where no PNG can be made from the bitmap, control passes to the plain call below and the
    // image is drawn opaque.
    if (const std::optional<std::string> png = TransparentPng(image.bytes)) {
      canvas.Image(place.left, place.top, place.width, place.height, "image/png", *png);
      return;
    }
  }
  canvas.Image(place.left, place.top, place.width, place.height, image.media_type, image.bytes);
}

// A glyph bitmap may hold several pictures of equal width side by side, one for each button state.
// The whole strip is placed at `left` and the clip lets just the first picture through: a strip 32
// wide with 2 glyphs shows its left 16 pixels.
void DrawGlyph(SvgCanvas& canvas, const StoredImage& image, std::int64_t left, std::int64_t top,
               std::int64_t glyphs) {
  const std::int64_t width = image.width / std::max<std::int64_t>(1, glyphs);
  canvas.BeginClip(left, top, width, image.height);
  DrawImage(canvas, image, {left, top, image.width, image.height}, true);
  canvas.EndClip();
}

// A bit button of a standard kind shows the kind's caption where the form stores none: the
// designer leaves a caption out that is the kind's own.
ShownCaption ButtonCaption(const Object& object, const CodePageTable* code_page) {
  static constexpr std::pair<std::string_view, std::u32string_view> kKindCaptions[] = {
      {"bkOK", U"OK"},         {"bkCancel", U"Cancel"}, {"bkHelp", U"&Help"},
      {"bkYes", U"&Yes"},      {"bkNo", U"&No"},        {"bkClose", U"&Close"},
      {"bkAbort", U"Abort"},   {"bkRetry", U"&Retry"},  {"bkIgnore", U"&Ignore"},
      {"bkAll", U"&All"}};
  // The test is for a stored Caption, not for a non-empty one: a form that stores an empty caption
  // keeps the button bare. A kind not in the table goes on to ControlCaption.
  if (FindProperty(object, "Caption") == nullptr) {
    const std::string kind = Word(object, "Kind", "");
    for (const auto& [name, caption] : kKindCaptions) {
      if (kind == name) return CaptionWithAccelerator(caption);
    }
  }
  return ControlCaption(object, code_page);
}

void Button(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  const LayoutRect& r = setting.rect;
  const bool flat = IsTrue(object, "Flat", false);
  canvas.Rectangle(r.left, r.top, r.width, r.height,
                   FillAndStroke(kButtonFace, flat ? "none" : std::string(kButtonFace)));
  if (!flat) Raised(canvas, r);
  // Drawn after the raised edge so that the black outline of the default button lies on top of it.
  if (IsTrue(object, "Default", false)) {
    canvas.Rectangle(r.left, r.top, r.width, r.height, Stroke("#000000"));
  }
  const ShownCaption caption = ButtonCaption(object, setting.code_page);
  std::optional<StoredImage> glyph = StoredImageOf(object, "Glyph.Data");
  // The second place to look for a picture, tried only if Glyph.Data gives none.
  if (!glyph) glyph = StoredImageOf(object, "PngImage.Data");
  // The count of pictures is read for bitmaps only; another format is one whole picture. The clamp
  // to 1 to 4 also keeps the division below from meeting 0.
  const std::int64_t glyphs = glyph && glyph->media_type == "image/bmp"
                                  ? std::clamp<std::int64_t>(IntegerProperty(object, "NumGlyphs").value_or(1), 1, 4)
                                  : 1;
  const std::int64_t glyph_width = glyph ? glyph->width / glyphs : 0;
  const std::int64_t text_width = TextWidth(caption.text, setting.font);
  const std::int64_t spacing = glyph && !caption.text.empty() ? 4 : 0;
  // Glyph, gap and text are centred as one group. On a button 75 wide at 0, a 16-pixel glyph, the
  // 4-pixel gap and 25 pixels of text start at (75 - 45) / 2 = 15, and the caption follows at 35.
  // The gap is dropped when either part is missing.
  const std::int64_t start = r.left + (r.width - glyph_width - spacing - text_width) / 2;
  canvas.BeginClip(r.left + 1, r.top + 1, r.width - 2, r.height - 2);
  if (glyph) DrawGlyph(canvas, *glyph, start, r.top + (r.height - glyph->height) / 2, glyphs);
  Caption(canvas, start + glyph_width + spacing, CentredBaseline(r.top, r.height, setting.font),
          caption, setting.font, r.width);
  canvas.EndClip();
}

void Edit(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  Field(canvas, object, setting);
  std::u32string text = StringProperty(object, "Text", setting.code_page);
  const Property* password = FindProperty(object, "PasswordChar");
  // "#0" is the character that means no masking. Otherwise each character becomes one dot, at most
  // kLongestText of them, so the drawing carries the length of the text and not the text itself.
  if (password != nullptr && password->value.Text() != "#0" && !text.empty()) {
    text.assign(std::min(text.size(), kLongestText), U'\u25CF');
  }
  canvas.BeginClip(setting.rect.left + 1, setting.rect.top + 1, setting.rect.width - 2,
                   setting.rect.height - 2);
  canvas.Text(setting.rect.left + 4, CentredBaseline(setting.rect.top, setting.rect.height, setting.font),
              Fit(text, setting.rect.width, setting.font), TextStyle(setting.font));
  canvas.EndClip();
}

// Serves memos and list boxes, which differ in the property that holds their lines. The scroll
// bars come last so that they cover text running beneath them.
void Lines(SvgCanvas& canvas, const Object& object, const LookSetting& setting,
           std::string_view list) {
  Field(canvas, object, setting);
  TextLines(canvas, setting.rect, StringList(object, list, setting.code_page), setting.font);
  ScrollBars(canvas, setting.rect, Word(object, "ScrollBars", "ssNone"));
}

void ComboBox(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  Field(canvas, object, setting);
  const LayoutRect& r = setting.rect;
  std::u32string text = StringProperty(object, "Text", setting.code_page);
  const std::vector<std::u32string> items = StringList(object, "Items.Strings", setting.code_page);
  const std::int64_t index = IntegerProperty(object, "ItemIndex").value_or(-1);
  // With no Text of its own the box shows the chosen item. The sign is tested before the cast, as
  // -1 would turn into a huge unsigned index; an index past the items read leaves the box empty.
  if (text.empty() && index >= 0 && static_cast<std::size_t>(index) < items.size()) {
    text = items[static_cast<std::size_t>(index)];
  }
  // The clip ends before the arrow button, so a long text cannot run under it.
  canvas.BeginClip(r.left + 1, r.top + 1, r.width - 2 - kScrollBarSide, r.height - 2);
  canvas.Text(r.left + 4, CentredBaseline(r.top, r.height, setting.font), Fit(text, r.width, setting.font),
              TextStyle(setting.font));
  canvas.EndClip();
  const std::int64_t arrow_left = Right(r) - 1 - kScrollBarSide;
  canvas.Rectangle(arrow_left, r.top + 1, kScrollBarSide, r.height - 2, FillAndStroke("#e5e5e5", "#e5e5e5"));
  // The middle of the button, from which the chevron reaches 4 pixels to each side and 2 up and
  // down.
  const std::int64_t x = arrow_left + kScrollBarSide / 2, y = r.top + r.height / 2;
  canvas.Path({{x - 4, y - 2}, {x, y + 2}, {x + 4, y - 2}}, Stroke(kMark) + " stroke-width=\"1.5\"");
}

void Label(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  const LayoutRect& r = setting.rect;
  // A label normally lets its parent show through. It gets a background of its own only if it
  // neither takes the parent's colour nor is transparent, and stores a colour.
  if (!TakesParentColour(object, true) && !IsTrue(object, "Transparent", false)) {
    if (const auto colour = StoredColour(object)) {
      canvas.Rectangle(r.left, r.top, r.width, r.height, Fill(*colour));
    }
  }
  const ShownCaption caption = ControlCaption(object, setting.code_page);
  const std::string alignment = Word(object, "Alignment", "taLeftJustify");
  const std::string_view anchor = alignment == "taCenter"         ? "middle"
                                  : alignment == "taRightJustify" ? "end"
                                                                  : "start";
  // Has to agree with the anchor above: the x is the left end, the middle or the right end of the
  // text according to the same alignment.
  const std::int64_t x = alignment == "taCenter"         ? r.left + r.width / 2
                         : alignment == "taRightJustify" ? Right(r)
                                                         : r.left;
  const bool wrap = IsTrue(object, "WordWrap", false);
  // An auto-sized label grows with its text, so the text is cut only where AutoSize is off;
  // another font than the designer's may take a little more room.
  const bool auto_size = !wrap && IsTrue(object, "AutoSize", true);
  if (auto_size) {
    // Room for text that comes out wider than the stored size: a label 60 wide gets a clip of 98.
    // For centred and right-aligned text the clip also starts half a width further left, as such
    // text grows that way.
    canvas.BeginClip(alignment == "taLeftJustify" ? r.left : r.left - r.width / 2, r.top,
                     r.width * 3 / 2 + 8, r.height + setting.font.height / 2);
  } else {
    canvas.BeginClip(r.left, r.top, r.width, r.height);
  }
  if (wrap) {
    std::int64_t baseline = r.top + setting.font.height;
    // Lines hang from the top of the label, each placed by the same x and anchor, so every line is
    // aligned by itself.
    for (const std::u32string& line : Wrapped(caption.text, r.width, setting.font)) {
      canvas.Text(x, baseline, Fit(line, r.width, setting.font), TextStyle(setting.font, anchor));
      baseline += LineHeight(setting.font);
      if (baseline - setting.font.height > Bottom(r)) break;
    }
  } else {
    const std::string layout = Word(object, "Layout", "tlTop");
    // At the bottom a quarter of the font height is left under the baseline for letters such as
    // "g" and "p".
    const std::int64_t baseline = layout == "tlCenter" ? CentredBaseline(r.top, r.height, setting.font)
                                  : layout == "tlBottom" ? Bottom(r) - setting.font.height / 4
                                                         : r.top + setting.font.height;
    // The cut uses the same widened width as the clip, or an auto-sized label could lose
    // characters that the clip would show. "start" is passed on as no anchor because it is the SVG
    // default.
    Caption(canvas, x, baseline, caption, setting.font, auto_size ? r.width * 3 / 2 + 8 : r.width, anchor == "start" ? "" : anchor);
  }
  canvas.EndClip();
}

// The offsets are meant for a box kCheckSide wide: the stroke goes down from 3, 6 to 5, 9 and up
// to 10, 3.
void CheckMark(SvgCanvas& canvas, std::int64_t left, std::int64_t top) {
  canvas.Path({{left + 3, top + 6}, {left + 5, top + 9}, {left + 10, top + 3}},
              Stroke(kMark) + " stroke-width=\"2\"");
}

// A check box or radio button, its box or circle where `Alignment` puts it, its caption beside.
void Choice(SvgCanvas& canvas, const Object& object, const LookSetting& setting, bool radio) {
  const LayoutRect& r = setting.rect;
  // Alignment says where the caption stands relative to the box, so taLeftJustify moves the box to
  // the right edge, and the default taRightJustify leaves it on the left.
  const bool box_right = Word(object, "Alignment", "taRightJustify") == "taLeftJustify";
  const std::int64_t box_left = box_right ? Right(r) - kCheckSide : r.left;
  const std::int64_t box_top = r.top + (r.height - kCheckSide) / 2;
  const std::string state = Word(object, "State", "");
  // Either property can mark the control as checked. State also knows a third value, cbGrayed,
  // which draws the mark on a grey box.
  const bool checked = IsTrue(object, "Checked", false) || state == "cbChecked";
  if (radio) {
    canvas.Circle(box_left + 6, box_top + 6, 6, FillAndStroke(kWindowColour, "#333333"));
    if (checked) canvas.Circle(box_left + 6, box_top + 6, 3, Fill(kMark));
  } else {
    canvas.Rectangle(box_left, box_top, kCheckSide, kCheckSide,
                     FillAndStroke(state == "cbGrayed" ? "#c0c0c0" : kWindowColour, "#333333"));
    if (checked || state == "cbGrayed") CheckMark(canvas, box_left, box_top);
  }
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  // With the box on the left the caption starts 4 pixels after it: for a control at 0 that is 17.
  Caption(canvas, box_right ? r.left : r.left + kCheckSide + 4,
          CentredBaseline(r.top, r.height, setting.font), ControlCaption(object, setting.code_page),
          setting.font, r.width);
  canvas.EndClip();
}

// A group box's frame and its caption on the frame's top edge; returns where its inside begins.
std::int64_t GroupFrame(SvgCanvas& canvas, const Object& object, const LookSetting& setting,
                        const std::string& colour) {
  const LayoutRect& r = setting.rect;
  // Filled only for a colour of its own; otherwise nothing is painted and what lies beneath stays
  // visible.
  if (StoredColour(object) && !TakesParentColour(object, true)) {
    canvas.Rectangle(r.left, r.top, r.width, r.height, Fill(colour));
  }
  // The frame starts half a font height down, so that its top line passes behind the middle of the
  // caption.
  const std::int64_t frame_top = r.top + setting.font.height / 2;
  // An etched frame: a shadow line and a light one beside it.
  const std::int64_t frame_height = r.height - (frame_top - r.top) - 2;
  canvas.Rectangle(r.left + 1, frame_top + 1, r.width - 2, frame_height, Stroke(kLight));
  // The shadow is drawn after the light rectangle, which sits one pixel further right and down. At
  // a height of 105 and a font height of 11 the shadow spans 5 to 103 and the light 6 to 104.
  canvas.Rectangle(r.left, frame_top, r.width - 2, frame_height, Stroke(kShadow));
  const ShownCaption caption = ControlCaption(object, setting.code_page);
  if (!caption.text.empty()) {
    const std::int64_t width = std::min(TextWidth(caption.text, setting.font) + 4, r.width - 10);
    // A patch in the face colour wipes out the frame behind the caption, so it must come after the
    // frame and before the text. Its width stops short of the right corner for a long caption.
    canvas.Rectangle(r.left + 6, r.top, width, setting.font.height + 1, Fill(colour));
    canvas.BeginClip(r.left, r.top, r.width, r.height);
    Caption(canvas, r.left + 8, r.top + setting.font.height, caption, setting.font, r.width);
    canvas.EndClip();
  }
  // Just below the caption line: 15 for a box at 0 with a font height of 11. RadioGroup lays out
  // its buttons from here.
  return r.top + setting.font.height + 4;
}

void RadioGroup(SvgCanvas& canvas, const Object& object, const LookSetting& setting,
                const std::string& colour) {
  const LayoutRect& r = setting.rect;
  const std::int64_t inside = GroupFrame(canvas, object, setting, colour);
  const std::vector<std::u32string> items = StringList(object, "Items.Strings", setting.code_page);
  // The frame is already complete here. Going on without items would give 0 rows and a division by
  // zero in the row height.
  if (items.empty()) return;
  const std::int64_t columns = std::clamp<std::int64_t>(IntegerProperty(object, "Columns").value_or(1), 1, 16);
  const auto count = static_cast<std::int64_t>(std::min(items.size(), kMostRows));
  // Rounded up, so that a last column may be partly filled: 5 items in 2 columns need 3 rows.
  const std::int64_t rows = (count + columns - 1) / columns;
  // The height below the caption, less 4 pixels at the bottom, is shared evenly. At least 1 is
  // kept so that a low box still has rows to place.
  const std::int64_t row_height = std::max<std::int64_t>(1, (Bottom(r) - 4 - inside) / rows);
  const std::int64_t column_width = (r.width - 16) / columns;
  const std::int64_t checked = IntegerProperty(object, "ItemIndex").value_or(-1);
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  for (std::int64_t i = 0; i < count; ++i) {
    // Items run down each column before the next begins. With 3 rows, item 4 lands in column 4 / 3
    // = 1 and row 4 % 3 = 1, counted from 0.
    const std::int64_t left = r.left + 8 + (i / rows) * column_width;
    const std::int64_t top = inside + (i % rows) * row_height;
    const std::int64_t y = top + row_height / 2;
    canvas.Circle(left + 6, y, 6, FillAndStroke(kWindowColour, "#333333"));
    if (i == checked) canvas.Circle(left + 6, y, 3, Fill(kMark));
    Caption(canvas, left + kCheckSide + 4, CentredBaseline(top, row_height, setting.font),
            CaptionWithAccelerator(items[static_cast<std::size_t>(i)]), setting.font, column_width);
  }
  canvas.EndClip();
}

// Swapping the two colours turns a raised ring into a sunken one. Any other word draws nothing;
// for bvSpace, Panel still moves its inset on, so the width stays as an empty band.
void Bevel(SvgCanvas& canvas, std::string_view bevel, const LayoutRect& r, std::int64_t inset) {
  if (bevel == "bvRaised") Edge(canvas, r, inset, kLight, kShadow);
  if (bevel == "bvLowered") Edge(canvas, r, inset, kShadow, kLight);
  if (bevel == "bvSpace") return;
}

void Panel(SvgCanvas& canvas, const Object& object, const LookSetting& setting,
           const std::string& colour) {
  const LayoutRect& r = setting.rect;
  canvas.Rectangle(r.left, r.top, r.width, r.height, Fill(colour));
  const std::int64_t width = std::clamp<std::int64_t>(IntegerProperty(object, "BevelWidth").value_or(1), 1, 8);
  const std::string outer = Word(object, "BevelOuter", "bvRaised");
  const std::string inner = Word(object, "BevelInner", "bvNone");
  // Counts the pixels already used from the border inwards. With a single border and a BevelWidth
  // of 2 the outer bevel takes insets 1 and 2, and the inner one 3 and 4.
  std::int64_t inset = 0;
  if (Word(object, "BorderStyle", "bsNone") == "bsSingle") {
    canvas.Rectangle(r.left, r.top, r.width - 1, r.height - 1, Stroke("#000000"));
    inset = 1;
  }
  for (std::int64_t i = 0; i < width && outer != "bvNone"; ++i) Bevel(canvas, outer, r, inset + i);
  inset += outer == "bvNone" ? 0 : width;
  for (std::int64_t i = 0; i < width && inner != "bvNone"; ++i) Bevel(canvas, inner, r, inset + i);
  // Returns before the clip is opened, so nothing is left to close.
  if (!IsTrue(object, "ShowCaption", true)) return;
  const std::string alignment = Word(object, "Alignment", "taCenter");
  const std::string_view anchor = alignment == "taLeftJustify"    ? ""
                                  : alignment == "taRightJustify" ? "end"
                                                                  : "middle";
  const std::int64_t x = alignment == "taLeftJustify"    ? r.left + 4
                         : alignment == "taRightJustify" ? Right(r) - 4
                                                         : r.left + r.width / 2;
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  Caption(canvas, x, CentredBaseline(r.top, r.height, setting.font),
          ControlCaption(object, setting.code_page), setting.font, r.width, anchor);
  canvas.EndClip();
}

void BevelShape(SvgCanvas& canvas, const Object& object, const LayoutRect& r) {
  const bool raised = Word(object, "Style", "bsLowered") == "bsRaised";
  // A lowered line is a shadow with light beside it, below or to the right; a raised one has the
  // two exchanged. The shapes below only decide where this pair of colours goes.
  const std::string_view first = raised ? kLight : kShadow;
  const std::string_view second = raised ? kShadow : kLight;
  const std::string shape = Word(object, "Shape", "bsBox");
  const std::int64_t right = Right(r) - 1, bottom = Bottom(r) - 1;
  if (shape == "bsBox") {
    Edge(canvas, r, 0, first, second);
  } else if (shape == "bsFrame") {
    // Two outlines one pixel apart look like a groove or a ridge, unlike bsBox, where the whole
    // inside seems raised or sunken.
    canvas.Rectangle(r.left, r.top, r.width - 2, r.height - 2, Stroke(first));
    canvas.Rectangle(r.left + 1, r.top + 1, r.width - 2, r.height - 2, Stroke(second));
  } else if (shape == "bsTopLine") {
    canvas.Line(r.left, r.top, right, r.top, "stroke=\"" + std::string(first) + "\"");
    canvas.Line(r.left, r.top + 1, right, r.top + 1, "stroke=\"" + std::string(second) + "\"");
  } else if (shape == "bsBottomLine") {
    canvas.Line(r.left, bottom - 1, right, bottom - 1, "stroke=\"" + std::string(first) + "\"");
    canvas.Line(r.left, bottom, right, bottom, "stroke=\"" + std::string(second) + "\"");
  } else if (shape == "bsLeftLine") {
    canvas.Line(r.left, r.top, r.left, bottom, "stroke=\"" + std::string(first) + "\"");
    canvas.Line(r.left + 1, r.top, r.left + 1, bottom, "stroke=\"" + std::string(second) + "\"");
  } else if (shape == "bsRightLine") {
    canvas.Line(right - 1, r.top, right - 1, bottom, "stroke=\"" + std::string(first) + "\"");
    canvas.Line(right, r.top, right, bottom, "stroke=\"" + std::string(second) + "\"");
  }
}

void StatusBar(SvgCanvas& canvas, const Object& object, const LookSetting& setting,
               const std::string& colour) {
  const LayoutRect& r = setting.rect;
  canvas.Rectangle(r.left, r.top, r.width, r.height, Fill(colour));
  canvas.Line(r.left, r.top, Right(r), r.top, "stroke=\"#d7d7d7\"");
  const std::int64_t baseline = CentredBaseline(r.top, r.height, setting.font);
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  // Without a usable collection of panels, or with SimplePanel set, the bar is one field that
  // shows SimpleText.
  const Property* panels = FindProperty(object, "Panels");
  if (IsTrue(object, "SimplePanel", false) || panels == nullptr ||
      panels->value.kind != Value::Kind::kCollection) {
    canvas.Text(r.left + 4, baseline, Fit(StringProperty(object, "SimpleText", setting.code_page), r.width, setting.font),
                TextStyle(setting.font));
  } else {
    std::int64_t left = r.left;
    for (std::size_t i = 0; i < panels->value.items().size() && i < kMostRows && left < Right(r); ++i) {
      const CollectionItem& item = panels->value.items()[i];
      // A temporary object lets the ordinary property functions, with their defaults and
      // conversions, read a collection item.
      Object panel;  // the item's properties, read as an object's
      panel.properties = item.properties;
      const bool last = i + 1 == panels->value.items().size();
      // The last panel takes whatever is left, whatever Width it stores. In a bar 300 wide, panels
      // of 100, of no stored width and a last one cover 0 to 100, 100 to 150 and 150 to 300.
      const std::int64_t width = last ? Right(r) - left
                                      : std::clamp<std::int64_t>(IntegerProperty(panel, "Width").value_or(50), 0, r.width);
      canvas.Rectangle(left + 1, r.top + 2, width - 2, r.height - 3, Stroke("#d7d7d7"));
      canvas.Text(left + 4, baseline, Fit(StringProperty(panel, "Text", setting.code_page), width, setting.font),
                  TextStyle(setting.font));
      left += width;
    }
  }
  canvas.EndClip();
}

void ToolButton(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  const LayoutRect& r = setting.rect;
  const std::string style = Word(object, "Style", "tbsButton");
  if (style == "tbsSeparator" || style == "tbsDivider") {
    const std::int64_t x = r.left + r.width / 2;
    canvas.Line(x, r.top + 3, x, Bottom(r) - 3, "stroke=\"#c0c0c0\"");
    return;
  }
  const ShownCaption caption = ControlCaption(object, setting.code_page);
  // A button of the default width of 23 falls under the limit of 30 and so gets the mark even if
  // it has a caption.
  if (caption.text.empty() || r.width < 30) {
    // The tool bar's image list holds its picture: a mark stands for it.
    canvas.Rectangle(r.left + r.width / 2 - 6, r.top + r.height / 2 - 6, 12, 12,
                     FillAndStroke("#c8d4e4", "#8090a8"));
    return;
  }
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  Caption(canvas, r.left + r.width / 2, CentredBaseline(r.top, r.height, setting.font), caption,
          setting.font, r.width, "middle");
  canvas.EndClip();
}

// A bar filled in proportion to Position between Min and Max.
double Proportion(const Object& object, std::int64_t maximum_by_default) {
  const std::int64_t minimum = IntegerProperty(object, "Min").value_or(0);
  const std::int64_t maximum = IntegerProperty(object, "Max").value_or(maximum_by_default);
  // A missing Position counts as the minimum and so gives 0, an empty bar.
  const std::int64_t position = IntegerProperty(object, "Position").value_or(minimum);
  // An empty or reversed range has no proportion; this also keeps the divisor below above 0.
  if (maximum <= minimum) return 0;
  // Between 0 and 10 a Position of 3 gives 0.3, and 15 is held at 1, so the callers never draw
  // past the end of their bar.
  return std::clamp(static_cast<double>(position - minimum) / static_cast<double>(maximum - minimum), 0.0, 1.0);
}

void ProgressBar(SvgCanvas& canvas, const Object& object, const LayoutRect& r) {
  canvas.Rectangle(r.left, r.top, r.width, r.height, FillAndStroke("#e6e6e6", "#bcbcbc"));
  // The 100 stands in for a Max that is not stored; a track bar passes 10 instead.
  const double part = Proportion(object, 100);
  if (Word(object, "Orientation", "pbHorizontal") == "pbVertical") {
    const auto height = static_cast<std::int64_t>(part * static_cast<double>(r.height - 2));
    // A vertical bar grows upwards, so its top is found from the bottom edge by the filled height.
    canvas.Rectangle(r.left + 1, Bottom(r) - 1 - height, r.width - 2, height, Fill("#06b025"));
  } else {
    // The fill stays inside the one-pixel border: at a width of 150 and a Position of 40 it is 0.4
    // * 148, cut to 59 pixels.
    canvas.Rectangle(r.left + 1, r.top + 1, static_cast<std::int64_t>(part * static_cast<double>(r.width - 2)),
                     r.height - 2, Fill("#06b025"));
  }
}

void TrackBar(SvgCanvas& canvas, const Object& object, const LayoutRect& r) {
  const double part = Proportion(object, 10);
  if (Word(object, "Orientation", "trHorizontal") == "trVertical") {
    const std::int64_t x = r.left + r.width / 2;
    canvas.Rectangle(x - 2, r.top + 8, 4, r.height - 16, FillAndStroke("#e7eaea", "#d6d6d6"));
    // Unlike a vertical progress bar, the thumb is at the top for the minimum and moves down as
    // Position grows.
    const auto y = r.top + 8 + static_cast<std::int64_t>(part * static_cast<double>(r.height - 16));
    canvas.Rectangle(x - 10, y - 5, 21, 11, FillAndStroke("#007ad9", "#007ad9"));
    return;
  }
  // The groove lies in the upper part of a tall control: a height of 45 gives 14, not 22.
  const std::int64_t y = r.top + std::min<std::int64_t>(r.height / 2, 14);
  canvas.Rectangle(r.left + 8, y - 2, r.width - 16, 4, FillAndStroke("#e7eaea", "#d6d6d6"));
  // The thumb travels between margins of 8 pixels, so its 11-pixel width stays inside at both
  // ends. At a width of 150, three tenths of the way is 8 + 40 = 48.
  const auto x = r.left + 8 + static_cast<std::int64_t>(part * static_cast<double>(r.width - 16));
  canvas.Rectangle(x - 5, y - 10, 11, 21, FillAndStroke("#007ad9", "#007ad9"));
}

void PageControl(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  const LayoutRect& r = setting.rect;
  // A copy, because the loop below may add tabs while the setting is const.
  std::vector<PageTab> tabs = setting.tabs;
  if (tabs.empty()) {  // a tab control's tabs are its Tabs
    const std::int64_t index = IntegerProperty(object, "TabIndex").value_or(0);
    const std::vector<std::u32string> captions = StringList(object, "Tabs.Strings", setting.code_page);
    for (std::size_t i = 0; i < captions.size() && i < kMostRows; ++i) {
      tabs.push_back({captions[i], static_cast<std::int64_t>(i) == index});
    }
  }
  // The body starts 2 pixels above the end of the strip; without tabs there is no strip and it
  // takes the whole height.
  const std::int64_t body_top = tabs.empty() ? r.top : r.top + kTabStripHeight - 2;
  canvas.Rectangle(r.left, body_top, r.width - 1, Bottom(r) - body_top - 1, FillAndStroke(kButtonFace, "#adadad"));
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  std::int64_t left = r.left + 2;
  for (const PageTab& tab : tabs) {
    if (left >= Right(r)) break;
    const ShownCaption caption = CaptionWithAccelerator(tab.caption);
    // The text width plus 6 pixels on each side; the caption is drawn 6 in from the left to match.
    const std::int64_t width = TextWidth(caption.text, setting.font) + 12;
    const std::int64_t top = tab.active ? r.top : r.top + 2;
    // The active tab is 2 pixels taller, 2 wider on each side and 1 deeper than the others, so it
    // overlaps its left neighbour and the body's top border.
    canvas.Rectangle(tab.active ? left - 2 : left, top, tab.active ? width + 4 : width,
                     body_top - top + (tab.active ? 1 : 0),
                     FillAndStroke(tab.active ? kLight : "#e8e8e8", "#adadad"));
    // A white line over the body's border makes the active tab and the page look like one sheet.
    // It has to follow both rectangles.
    if (tab.active) canvas.Line(left - 1, body_top, left + width + 2, body_top, "stroke=\"#ffffff\"");
    Caption(canvas, left + 6, CentredBaseline(top, body_top - top, setting.font), caption, setting.font, width);
    // The extra 2 matches the active tab's wider right side: with `left` at 50 and a width of 40
    // it covers 48 to 92, and the next tab starts at 92.
    left += width + (tab.active ? 2 : 0);
  }
  canvas.EndClip();
}

void Picture(SvgCanvas& canvas, const Object& object, const LayoutRect& r) {
  const std::optional<StoredImage> image = StoredImageOf(object, "Picture.Data");
  if (!image) {  // an image without a picture shows its outline in the designer
    canvas.Rectangle(r.left, r.top, r.width, r.height, Stroke("#808080") + " stroke-dasharray=\"2 2\"");
    return;
  }
  std::int64_t width = image->width, height = image->height;
  const bool stretch = IsTrue(object, "Stretch", false);
  const bool proportional = IsTrue(object, "Proportional", false);
  // Stretch alone fills the rectangle and may distort the picture. With Proportional the ratio is
  // kept: a picture too large is shrunk, and a smaller one is enlarged only if Stretch is set too.
  // With neither, it keeps its own size and is clipped.
  if (stretch && !proportional) {
    width = r.width, height = r.height;
  } else if (proportional && (stretch || width > r.width || height > r.height)) {
    // The smaller of the two ratios makes both sides fit: 200 by 100 in a square of 100 gives 0.5
    // and so 100 by 50.
    const double scale = std::min(static_cast<double>(r.width) / static_cast<double>(width),
                                  static_cast<double>(r.height) / static_cast<double>(height));
    width = static_cast<std::int64_t>(static_cast<double>(width) * scale);
    height = static_cast<std::int64_t>(static_cast<double>(height) * scale);
  }
  const bool centre = IsTrue(object, "Center", false);
  // For a picture larger than the control the difference is negative, so it starts outside and the
  // clip shows its middle.
  const std::int64_t left = centre ? r.left + (r.width - width) / 2 : r.left;
  const std::int64_t top = centre ? r.top + (r.height - height) / 2 : r.top;
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  DrawImage(canvas, *image, {left, top, width, height}, IsTrue(object, "Transparent", false));
  canvas.EndClip();
}

struct GridColumn {
  std::u32string title;
  std::int64_t width = 64;
};

// The columns a grid stores: its Columns collection, or the column objects below it.
std::vector<GridColumn> GridColumns(const Object& grid, const CodePageTable* code_page) {
  std::vector<GridColumn> columns;
  if (const Property* collection = FindProperty(grid, "Columns");
      collection != nullptr && collection->value.kind == Value::Kind::kCollection) {
    for (const CollectionItem& item : collection->value.items()) {
      if (columns.size() >= kMostRows) break;
      Object column;
      column.properties = item.properties;
      // A column without a stored Visible is shown, since a missing word does not equal "False".
      if (WordProperty(column, "Visible") == "False") continue;
      std::u32string title = StringProperty(column, "Title.Caption", code_page);
      if (title.empty()) title = StringProperty(column, "FieldName", code_page);
      columns.push_back({title, std::clamp<std::int64_t>(IntegerProperty(column, "Width").value_or(64), 0, 4000)});
    }
    // A stored collection settles the matter even if it yields no columns; the child objects are
    // not searched then.
    return columns;
  }
  // Depth first through the views and bands below the grid, in form order.
  std::vector<const Object*> pending;
  // The vector serves as a stack, so children are pushed last to first and come off in form order.
  // The pointers lead into the grid's own tree, which must not change during the walk.
  for (auto child = grid.children.rbegin(); child != grid.children.rend(); ++child) pending.push_back(&*child);
  while (!pending.empty() && columns.size() < kMostRows) {
    const Object& object = *pending.back();
    pending.pop_back();
    if (object.class_name.ends_with("Column")) {
      if (WordProperty(object, "Visible") == "False") continue;
      std::u32string title = StringProperty(object, "Caption", code_page);
      if (title.empty()) title = StringProperty(object, "DataBinding.FieldName", code_page);
      if (title.empty()) title = StringProperty(object, "FieldName", code_page);
      // The last resort is the component's own name, so that a header is seldom blank.
      if (title.empty()) title = ByteCharacters(object.name, code_page);
      columns.push_back({title, std::clamp<std::int64_t>(IntegerProperty(object, "Width").value_or(64), 0, 4000)});
      // A column is a leaf of the walk: its own children are not looked at.
      continue;
    }
    // Pushed on top of the siblings still waiting, so all that lies below this object is handled
    // before them.
    for (auto child = object.children.rbegin(); child != object.children.rend(); ++child) pending.push_back(&*child);
  }
  return columns;
}

void Grid(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  const LayoutRect& r = setting.rect;
  Field(canvas, object, setting);
  std::vector<GridColumn> columns = GridColumns(object, setting.code_page);
  // Decides the default row height: with a font height of 11 a data grid gets 13 + 6 = 19, another
  // grid 24.
  const bool data_grid = object.class_name.find("DB") != std::string::npos || !columns.empty();
  const std::int64_t row_height =
      std::clamp<std::int64_t>(IntegerProperty(object, "DefaultRowHeight").value_or(data_grid ? LineHeight(setting.font) + 6 : 24), 4, 400);
  std::int64_t fixed_left = 0;
  if (columns.empty()) {
    // A grid that stores no columns gets blank ones of equal width, 5 unless ColCount says
    // otherwise. The clamp holds a negative count at 0 before the cast to size_t.
    const std::int64_t count = std::clamp<std::int64_t>(IntegerProperty(object, "ColCount").value_or(5), 0, static_cast<std::int64_t>(kMostRows));
    const std::int64_t width = std::clamp<std::int64_t>(IntegerProperty(object, "DefaultColWidth").value_or(64), 4, 4000);
    columns.assign(static_cast<std::size_t>(count), GridColumn{{}, width});
    if (const Property* widths = FindProperty(object, "ColWidths");
        widths != nullptr && widths->value.kind == Value::Kind::kList) {
      for (std::size_t i = 0; i < widths->value.elements().size() && i < columns.size(); ++i) {
        // The list element is put into a temporary object under a made-up name so that
        // IntegerProperty can convert it. Columns past the end of the list keep the default width.
        Object cell;
        cell.properties.push_back({"W", widths->value.elements()[i], {}, 0});
        columns[i].width = std::clamp<std::int64_t>(IntegerProperty(cell, "W").value_or(64), 0, 4000);
      }
    }
  } else if (Word(object, "Options", "[dgIndicator]").find("dgIndicator") != std::string_view::npos &&
             object.class_name.ends_with("DBGrid")) {
    // The narrow strip to the left of the rows that marks the current record. Columns start after
    // it.
    fixed_left = 11;
  }
  canvas.BeginClip(r.left + 1, r.top + 1, r.width - 2, r.height - 2);
  const std::int64_t header_bottom = r.top + 1 + row_height;
  canvas.Rectangle(r.left + 1, r.top + 1, r.width - 2, row_height, FillAndStroke(kButtonFace, kGridLine));
  if (fixed_left > 0) {
    canvas.Rectangle(r.left + 1, header_bottom, fixed_left, r.height - row_height - 2, FillAndStroke(kButtonFace, kGridLine));
  }
  std::int64_t x = r.left + 1 + fixed_left;
  for (const GridColumn& column : columns) {
    // The first column beyond the right edge ends the loop; x then also tells the row lines below
    // how far the grid reaches.
    if (x >= Right(r)) break;
    canvas.Line(x + column.width, r.top + 1, x + column.width, Bottom(r), "stroke=\"" + std::string(kGridLine) + "\"");
    // A clip within the grid's clip, so that a long title does not run into the next column.
    canvas.BeginClip(x, r.top + 1, column.width, row_height);
    canvas.Text(x + 3, CentredBaseline(r.top + 1, row_height, setting.font), Fit(column.title, column.width, setting.font),
                TextStyle(setting.font));
    canvas.EndClip();
    // One more than the width, to pass the line drawn at the column's right side.
    x += column.width + 1;
  }
  // With a top of 0 and rows of 19 the header ends at 20 and the lines fall at 39, 59, 79. The
  // lower limit of 4 on the row height ensures that y advances.
  for (std::int64_t y = header_bottom + row_height; y < Bottom(r); y += row_height + 1) {
    canvas.Line(r.left + 1, y, std::min(x, Right(r)), y, "stroke=\"" + std::string(kGridLine) + "\"");
  }
  canvas.EndClip();
}

void Plain(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  const LayoutRect& r = setting.rect;
  canvas.Rectangle(r.left, r.top, r.width, r.height,
                   FillAndStroke(StoredColour(object).value_or("#ffffff"), "#505050"));
  // Too low for a readable caption; the box alone is drawn.
  if (r.height < 10) return;
  canvas.BeginClip(r.left, r.top, r.width, r.height);
  // The caption stays near the top of a tall box: from a height of 20 upwards its baseline is 14
  // below the top.
  Caption(canvas, r.left + 3, r.top + std::min<std::int64_t>(r.height, 20) / 2 + 4,
          ControlCaption(object, setting.code_page), setting.font, r.width);
  canvas.EndClip();
}

}  // namespace

std::vector<std::u32string> StringList(const Object& object, std::string_view name,
                                       const CodePageTable* code_page) {
  std::vector<std::u32string> lines;
  const Property* property = FindProperty(object, name);
  // A missing property and one that is not a list both give an empty result, so callers need no
  // test of their own.
  if (property == nullptr || property->value.kind != Value::Kind::kList) return lines;
  for (const Value& element : property->value.elements()) {
    if (lines.size() >= kMostRows) break;
    // An element that is not a string still adds an empty line, so that ItemIndex goes on pointing
    // at the right item.
    lines.push_back(StringOf(element, code_page));
  }
  return lines;
}

ShownCaption ControlCaption(const Object& object, const CodePageTable* code_page) {
  if (const Property* caption = FindProperty(object, "Caption")) {
    // A Caption that holds no string is passed over in favour of Text. Text is returned as it
    // stands, without looking for an accelerator.
    if (auto characters = StringCharacters(caption->value, code_page)) {
      return CaptionWithAccelerator(*characters);
    }
  }
  return {StringProperty(object, "Text", code_page), std::nullopt};
}

std::string FormColour(const Object& root) {
  return StoredColour(root).value_or(std::string(kButtonFace));
}

// DrawControl uses the same result as the control's own face, so what children inherit matches
// what is painted. Groups follow their parent unless told otherwise; panels and bars do so only if
// told, and fall back to the button face.
std::string ColourForChildren(const Object& object, const std::string& parent_colour) {
  switch (KindOfClass(object.class_name)) {
    case ControlKind::kGroupBox:
    case ControlKind::kRadioGroup:
      return TakesParentColour(object, true) ? parent_colour
                                             : StoredColour(object).value_or(parent_colour);
    case ControlKind::kPanel:
    case ControlKind::kStatusBar:
    case ControlKind::kToolBar:
    case ControlKind::kTabSheet:
      return TakesParentColour(object, false)
                 ? parent_colour
                 : StoredColour(object).value_or(std::string(kButtonFace));
    // The same colour and default as Plain paints with.
    case ControlKind::kPlain: return StoredColour(object).value_or("#ffffff");
    // The remaining kinds pass on the colour of their own parent.
    default: return parent_colour;
  }
}

void DrawControl(SvgCanvas& canvas, const Object& object, const LookSetting& setting) {
  // The drawers work from the full rectangle, so a partly hidden control keeps its proportions and
  // is cut by this outer clip. Comparing first saves a clip for controls shown whole.
  const bool clipped = setting.shown != setting.rect;
  if (clipped) {
    canvas.BeginClip(setting.shown.left, setting.shown.top, setting.shown.width,
                     setting.shown.height);
  }
  const std::string colour = ColourForChildren(object, setting.parent_colour);
  // There is no default case: a kind added to ControlKind draws nothing until it has a case here.
  switch (KindOfClass(object.class_name)) {
    case ControlKind::kButton: Button(canvas, object, setting); break;
    case ControlKind::kEdit: Edit(canvas, object, setting); break;
    case ControlKind::kMemo: Lines(canvas, object, setting, "Lines.Strings"); break;
    case ControlKind::kListBox: Lines(canvas, object, setting, "Items.Strings"); break;
    case ControlKind::kComboBox: ComboBox(canvas, object, setting); break;
    case ControlKind::kLabel: Label(canvas, object, setting); break;
    case ControlKind::kCheckBox: Choice(canvas, object, setting, false); break;
    case ControlKind::kRadioButton: Choice(canvas, object, setting, true); break;
    case ControlKind::kGroupBox: GroupFrame(canvas, object, setting, colour); break;
    case ControlKind::kRadioGroup: RadioGroup(canvas, object, setting, colour); break;
    case ControlKind::kPanel: Panel(canvas, object, setting, colour); break;
    case ControlKind::kBevel: BevelShape(canvas, object, setting.rect); break;
    case ControlKind::kStatusBar: StatusBar(canvas, object, setting, colour); break;
    case ControlKind::kToolBar:
    case ControlKind::kTabSheet:
      canvas.Rectangle(setting.rect.left, setting.rect.top, setting.rect.width,
                       setting.rect.height, Fill(colour));
      break;
    case ControlKind::kToolButton: ToolButton(canvas, object, setting); break;
    case ControlKind::kProgressBar: ProgressBar(canvas, object, setting.rect); break;
    case ControlKind::kTrackBar: TrackBar(canvas, object, setting.rect); break;
    case ControlKind::kPageControl: PageControl(canvas, object, setting); break;
    case ControlKind::kImage: Picture(canvas, object, setting.rect); break;
    case ControlKind::kGrid: Grid(canvas, object, setting); break;
    case ControlKind::kPlain: Plain(canvas, object, setting); break;
  }
  if (clipped) canvas.EndClip();
}

}  // namespace lintark
