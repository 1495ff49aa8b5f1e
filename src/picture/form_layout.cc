#include "picture/form_layout.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "picture/control_kind.h"

namespace lintark {
namespace {

// Marks a page, while it waits to be laid out, as the hidden page it is itself.
constexpr std::int32_t kThisPage = -2;

enum class Alignment { kNone, kTop, kBottom, kLeft, kRight, kClient };

struct ChildPlace {
  LayoutRect rect;
  bool visual = true;
  /// A page of a page control, and one that it does not show.
  bool page = false;
  bool hidden_page = false;
};

std::int64_t Clamp(std::int64_t value) {
  return std::clamp(value, -kLayoutCoordinateLimit, kLayoutCoordinateLimit);
}

std::int64_t StoredSize(const Object& object, std::string_view name) {
  return std::max<std::int64_t>(0, IntegerProperty(object, name).value_or(0));
}

bool IsInheritedOrInline(const Object& object) { return object.heading != HeadingKind::kObject; }

// An inherited or inline component that stores where it is, not its size.
bool IsPlacedInherited(const Object& object) {
  return IsInheritedOrInline(object) &&
         (FindProperty(object, "Left") != nullptr || FindProperty(object, "Top") != nullptr);
}

std::int64_t Size(const Object& object, std::string_view name);

// How far the children reach along one axis that store their size there, or whose ancestor
// holds it.
std::int64_t ChildrenExtent(const Object& object, std::string_view start, std::string_view size) {
  std::int64_t extent = 0;
  for (const Object& child : object.children) {
    std::optional<std::int64_t> length = IntegerProperty(child, size);
    if (!length && IsInheritedOrInline(child)) length = Size(child, size);
    if (!length) continue;
    extent = std::max(extent, Clamp(IntegerProperty(child, start).value_or(0) + *length));
  }
  return extent;
}

// The width or height of a component: as stored; for an inherited or inline one that does not
// store it (its ancestor does), what its children reach, else the size its kind has new.
std::int64_t Size(const Object& object, std::string_view name) {
  const ControlKind kind_of_class = KindOfClass(object.class_name);
  if (FindProperty(object, name) != nullptr ||
      (!IsInheritedOrInline(object) && kind_of_class != ControlKind::kToolButton)) {
    return StoredSize(object, name);
  }
  const bool width = name == "Width";
  const std::int64_t children =
      width ? ChildrenExtent(object, "Left", "Width") : ChildrenExtent(object, "Top", "Height");
  const DefaultSize kind = DefaultSizeOf(kind_of_class);
  return std::max(children, width ? kind.width : kind.height);
}

// A tool bar's class aligns it to the top and a status bar's to the bottom, so the form stores
// their Align only where it is another.
Alignment AlignmentOf(const Object& object) {
  const std::optional<std::string> word = WordProperty(object, "Align");
  if (!word) {
    // One that a cool bar or control bar holds as a band, away from the left edge, is not.
    if (IntegerProperty(object, "Left").value_or(0) != 0) return Alignment::kNone;
    const ControlKind kind = KindOfClass(object.class_name);
    return kind == ControlKind::kToolBar     ? Alignment::kTop
           : kind == ControlKind::kStatusBar ? Alignment::kBottom
                                             : Alignment::kNone;
  }
  if (*word == "alTop") return Alignment::kTop;
  if (*word == "alBottom") return Alignment::kBottom;
  if (*word == "alLeft") return Alignment::kLeft;
  if (*word == "alRight") return Alignment::kRight;
  if (*word == "alClient") return Alignment::kClient;
  return Alignment::kNone;
}

// A size of its own: a stored Width, Height or Align; a tool button's, which its tool bar gives
// it; an inherited or inline control's placed by its Left or Top, which its ancestor gives it
// and Size makes up from its kind.
bool HasOwnSize(const Object& object) {
  if (FindProperty(object, "Width") != nullptr || FindProperty(object, "Height") != nullptr ||
      AlignmentOf(object) != Alignment::kNone) {
    return true;
  }
  const ControlKind kind = KindOfClass(object.class_name);
  if (kind == ControlKind::kToolButton) return true;
  const DefaultSize size = DefaultSizeOf(kind);
  return IsPlacedInherited(object) && size.width > 0 && size.height > 0;
}

// An inherited or inline child without a size of its own is visual when it holds one that is:
// its ancestor gives it the size. Each level is asked once, so a chain of them takes time that
// grows with its length only.
bool HoldsVisualChild(const Object& object) {
  return std::any_of(object.children.begin(), object.children.end(), [](const Object& child) {
    return HasOwnSize(child) || (IsInheritedOrInline(child) && HoldsVisualChild(child));
  });
}

bool HasSize(const Object& object) {
  return HasOwnSize(object) || (IsPlacedInherited(object) && HoldsVisualChild(object));
}

// The index among its children of the page a page control or notebook shows: the one its
// ActivePage names (a notebook names it by its caption), else the one at its PageIndex, else
// its first page; nullopt without a page.
std::optional<std::size_t> ActivePageOf(const Object& control,
                                        const std::set<std::string_view>& pages) {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < control.children.size(); ++i) {
    if (pages.contains(control.children[i].class_name)) indexes.push_back(i);
  }
  if (indexes.empty()) return std::nullopt;
  if (const Property* active = FindProperty(control, "ActivePage")) {
    for (std::size_t i : indexes) {
      const Object& page = control.children[i];
      const Property* caption = FindProperty(page, "Caption");
      if ((!page.name.empty() && active->value.Text() == page.name) ||
          (caption != nullptr && SameValue(caption->value, active->value))) {
        return i;
      }
    }
  }
  const std::int64_t index = IntegerProperty(control, "PageIndex").value_or(0);
  return index >= 0 && static_cast<std::size_t>(index) < indexes.size()
             ? indexes[static_cast<std::size_t>(index)]
             : indexes.front();
}

// The space a parent's aligned children have not taken yet, in the parent's coordinates.
struct FreeSpace {
  std::int64_t left, top, right, bottom;
  std::int64_t Width() const { return std::max<std::int64_t>(0, right - left); }
  std::int64_t Height() const { return std::max<std::int64_t>(0, bottom - top); }
};

LayoutRect Aligned(const Object& child, Alignment alignment, FreeSpace& space) {
  const std::int64_t width = Size(child, "Width");
  const std::int64_t height = Size(child, "Height");
  LayoutRect rect;
  switch (alignment) {
    case Alignment::kTop:
      rect = {space.left, space.top, space.Width(), height};
      space.top = Clamp(space.top + height);
      break;
    case Alignment::kBottom:
      rect = {space.left, space.bottom - height, space.Width(), height};
      space.bottom = Clamp(space.bottom - height);
      break;
    case Alignment::kLeft:
      rect = {space.left, space.top, width, space.Height()};
      space.left = Clamp(space.left + width);
      break;
    case Alignment::kRight:
      rect = {space.right - width, space.top, width, space.Height()};
      space.right = Clamp(space.right - width);
      break;
    case Alignment::kClient:
      rect = {space.left, space.top, space.Width(), space.Height()};
      break;
    case Alignment::kNone:
      rect = {IntegerProperty(child, "Left").value_or(0), IntegerProperty(child, "Top").value_or(0),
              width, height};
      break;
  }
  return rect;
}

// True when a child without an Align lies along the `side` of what is left as an aligned child
// does: a tool bar or a status bar whose class aligns it, so the form does not store it.
bool FillsSide(const Object& child, Alignment side, const FreeSpace& space) {
  const auto left = IntegerProperty(child, "Left");
  const auto top = IntegerProperty(child, "Top");
  const auto width = IntegerProperty(child, "Width");
  const auto height = IntegerProperty(child, "Height");
  if (!left || !top || !width || !height || *width <= 0 || *height <= 0) return false;
  const bool full_width = *left == space.left && *width == space.Width();
  const bool full_height = *top == space.top && *height == space.Height();
  switch (side) {
    case Alignment::kTop: return full_width && *top == space.top && !full_height;
    case Alignment::kBottom: return full_width && *top + *height == space.bottom && !full_height;
    case Alignment::kLeft: return full_height && *left == space.left && !full_width;
    case Alignment::kRight: return full_height && *left + *width == space.right && !full_width;
    default: return false;
  }
}

// Where each child of a visual parent of `size` goes, in the parent's coordinates.
std::vector<ChildPlace> PlaceChildren(const Object& parent, std::int64_t width,
                                      std::int64_t height) {
  std::vector<ChildPlace> places(parent.children.size());
  std::vector<Alignment> alignments(parent.children.size());
  // The classes of the pages here: children without a size that hold visual ones. An empty
  // page is one of them too.
  std::set<std::string_view> page_classes;
  for (const Object& child : parent.children) {
    if (!HasSize(child) && HoldsVisualChild(child)) page_classes.insert(child.class_name);
  }
  // A page control's pages lie below its tab strip, within its border; it shows one of them.
  const bool tabbed = KindOfClass(parent.class_name) == ControlKind::kPageControl;
  // Without a tab shown, the pages lie within the border alone.
  const bool tab_shown = std::any_of(parent.children.begin(), parent.children.end(), [&](const Object& child) {
    return page_classes.contains(child.class_name) && WordProperty(child, "TabVisible") != "False";
  });
  const std::int64_t page_top = tab_shown ? kTabStripHeight : kPageBorder;
  const LayoutRect page = tabbed ? LayoutRect{kPageBorder, page_top,
                                              std::max<std::int64_t>(0, width - 2 * kPageBorder),
                                              std::max<std::int64_t>(0, height - page_top - kPageBorder)}
                                 : LayoutRect{0, 0, width, height};
  // A page control, or any parent of more than one page, shows one of them.
  const std::optional<std::size_t> active = ActivePageOf(parent, page_classes);
  const auto page_count = std::count_if(parent.children.begin(), parent.children.end(),
                                        [&](const Object& child) { return page_classes.contains(child.class_name); });
  for (std::size_t i = 0; i < parent.children.size(); ++i) {
    const Object& child = parent.children[i];
    alignments[i] = AlignmentOf(child);
    if (HasSize(child)) continue;
    if (page_classes.contains(child.class_name)) {
      places[i].rect = page;
      places[i].page = tabbed;
      places[i].hidden_page = (tabbed || page_count > 1) && active != i;
    } else {
      places[i] = {{IntegerProperty(child, "Left").value_or(0),
                    IntegerProperty(child, "Top").value_or(0), 0, 0},
                   false};
    }
    alignments[i] = Alignment::kNone;
  }
  FreeSpace space{0, 0, width, height};
  constexpr std::array kOrder = {Alignment::kTop, Alignment::kBottom, Alignment::kLeft,
                                 Alignment::kRight, Alignment::kClient, Alignment::kNone};
  for (Alignment pass : kOrder) {
    for (std::size_t i = 0; i < parent.children.size(); ++i) {
      const Object& child = parent.children[i];
      if (!HasSize(child)) continue;
      if (alignments[i] == Alignment::kNone && FillsSide(child, pass, space)) {
        alignments[i] = pass;
      }
      if (alignments[i] == pass) places[i].rect = Aligned(child, pass, space);
    }
  }
  return places;
}

LayoutRect Offset(const LayoutRect& rect, const LayoutRect& parent) {
  return {Clamp(parent.left + rect.left), Clamp(parent.top + rect.top), rect.width, rect.height};
}

LayoutRect Intersection(const LayoutRect& rect, const LayoutRect& clip) {
  const std::int64_t left = std::clamp(rect.left, clip.left, clip.left + clip.width);
  const std::int64_t top = std::clamp(rect.top, clip.top, clip.top + clip.height);
  const std::int64_t right = std::clamp(rect.left + rect.width, left, clip.left + clip.width);
  const std::int64_t bottom = std::clamp(rect.top + rect.height, top, clip.top + clip.height);
  return {left, top, right - left, bottom - top};
}

bool IsVisible(const Object& object) { return WordProperty(object, "Visible") != "False"; }

LayoutRect RootRect(const Object& root) {
  const auto width = IntegerProperty(root, "ClientWidth");
  const auto height = IntegerProperty(root, "ClientHeight");
  return {0, 0, std::max<std::int64_t>(0, width ? *width : Size(root, "Width")),
          std::max<std::int64_t>(0, height ? *height : Size(root, "Height"))};
}

// A grid draws what lies below it (its views and columns) as its own header.
bool LaysOutChildren(const PlacedComponent& component) {
  return component.visual && KindOfClass(component.object->class_name) != ControlKind::kGrid;
}

}  // namespace

