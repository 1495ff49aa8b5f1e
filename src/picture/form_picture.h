// A picture of a form as SVG: a wireframe in the spirit of the designer's view. The form's
// caption stands in a bar above its client area; each visual component is a rectangle at its
// place with its caption or text inside and its name and class as its title; an invisible
// component is dashed; the non-visual components are small labelled icons in a strip below.
// The picture of a change draws the new form so and marks on it what changed from the old:
// added components in green, deleted ones in translucent red at their old place, a moved or resized
// component's old outline in blue dashes, and the changed properties in notes beside the
// form, a line leading to each from its component.
#ifndef LINTARK_PICTURE_FORM_PICTURE_H_
#define LINTARK_PICTURE_FORM_PICTURE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page_table.h"
#include "changes/change_list.h"
#include "formtree/form_tree.h"

namespace lintark {

/// Where the client area's origin is in the picture.
inline constexpr std::int64_t kPictureClientLeft = 8;
inline constexpr std::int64_t kPictureClientTop = 30;
/// The height of the main menu's bar, between the caption bar and the client area of a form
/// whose Menu names its main menu.
inline constexpr std::int64_t kMenuBarHeight = 20;

/// The fills of the picture, as SVG colours.
inline constexpr std::string_view kClientAreaFill = "#f0f0f0";
inline constexpr std::string_view kComponentFill = "#ffffff";
inline constexpr std::string_view kAddedFill = "#b6e8b0";
/// The opacity of an added component's fill, drawn over its look.
inline constexpr std::string_view kAddedOpacity = "0.5";
inline constexpr std::string_view kDeletedFill = "#f4b8b8";
/// The opacity of a deleted component's fill, drawn over the new form.
inline constexpr std::string_view kDeletedOpacity = "0.6";
/// The strokes: a component's, an added one's, a deleted one's, an old outline's.
inline constexpr std::string_view kComponentStroke = "#505050";
inline constexpr std::string_view kAddedStroke = "#1e8a1e";
inline constexpr std::string_view kDeletedStroke = "#c02020";
inline constexpr std::string_view kOldOutlineStroke = "#2060d0";

/// The SVG picture of `form`. 8-bit text is read in the `code_page` table's code page (ASCII
/// alone without one).
std::string FormPicture(const FormTree& form, const CodePageTable* code_page);

/// The SVG picture of the change from `old_form` to `new_form`, whose change list is
/// `changes` (see ListChanges). A null form is one that does not exist; with no new form the
/// old one is drawn, all of it deleted.
std::string ChangePicture(const FormTree* old_form, const FormTree* new_form,
                          const std::vector<Change>& changes, const CodePageTable* code_page);

}  // namespace lintark

#endif  // LINTARK_PICTURE_FORM_PICTURE_H_
