// The layout of a form as the designer shows it: each visual component's rectangle in the
// coordinates of the root's client area, children offset by their parents, aligned
// components placed by their parent's alignment (top and bottom first, then left and right,
// then client, each in child order). A tool bar's and a status bar's classes align them to
// the top and the bottom (see picture/control_kind.h), which the form then does not store,
// and any component without an Align that lies along a side of what is left, its full width or
// height, counts as aligned there. A component with a size (Width or Height, or an Align) is
// visual; one without is non-visual, unless it holds visual children, as a page of a page
// control does, or is of the class of a sibling that does (an empty page): a page fills its
// parent. A page control holds its pages below its tab strip and shows its ActivePage (else
// the one at its PageIndex, else its first page), and so does any parent of several pages,
// the others hidden. An inherited or inline component takes the size its ancestor does not
// let it store from what its children reach, else from the size of its kind. What lies below
// a grid is its header, not laid out. The layout needs no class library: every class is
// placed by these properties and its kind alone. Coordinates are clamped, so any form lays
// out in space that grows with its size, and in time that grows with its size and the depth
// of its inherited components.
#ifndef LINTARK_PICTURE_FORM_LAYOUT_H_
#define LINTARK_PICTURE_FORM_LAYOUT_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

/// The farthest from the client area's origin that a read coordinate or size may reach.
inline constexpr std::int64_t kLayoutCoordinateLimit = 1'000'000;

struct LayoutRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const LayoutRect&) const = default;
};

/// One component of the layout.
struct PlacedComponent {
  const Object* object = nullptr;
  /// The index of the parent in the layout; -1 for the root.
  std::int32_t parent = -1;
  /// How deep it is: 0 for the root.
  std::int32_t depth = 0;
  /// Where it is, absolute; for a non-visual component, its Left and Top and no size.
  LayoutRect rect;
  /// The part of `rect` inside its parent's shown part, as the designer clips it: what is
  /// drawn. Of no size where nothing of it shows.
  LayoutRect shown;
  bool visual = true;
  /// False when the component's Visible is False.
  bool visible = true;
  /// The index of the page that its page control does not show, when it is that page or on
  /// it; -1 when it is shown.
  std::int32_t hidden_page = -1;
  /// True for a page of a page control.
  bool page = false;
};

/// The height of a page control's tab strip, and the border around its pages.
inline constexpr std::int64_t kTabStripHeight = 24;
inline constexpr std::int64_t kPageBorder = 4;

/// The components of `form` in form order, each parent before its children: the root (whose
/// rectangle is its client area at 0, 0, of ClientWidth and ClientHeight, else Width and
/// Height), every visual component under it and every non-visual one whose parent is
/// visual. What lies below a non-visual component or a grid is left out, as the designer shows it.
std::vector<PlacedComponent> LayOutForm(const FormTree& form);

/// The integer value of the object's property `name`, clamped to kLayoutCoordinateLimit;
/// nullopt when the object has no such property or it holds no integer.
std::optional<std::int64_t> IntegerProperty(const Object& object, std::string_view name);

/// The identifier or True/False of the object's property `name`, as the text writer writes
/// it; nullopt when it has none.
std::optional<std::string> WordProperty(const Object& object, std::string_view name);

/// The object's property `name`, or null.
const Property* FindProperty(const Object& object, std::string_view name);

}  // namespace lintark

#endif  // LINTARK_PICTURE_FORM_LAYOUT_H_
