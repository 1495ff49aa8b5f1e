// The looks of the standard controls, drawn from what the form stores and nothing else: a
// button's raised face with its caption and glyph, an edit box's white field, a check box's
// box and check, a group box's frame with its caption on the edge, a panel's bevels, a status
// bar's panels, a grid's header, an image's picture, and so on for each kind of
// picture/control_kind.h; a class of no kind is a plain box with its caption.
#ifndef LINTARK_PICTURE_CONTROL_LOOK_H_
#define LINTARK_PICTURE_CONTROL_LOOK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page_table.h"
#include "picture/control_style.h"
#include "picture/form_layout.h"
#include "formtree/form_tree.h"
#include "picture/picture_text.h"
#include "picture/svg_canvas.h"

namespace lintark {

/// A tab of a page control's tab strip.
struct PageTab {
  std::u32string caption;
  bool active = false;
};

/// What a control is drawn with besides its own properties.
struct LookSetting {
  /// Where it is, in the picture's coordinates, and the part of it that is shown.
  LayoutRect rect;
  LayoutRect shown;
  ControlFont font;
  /// The colour it stands on, which a control that takes its parent's colour has.
  std::string parent_colour;
  /// A page control's tabs.
  std::vector<PageTab> tabs;
  const CodePageTable* code_page = nullptr;
};

/// Draws `object` as its kind looks.
void DrawControl(SvgCanvas& canvas, const Object& object, const LookSetting& setting);

/// The colour that `object`, standing on `parent_colour`, gives the children that take their
/// parent's.
std::string ColourForChildren(const Object& object, const std::string& parent_colour);

/// The colour of the form's client area, as the form stores it (clBtnFace by default).
std::string FormColour(const Object& root);

/// The texts of a string list property, as "Lines.Strings" or "Items.Strings".
std::vector<std::u32string> StringList(const Object& object, std::string_view name,
                                       const CodePageTable* code_page);

/// The Caption (else the Text) of `object`, as the control shows it.
ShownCaption ControlCaption(const Object& object, const CodePageTable* code_page);

}  // namespace lintark

#endif  // LINTARK_PICTURE_CONTROL_LOOK_H_
