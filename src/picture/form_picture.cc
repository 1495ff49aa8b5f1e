#include "picture/form_picture.h"

#include <algorithm>
#include <map>
#include <set>

#include "changes/change_text.h"
#include "picture/form_layout.h"
#include "picture/picture_text.h"
#include "picture/svg_canvas.h"

namespace lintark {
namespace {

constexpr std::int64_t kTitleBarHeight = 22;
constexpr std::int64_t kStripGap = 16;
constexpr std::int64_t kIconSide = 24;
constexpr std::int64_t kIconSpacing = 96;
constexpr std::int64_t kIconRowHeight = 48;
constexpr std::int64_t kChangeLineHeight = 12;
constexpr std::size_t kLongestCaption = 64;
constexpr std::size_t kLongestTitle = 160;
constexpr std::size_t kLongestIconLabel = 13;
constexpr std::size_t kLongestChangeLine = 100;
constexpr std::size_t kMostChangeLines = 8;
// The notes stand in a column right of the client area, within the picture's largest side.
constexpr std::int64_t kNoteColumnGap = 24;
constexpr std::int64_t kWidestNote = 620;

constexpr std::string_view kChangeTextStyle = "fill=\"#1a3f8f\" font-size=\"10\"";
constexpr std::string_view kChangeNoteStyle =
    "fill=\"#fffbe0\" fill-opacity=\"0.9\" stroke=\"#1a3f8f\" stroke-width=\"0.5\"";
constexpr std::string_view kLeaderStyle = "stroke=\"#1a3f8f\" stroke-width=\"0.75\"";
constexpr std::string_view kCaptionStyle = "fill=\"#000000\"";

enum class Mark { kNone, kAdded, kDeleted };

std::string RectangleStyle(std::string_view fill, std::string_view stroke, bool dashed) {
  std::string style = "fill=\"" + std::string(fill) + "\" stroke=\"" + std::string(stroke) + "\"";
  if (dashed) style.append(" stroke-dasharray=\"4 3\"");
  return style;
}

std::string ComponentStyle(Mark mark, bool visible) {
  switch (mark) {
    case Mark::kAdded: return RectangleStyle(kAddedFill, kAddedStroke, !visible);
    // What is drawn over a deleted component's old place still shows through it.
    case Mark::kDeleted:
      return RectangleStyle(kDeletedFill, kDeletedStroke, true) + " fill-opacity=\"" +
             std::string(kDeletedOpacity) + "\"";
    case Mark::kNone: break;
  }
  return RectangleStyle(kComponentFill, kComponentStroke, !visible);
}

std::int64_t PictureLeft(const LayoutRect& rect) { return kPictureClientLeft + rect.left; }
std::int64_t PictureTop(const LayoutRect& rect) { return kPictureClientTop + rect.top; }

// How many characters of a text fit `width` pixels, up to `longest`.
std::size_t FittingCharacters(std::int64_t width, std::size_t longest) {
  const std::int64_t fitting = (width - 6) / kTextCharacterWidth;
  return fitting <= 0 ? 0 : std::min(longest, static_cast<std::size_t>(fitting));
}

// Draws components one by one: visual ones at their place, non-visual ones in the strip
// below the client area.
class PictureDrawer {
 public:
  PictureDrawer(const CodePageTable* code_page, std::int64_t client_width,
                std::int64_t client_height)
      : code_page_(code_page),
        strip_top_(kPictureClientTop + client_height + kStripGap),
        icons_a_row_(std::max<std::int64_t>(6, client_width / kIconSpacing)) {}

  void DrawRoot(const PlacedComponent& root, Mark mark) {
    const Object& object = *root.object;
    canvas_.BeginGroup(Title(object));
    canvas_.Rectangle(kPictureClientLeft, kPictureClientTop - kTitleBarHeight, root.rect.width,
                      kTitleBarHeight, RectangleStyle("#d4dcea", StrokeOf(mark), false));
    canvas_.Text(kPictureClientLeft + 4, kPictureClientTop - 7,
                 Shortened(Caption(object, false),
                           FittingCharacters(root.rect.width, kLongestCaption)),
                 kCaptionStyle);
    const std::string style = mark == Mark::kNone
                                  ? RectangleStyle(kClientAreaFill, kComponentStroke, !root.visible)
                                  : ComponentStyle(mark, root.visible);
    canvas_.Rectangle(kPictureClientLeft, kPictureClientTop, root.rect.width, root.rect.height,
                      style);
    canvas_.EndGroup();
  }