const Property* FindProperty(const Object& object, std::string_view name) {
  for (const Property& property : object.properties) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

std::optional<std::int64_t> IntegerProperty(const Object& object, std::string_view name) {
  const Property* property = FindProperty(object, name);
  if (property == nullptr || property->value.kind != Value::Kind::kAtom) return std::nullopt;
  const std::string full_text = property->value.Text();
  std::string_view text = full_text;
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), kLayoutCoordinateLimit);
  }
  return negative ? -value : value;
}

std::optional<std::string> WordProperty(const Object& object, std::string_view name) {
  const Property* property = FindProperty(object, name);
  if (property == nullptr || property->value.kind != Value::Kind::kAtom) return std::nullopt;
  return property->value.Text();
}

std::vector<PlacedComponent> LayOutForm(const FormTree& form) {
  std::vector<PlacedComponent> layout;
  // Depth first without recursion, so that no nesting of parents can exhaust the stack.
  std::vector<PlacedComponent> pending;
  const LayoutRect root = RootRect(form.root);
  pending.push_back({&form.root, -1, 0, root, root, true, IsVisible(form.root)});
  while (!pending.empty()) {
    PlacedComponent next = pending.back();
    pending.pop_back();
    const auto index = static_cast<std::int32_t>(layout.size());
    if (next.hidden_page == kThisPage) next.hidden_page = index;
    layout.push_back(next);
    if (!LaysOutChildren(next)) continue;
    const Object& object = *next.object;
    const std::vector<ChildPlace> places =
        PlaceChildren(object, next.rect.width, next.rect.height);
    for (std::size_t i = object.children.size(); i-- > 0;) {
      const Object& child = object.children[i];
      const LayoutRect rect = Offset(places[i].rect, next.rect);
      const LayoutRect shown = places[i].visual ? Intersection(rect, next.shown) : rect;
      pending.push_back({&child, index, next.depth + 1, rect, shown, places[i].visual,
                         IsVisible(child),
                         places[i].hidden_page && next.hidden_page < 0 ? kThisPage
                                                                       : next.hidden_page,
                         places[i].page});
    }
  }
  return layout;
}

}  // namespace lintark
