// The colours and fonts of a form's components, from what the form stores: a colour by its
// name (clRed, or a system colour such as clBtnFace in its usual default value) or as a
// number $00BBGGRR, a font by Font.Color, Font.Style, Font.Size or Font.Height, each taken
// from the parent where the component does not store it.
#ifndef LINTARK_PICTURE_CONTROL_STYLE_H_
#define LINTARK_PICTURE_CONTROL_STYLE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formtree/form_tree.h"

namespace lintark {

/// The colour of the window's client area and of a button's face, clBtnFace.
inline constexpr std::string_view kButtonFace = "#f0f0f0";
/// The colour of an edit box's field, clWindow.
inline constexpr std::string_view kWindowColour = "#ffffff";

/// The SVG colour "#rrggbb" of a colour property's text: a colour name, a system colour's name
/// or number, a decimal or "$" hexadecimal number. Nullopt for clNone, clDefault and what is no
/// colour.
std::optional<std::string> ColourOf(std::string_view text);

/// The fonts the picture's texts are drawn in where the form names none: the designer's, else
/// a narrow sans-serif one of about their width.
inline constexpr std::string_view kPictureFontFamily =
    "Tahoma, 'Segoe UI', 'MS Sans Serif', Arial, 'DejaVu Sans Condensed', sans-serif";

/// The font a component's texts are drawn in.
struct ControlFont {
  /// Font.Name, when the form names one, of letters, digits, spaces and hyphens alone.
  std::string name;
  /// The height of its characters, in pixels.
  std::int64_t height = 11;
  std::string colour = "#000000";
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
};

/// The font of `object` within a parent whose font is `parent`: what the object stores of its
/// font, the rest as the parent has it (unless ParentFont is False, then the default font's).
ControlFont FontOf(const Object& object, const ControlFont& parent);

/// The SVG presentation attributes of text in `font`, as ` font-size="11" fill="#000000"`.
std::string FontAttributes(const ControlFont& font);

/// The width of `text` in `font`, reckoned from the widths of a sans-serif font's characters.
std::int64_t TextWidth(std::u32string_view text, const ControlFont& font);

/// The background colour of `object` as it stores it (Color), or its parent's where it stores
/// ParentColor = True or `parent_by_default` and no Color; nullopt where it names no colour, so
/// that its kind's own colour applies.
std::optional<std::string> StoredColour(const Object& object);
bool TakesParentColour(const Object& object, bool parent_by_default);

}  // namespace lintark

#endif  // LINTARK_PICTURE_CONTROL_STYLE_H_