  /// Draws a component other than the root and returns where its change texts go.
  std::pair<std::int64_t, std::int64_t> Draw(const PlacedComponent& component, Mark mark) {
    return component.visual ? DrawVisual(component, mark) : DrawIcon(component, mark);
  }

  void DrawOldOutline(const LayoutRect& rect) {
    canvas_.Rectangle(PictureLeft(rect), PictureTop(rect), rect.width, rect.height,
                      "fill=\"none\" stroke=\"" + std::string(kOldOutlineStroke) +
                          "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"");
  }

  /// Keeps the change lines of the component whose right edge is at `at`, for DrawNotes.
  void AddNote(std::pair<std::int64_t, std::int64_t> at, const std::vector<std::u32string>& lines) {
    notes_.push_back({at, &lines});
  }

  /// Draws the notes kept, top to bottom in a column from `column_left`, each as high as its
  /// component or below the note before it, a line leading to it from its component.
  void DrawNotes(std::int64_t column_left) {
    std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) {
      return a.at.second < b.at.second;
    });
    std::int64_t free_top = kPictureClientTop;
    for (const Note& note : notes_) {
      const std::vector<std::u32string>& lines = *note.lines;
      const std::size_t shown =
          lines.size() > kMostChangeLines ? kMostChangeLines - 1 : lines.size();
      std::size_t longest = 0;
      for (std::size_t i = 0; i < shown; ++i) {
        longest = std::max(longest, std::min(lines[i].size(), kLongestChangeLine));
      }
      const auto rows = static_cast<std::int64_t>(shown + (shown < lines.size() ? 1 : 0));
      const std::int64_t top = std::max(note.at.second, free_top);
      const std::int64_t height = rows * kChangeLineHeight + 3;
      free_top = top + height + 3;
      canvas_.Line(note.at.first - 4, note.at.second + 6, column_left - 2, top + 7,
                   kLeaderStyle);
      canvas_.Rectangle(column_left - 2, top, static_cast<std::int64_t>(longest) * 6 + 4, height,
                        kChangeNoteStyle);
      std::int64_t baseline = top + 10;
      for (std::size_t i = 0; i < shown; ++i, baseline += kChangeLineHeight) {
        canvas_.Text(column_left, baseline, Shortened(lines[i], kLongestChangeLine),
                     kChangeTextStyle);
      }
      if (shown < lines.size()) {
        const std::string more = "\u2026 " + std::to_string(lines.size() - shown) + " more";
        canvas_.Text(column_left, baseline, ByteCharacters(more, nullptr), kChangeTextStyle);
      }
    }
  }

  /// Characters of the form's 8-bit text.
  std::u32string Characters(std::string_view bytes) const {
    return ByteCharacters(bytes, code_page_);
  }

  std::string Picture() const { return canvas_.Picture(); }

 private:
  static std::string_view StrokeOf(Mark mark) {
    return mark == Mark::kAdded     ? kAddedStroke
           : mark == Mark::kDeleted ? kDeletedStroke
                                    : kComponentStroke;
  }

  std::u32string Title(const Object& object) const {
    std::u32string title = Characters(object.name);
    title.append(U": ").append(Characters(object.class_name));
    if (WordProperty(object, "Visible") == "False") title.append(U" (invisible)");
    return Shortened(title, kLongestTitle);
  }

  // A control's caption marks its accelerator with "&"; a form's title does not.
  std::u32string Caption(const Object& object, bool accelerator = true) const {
    for (std::string_view name : {"Caption", "Text"}) {
      const Property* property = FindProperty(object, name);
      if (property == nullptr) continue;
      if (auto characters = StringCharacters(property->value, code_page_)) {
        return name == "Caption" && accelerator ? WithoutAccelerator(*characters) : *characters;
      }
    }
    return {};
  }

  std::pair<std::int64_t, std::int64_t> DrawVisual(const PlacedComponent& component, Mark mark) {
    const LayoutRect& rect = component.shown;
    const std::int64_t left = PictureLeft(rect);
    const std::int64_t top = PictureTop(rect);
    canvas_.BeginGroup(Title(*component.object));
    canvas_.Rectangle(left, top, rect.width, rect.height, ComponentStyle(mark, component.visible));
    if (rect.height >= 10) {
      const std::int64_t baseline = top + std::min<std::int64_t>(rect.height, 20) / 2 + 4;
      canvas_.Text(left + 3, baseline,
                   Shortened(Caption(*component.object),
                             FittingCharacters(rect.width, kLongestCaption)),
                   kCaptionStyle);
    }
    canvas_.EndGroup();
    return {left + rect.width + 4, top};
  }

  std::pair<std::int64_t, std::int64_t> DrawIcon(const PlacedComponent& component, Mark mark) {
    const std::int64_t column = icons_drawn_ % icons_a_row_;
    const std::int64_t row = icons_drawn_ / icons_a_row_;
    ++icons_drawn_;
    const std::int64_t left = kPictureClientLeft + column * kIconSpacing;
    const std::int64_t top = strip_top_ + row * kIconRowHeight;
    const std::int64_t icon_left = left + (kIconSpacing - kIconSide) / 2;
    const Object& object = *component.object;
    canvas_.BeginGroup(Title(object));
    canvas_.Rectangle(icon_left, top, kIconSide, kIconSide,
                      ComponentStyle(mark, component.visible));
    std::u32string short_class = Characters(object.class_name);
    if (short_class.size() > 1 && short_class[0] == U'T') short_class.erase(0, 1);
    canvas_.Text(icon_left + 3, top + 16, short_class.substr(0, 2), kCaptionStyle);
    const std::u32string label = Shortened(Characters(object.name), kLongestIconLabel);
    const auto label_width = static_cast<std::int64_t>(label.size()) * kTextCharacterWidth;
    canvas_.Text(left + std::max<std::int64_t>(0, (kIconSpacing - label_width) / 2),
                 top + kIconSide + 12, label, "font-size=\"10\"");
    canvas_.EndGroup();
    return {icon_left + kIconSide + 4, top};
  }

  const CodePageTable* code_page_;
  // A component's change lines, and where its right edge begins.
  struct Note {
    std::pair<std::int64_t, std::int64_t> at;
    const std::vector<std::u32string>* lines;
  };
  std::vector<Note> notes_;
  SvgCanvas canvas_;
  std::int64_t strip_top_;
  std::int64_t icons_a_row_;
  std::int64_t icons_drawn_ = 0;
};

bool ChangesGeometry(const Change& change) {
  static const std::set<std::string, std::less<>> kGeometry = {
      "Left", "Top", "Width", "Height", "Align", "ClientWidth", "ClientHeight", "Visible"};
  return change.kind == ChangeKind::kComponentMoved || kGeometry.contains(change.property);
}

// The line of a change without the component's path, which the picture shows by its place.
std::string ChangeWords(const Change& change) {
  std::string line = ChangeLine(change);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const std::string prefix = change.path + ": ";
  if (line.starts_with(prefix)) line.erase(0, prefix.size());
  return line;
}

// Marks each component of `layout` that is `object` in `marked`, or below one that is.
std::vector<bool> MarkedWithChildren(const std::vector<PlacedComponent>& layout,
                                     const std::set<const Object*>& marked) {
  std::vector<bool> marks(layout.size(), false);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    marks[i] = marked.contains(layout[i].object) ||
               (layout[i].parent >= 0 && marks[static_cast<std::size_t>(layout[i].parent)]);
  }
  return marks;
}

std::map<const Object*, std::size_t> IndexOf(const std::vector<PlacedComponent>& layout) {
  std::map<const Object*, std::size_t> index;
  for (std::size_t i = 0; i < layout.size(); ++i) index.emplace(layout[i].object, i);
  return index;
}

}  // namespace

std::string FormPicture(const FormTree& form, const CodePageTable* code_page) {
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  const LayoutRect& client = layout.front().rect;
  PictureDrawer drawer(code_page, client.width, client.height);
  drawer.DrawRoot(layout.front(), Mark::kNone);
  for (std::size_t i = 1; i < layout.size(); ++i) drawer.Draw(layout[i], Mark::kNone);
  return drawer.Picture();
}

std::string ChangePicture(const FormTree* old_form, const FormTree* new_form,
                          const std::vector<Change>& changes, const CodePageTable* code_page) {
  if (new_form == nullptr && old_form == nullptr) return FormPicture(FormTree{}, code_page);
  const std::vector<PlacedComponent> old_layout =
      old_form != nullptr ? LayOutForm(*old_form) : std::vector<PlacedComponent>{};
  const std::vector<PlacedComponent> new_layout =
      new_form != nullptr ? LayOutForm(*new_form) : std::vector<PlacedComponent>{};

  std::set<const Object*> added;
  std::set<const Object*> deleted;
  std::set<const Object*> reshaped;  // new objects whose place or size may have changed
  std::map<const Object*, const Object*> old_of_new;
  std::map<const Object*, std::vector<std::u32string>> lines;  // by the object shown
  for (const Change& change : changes) {
    if (change.kind == ChangeKind::kComponentAdded) {
      added.insert(change.new_object);
      continue;
    }
    if (change.kind == ChangeKind::kComponentDeleted) {
      deleted.insert(change.old_object);
      continue;
    }
    if (change.old_object != nullptr && change.new_object != nullptr) {
      old_of_new[change.new_object] = change.old_object;
      if (ChangesGeometry(change)) reshaped.insert(change.new_object);
    }
    const Object* shown = change.new_object != nullptr ? change.new_object : change.old_object;
    lines[shown].push_back(ByteCharacters(ChangeWords(change), code_page));
  }
  if (new_form == nullptr) {
    for (const PlacedComponent& component : old_layout) deleted.insert(component.object);
  }
  if (old_form == nullptr) {
    for (const PlacedComponent& component : new_layout) added.insert(component.object);
  }

  const std::vector<PlacedComponent>& base = new_form != nullptr ? new_layout : old_layout;
  const LayoutRect& client = base.front().rect;
  const std::int64_t strip_height =
      old_layout.empty() ? client.height
                         : std::max(client.height, old_layout.front().rect.height);
  PictureDrawer drawer(code_page, client.width, strip_height);
  std::vector<std::pair<std::int64_t, std::int64_t>> places(base.size());
  const std::vector<bool> base_marks =
      MarkedWithChildren(base, new_form != nullptr ? added : deleted);
  const Mark base_mark = new_form != nullptr ? Mark::kAdded : Mark::kDeleted;
  drawer.DrawRoot(base.front(), base_marks[0] ? base_mark : Mark::kNone);
  places[0] = {kPictureClientLeft + client.width + 4, kPictureClientTop};
  for (std::size_t i = 1; i < base.size(); ++i) {
    places[i] = drawer.Draw(base[i], base_marks[i] ? base_mark : Mark::kNone);
  }
  // The added components once more over everything drawn after them: a later sibling that
  // covers their place must not hide what the change added.
  if (new_form != nullptr && old_form != nullptr) {
    for (std::size_t i = 1; i < base.size(); ++i) {
      if (base_marks[i] && base[i].visual) drawer.Draw(base[i], Mark::kAdded);
    }
  }

  // The deleted components over the new form, at their old places.
  std::vector<std::pair<const Object*, std::pair<std::int64_t, std::int64_t>>> deleted_places;
  if (new_form != nullptr && old_form != nullptr) {
    const std::vector<bool> old_marks = MarkedWithChildren(old_layout, deleted);
    for (std::size_t i = 1; i < old_layout.size(); ++i) {
      if (!old_marks[i]) continue;
      deleted_places.emplace_back(old_layout[i].object, drawer.Draw(old_layout[i], Mark::kDeleted));
    }
    const std::map<const Object*, std::size_t> old_index = IndexOf(old_layout);
    for (std::size_t i = 0; i < new_layout.size(); ++i) {
      const auto pair = old_of_new.find(new_layout[i].object);
      if (!reshaped.contains(new_layout[i].object) || pair == old_of_new.end()) continue;
      const auto old = old_index.find(pair->second);
      if (old == old_index.end() || !new_layout[i].visual) continue;
      const PlacedComponent& was = old_layout[old->second];
      if (was.visual && was.rect != new_layout[i].rect) drawer.DrawOldOutline(was.shown);
    }
  }

  for (std::size_t i = 0; i < base.size(); ++i) {
    const auto found = lines.find(base[i].object);
    if (found != lines.end()) drawer.AddNote(places[i], found->second);
  }
  for (const auto& [object, place] : deleted_places) {
    const auto found = lines.find(object);
    if (found != lines.end()) drawer.AddNote(place, found->second);
  }
  const std::int64_t widest =
      old_layout.empty() ? client.width : std::max(client.width, old_layout.front().rect.width);
  drawer.DrawNotes(std::min(kPictureClientLeft + widest + kNoteColumnGap,
                            kLargestSvgSide - kWidestNote));
  return drawer.Picture();
}

}  // namespace lintark
