#include "picture/form_picture.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "changes/change_text.h"
#include "picture/control_kind.h"
#include "picture/control_look.h"
#include "picture/form_layout.h"
#include "picture/picture_text.h"
#include "picture/stored_image.h"
#include "picture/svg_canvas.h"

namespace lintark {
namespace {

constexpr std::int64_t kTitleBarHeight = 22;
constexpr std::int64_t kStripGap = 16;
constexpr std::int64_t kIconSide = 24;
constexpr std::int64_t kIconSpacing = 96;
constexpr std::int64_t kIconRowHeight = 48;
constexpr std::int64_t kChangeLineHeight = 12;
constexpr std::int64_t kThumbnailSide = 48;
constexpr std::size_t kLongestCaption = 200;
constexpr std::size_t kLongestTitle = 160;
constexpr std::size_t kLongestIconLabel = 13;
constexpr std::size_t kLongestChangeLine = 100;
constexpr std::size_t kMostChangeLines = 8;
constexpr std::size_t kMostMenuItems = 40;
// The notes stand in a column right of the client area, within the picture's largest side.
constexpr std::int64_t kNoteColumnGap = 24;
constexpr std::int64_t kWidestNote = 620;
// The views of hidden pages stand in a column right of the form, each below a line naming it.
constexpr std::int64_t kViewGap = 24;
constexpr std::int64_t kViewLabelHeight = 16;

constexpr std::string_view kChangeTextStyle = "fill=\"#1a3f8f\" font-size=\"10\"";
constexpr std::string_view kChangeNoteStyle =
    "fill=\"#fffbe0\" fill-opacity=\"0.9\" stroke=\"#1a3f8f\" stroke-width=\"0.5\"";
constexpr std::string_view kLeaderStyle = "stroke=\"#1a3f8f\" stroke-width=\"0.75\"";
constexpr std::string_view kCaptionStyle = "fill=\"#000000\"";
constexpr std::string_view kTitleBarFill = "#d4dcea";
constexpr std::string_view kMenuBarFill = "#ffffff";

enum class Mark { kNone, kAdded, kDeleted };

std::string RectangleStyle(std::string_view fill, std::string_view stroke, bool dashed) {
  std::string style = "fill=\"" + std::string(fill) + "\" stroke=\"" + std::string(stroke) + "\"";
  if (dashed) style.append(" stroke-dasharray=\"4 3\"");
  return style;
}

// A mark over a component's look: what is drawn below it still shows through it.
std::string MarkStyle(Mark mark, bool visible) {
  switch (mark) {
    case Mark::kAdded:
      return RectangleStyle(kAddedFill, kAddedStroke, !visible) +
             " fill-opacity=\"" + std::string(kAddedOpacity) + "\" stroke-width=\"2\"";
    case Mark::kDeleted:
      return RectangleStyle(kDeletedFill, kDeletedStroke, true) + " fill-opacity=\"" +
             std::string(kDeletedOpacity) + "\"";
    case Mark::kNone: break;
  }
  return "fill=\"none\" stroke=\"" + std::string(kComponentStroke) +
         "\" stroke-dasharray=\"4 3\"";
}

// How many characters of a text fit `width` pixels, up to `longest`.
std::size_t FittingCharacters(std::int64_t width, std::size_t longest) {
  const std::int64_t fitting = (width - 6) / kTextCharacterWidth;
  return fitting <= 0 ? 0 : std::min(longest, static_cast<std::size_t>(fitting));
}

// A component's place for its change note: where its right edge begins.
using Anchor = std::pair<std::int64_t, std::int64_t>;

// An image property's old and new image, drawn in the note of its change.
struct ImageChange {
  std::optional<StoredImage> old_image;
  std::optional<StoredImage> new_image;
};

// A component's change lines and changed images.
struct NoteContent {
  std::vector<std::u32string> lines;
  std::vector<ImageChange> images;
};

// Draws a form's frame, its components and the notes of a change.
class PictureDrawer {
 public:
  PictureDrawer(const CodePageTable* code_page, const Object& root, std::int64_t client_width,
                std::int64_t strip_height)
      : code_page_(code_page),
        menu_(MenuItems(root, code_page)),
        canvas_(std::string(kPictureFontFamily)),
        client_top_(kPictureClientTop + (menu_.empty() ? 0 : kMenuBarHeight)),
        strip_top_(client_top_ + strip_height + kStripGap),
        icons_a_row_(std::max<std::int64_t>(6, client_width / kIconSpacing)) {}

  std::int64_t ClientTop() const { return client_top_; }
  std::int64_t StripBottom() const {
    const std::int64_t rows = (icons_drawn_ + icons_a_row_ - 1) / icons_a_row_;
    return strip_top_ + rows * kIconRowHeight;
  }

  /// Works out the fonts and colours of `layout`'s components, parents first.
  void Style(const std::vector<PlacedComponent>& layout) {
    fonts_.assign(layout.size(), ControlFont{});
    colours_.assign(layout.size(), std::string{});
    for (std::size_t i = 0; i < layout.size(); ++i) {
      const Object& object = *layout[i].object;
      if (layout[i].parent < 0) {
        fonts_[i] = FontOf(object, ControlFont{});
        colours_[i] = FormColour(object);
        continue;
      }
      const auto parent = static_cast<std::size_t>(layout[i].parent);
      fonts_[i] = FontOf(object, fonts_[parent]);
      colours_[i] = ColourForChildren(object, colours_[parent]);
    }
    layout_ = &layout;
  }

  void DrawRoot(const PlacedComponent& root, Mark mark) {
    const Object& object = *root.object;
    const std::int64_t width = root.rect.width;
    canvas_.BeginGroup(Title(object));
    canvas_.Rectangle(kPictureClientLeft - 1, kPictureClientTop - kTitleBarHeight - 1, width + 1,
                      client_top_ - kPictureClientTop + kTitleBarHeight + root.rect.height + 1,
                      RectangleStyle("none", "#7a7a7a", false));
    canvas_.Rectangle(kPictureClientLeft, kPictureClientTop - kTitleBarHeight, width,
                      kTitleBarHeight, RectangleStyle(kTitleBarFill, kTitleBarFill, false));
    std::int64_t caption_left = kPictureClientLeft + 4;
    if (const auto icon = StoredImageOf(object, "Icon.Data")) {
      canvas_.Image(caption_left, kPictureClientTop - kTitleBarHeight + 3, 16, 16,
                    icon->media_type, icon->bytes);
      caption_left += 20;
    }
    const std::int64_t icons_width = DrawBorderIcons(object, width);
    canvas_.BeginClip(kPictureClientLeft, kPictureClientTop - kTitleBarHeight,
                      std::max<std::int64_t>(0, width - icons_width), kTitleBarHeight);
    canvas_.Text(caption_left, kPictureClientTop - 7,
                 Shortened(Caption(object, false), kLongestCaption), kCaptionStyle);
    canvas_.EndClip();
    DrawMenuBar(width);
    const std::string fill = colours_.empty() ? FormColour(object) : colours_[0];
    canvas_.Rectangle(kPictureClientLeft, client_top_, width, root.rect.height,
                      RectangleStyle(fill, kComponentStroke, !root.visible));
    if (mark != Mark::kNone) {
      canvas_.Rectangle(kPictureClientLeft, client_top_, width, root.rect.height,
                        MarkStyle(mark, root.visible));
    }
    canvas_.EndGroup();
  }

  /// Draws the component at `index` of the styled layout, its tabs those of `tabs` when it is
  /// a page control, and returns where its change note goes.
  Anchor Draw(std::size_t index, Mark mark, const std::vector<PageTab>& tabs = {}) {
    const PlacedComponent& component = (*layout_)[index];
    if (!component.visual) return DrawIcon(component, mark);
    const LayoutRect rect = InPicture(component.rect);
    const LayoutRect shown = InPicture(component.shown);
    canvas_.BeginGroup(Title(*component.object));
    if (mark == Mark::kDeleted) {
      // What the change deleted is drawn over the new form: its place and caption alone.
      canvas_.Rectangle(shown.left, shown.top, shown.width, shown.height,
                        MarkStyle(mark, component.visible));
      DrawCaptionOnly(component, shown);
    } else {
      const auto parent = component.parent < 0 ? index : static_cast<std::size_t>(component.parent);
      LookSetting setting{rect, shown, fonts_[index], colours_[parent], tabs, code_page_};
      DrawControl(canvas_, *component.object, setting);
      if (mark != Mark::kNone || !component.visible) {
        canvas_.Rectangle(shown.left, shown.top, shown.width, shown.height,
                          MarkStyle(mark, component.visible));
      }
    }
    canvas_.EndGroup();
    return {shown.left + shown.width + 4, shown.top};
  }

  /// Draws the mark of a component once more, over what was drawn after it.
  void DrawMarkAgain(std::size_t index, Mark mark = Mark::kAdded) {
    const PlacedComponent& component = (*layout_)[index];
    if (!component.visual) return;
    const LayoutRect shown = InPicture(component.shown);
    canvas_.Rectangle(shown.left, shown.top, shown.width, shown.height,
                      MarkStyle(mark, component.visible));
  }

  void DrawOldOutline(const LayoutRect& rect) {
    const LayoutRect place = InPicture(rect);
    canvas_.Rectangle(place.left, place.top, place.width, place.height,
                      "fill=\"none\" stroke=\"" + std::string(kOldOutlineStroke) +
                          "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"");
  }

  /// From now on, components are drawn moved by `dx`, `dy`: in the view of a hidden page.
  void MoveBy(std::int64_t dx, std::int64_t dy) { dx_ = dx, dy_ = dy; }

  /// Where `rect` of the client area's coordinates lies in the picture.
  LayoutRect InPicture(const LayoutRect& rect) const {
    return {kPictureClientLeft + rect.left + dx_, client_top_ + rect.top + dy_, rect.width,
            rect.height};
  }

  void Label(std::int64_t left, std::int64_t baseline, const std::u32string& text) {
    canvas_.Text(left, baseline, Shortened(text, kLongestTitle), kChangeTextStyle);
  }

  /// Keeps the note of the component whose right edge is at `at`, for DrawNotes.
  void AddNote(Anchor at, const NoteContent& content) { notes_.push_back({at, &content}); }

  /// Draws the notes kept, top to bottom in a column from `column_left`, each as high as its
  /// component or below the note before it, a line leading to it from its component.
  void DrawNotes(std::int64_t column_left) {
    std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) {
      return a.at.second < b.at.second;
    });
    std::int64_t free_top = kPictureClientTop;
    for (const Note& note : notes_) {
      const std::vector<std::u32string>& lines = note.content->lines;
      const std::vector<ImageChange>& images = note.content->images;
      const std::size_t shown =
          lines.size() > kMostChangeLines ? kMostChangeLines - 1 : lines.size();
      const std::size_t images_shown = std::min<std::size_t>(images.size(), 4);
      std::size_t longest = images_shown > 0 ? 22 : 0;
      for (std::size_t i = 0; i < shown; ++i) {
        longest = std::max(longest, std::min(lines[i].size(), kLongestChangeLine));
      }
      const auto rows = static_cast<std::int64_t>(shown + (shown < lines.size() ? 1 : 0));
      const std::int64_t top = std::max(note.at.second, free_top);
      const std::int64_t height = rows * kChangeLineHeight + 3 +
                                  static_cast<std::int64_t>(images_shown) * (kThumbnailSide + 4);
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
      std::int64_t image_top = baseline - 8;
      for (std::size_t i = 0; i < images_shown; ++i, image_top += kThumbnailSide + 4) {
        DrawThumbnail(images[i].old_image, column_left, image_top);
        canvas_.Text(column_left + kThumbnailSide + 8, image_top + kThumbnailSide / 2 + 4,
                     U"\u2192", kChangeTextStyle);
        DrawThumbnail(images[i].new_image, column_left + kThumbnailSide + 24, image_top);
      }
    }
  }

  /// Characters of the form's 8-bit text.
  std::u32string Characters(std::string_view bytes) const {
    return ByteCharacters(bytes, code_page_);
  }

  std::string Picture() const { return canvas_.Picture(); }

 private:
  struct MenuItem {
    ShownCaption caption;
  };

  // The top items of the main menu the form's Menu names.
  static std::vector<MenuItem> MenuItems(const Object& root, const CodePageTable* code_page) {
    std::vector<MenuItem> items;
    const std::optional<std::string> menu = WordProperty(root, "Menu");
    if (!menu) return items;
    for (const Object& child : root.children) {
      if (child.name != *menu) continue;
      for (const Object& item : child.children) {
        if (WordProperty(item, "Visible") == "False" || items.size() >= kMostMenuItems) continue;
        const Property* caption = FindProperty(item, "Caption");
        if (caption == nullptr) continue;
        const std::optional<std::u32string> text = StringCharacters(caption->value, code_page);
        if (!text || *text == U"-") continue;
        items.push_back({CaptionWithAccelerator(*text)});
      }
      if (items.empty()) items.push_back({});  // a menu bar without items is still a bar
      break;
    }
    return items;
  }

  // The minimize, maximize, help and close boxes that BorderIcons and BorderStyle leave;
  // returns how wide they are.
  std::int64_t DrawBorderIcons(const Object& root, std::int64_t width) {
    const std::string icons =
        WordProperty(root, "BorderIcons").value_or("[biSystemMenu, biMinimize, biMaximize]");
    const std::string border = WordProperty(root, "BorderStyle").value_or("bsSizeable");
    if (icons.find("biSystemMenu") == std::string_view::npos || border == "bsNone") return 0;
    const bool tool = border == "bsToolWindow" || border == "bsSizeToolWin";
    const bool dialog = border == "bsDialog" || tool;
    std::vector<std::string_view> boxes = {"close"};
    if (!dialog && icons.find("biMaximize") != std::string_view::npos) boxes.push_back("maximize");
    if (!dialog && icons.find("biMinimize") != std::string_view::npos) boxes.push_back("minimize");
    if ((dialog || icons.find("biMinimize") == std::string_view::npos) &&
        icons.find("biHelp") != std::string_view::npos && !tool) {
      boxes.push_back("help");
    }
    constexpr std::int64_t kBox = 24;
    const std::int64_t top = kPictureClientTop - kTitleBarHeight;
    const std::string style = "fill=\"none\" stroke=\"#000000\"";
    std::int64_t right = kPictureClientLeft + width;
    for (std::string_view box : boxes) {
      const std::int64_t x = right - kBox / 2, y = top + kTitleBarHeight / 2;
      if (right - kBox < kPictureClientLeft) break;
      if (box == "close") {
        canvas_.Line(x - 4, y - 4, x + 4, y + 4, style);
        canvas_.Line(x - 4, y + 4, x + 4, y - 4, style);
      } else if (box == "maximize") {
        canvas_.Rectangle(x - 4, y - 4, 8, 8, style);
      } else if (box == "minimize") {
        canvas_.Line(x - 4, y + 3, x + 4, y + 3, style);
      } else {
        canvas_.Text(x - 3, y + 4, U"?", kCaptionStyle);
      }
      right -= kBox;
    }
    return kPictureClientLeft + width - right;
  }

  void DrawMenuBar(std::int64_t width) {
    if (menu_.empty()) return;
    canvas_.Rectangle(kPictureClientLeft, kPictureClientTop, width, kMenuBarHeight,
                      RectangleStyle(kMenuBarFill, kMenuBarFill, false));
    const ControlFont font = colours_.empty() ? ControlFont{} : fonts_[0];
    canvas_.BeginClip(kPictureClientLeft, kPictureClientTop, width, kMenuBarHeight);
    std::int64_t left = kPictureClientLeft + 6;
    for (const MenuItem& item : menu_) {
      if (left >= kPictureClientLeft + width) break;
      canvas_.Text(left, kPictureClientTop + 14, Shortened(item.caption.text, kLongestCaption),
                   "fill=\"#000000\"", item.caption.accelerator);
      left += TextWidth(item.caption.text, font) + 14;
    }
    canvas_.EndClip();
  }

  void DrawCaptionOnly(const PlacedComponent& component, const LayoutRect& shown) {
    if (shown.height < 10) return;
    const std::int64_t baseline = shown.top + std::min<std::int64_t>(shown.height, 20) / 2 + 4;
    canvas_.Text(shown.left + 3, baseline,
                 Shortened(Caption(*component.object),
                           FittingCharacters(shown.width, kLongestCaption)),
                 kCaptionStyle);
  }

  void DrawThumbnail(const std::optional<StoredImage>& image, std::int64_t left,
                     std::int64_t top) {
    canvas_.Rectangle(left, top, kThumbnailSide, kThumbnailSide,
                      RectangleStyle("#ffffff", "#c0c0c0", image == std::nullopt));
    if (!image) return;
    // A small image grows, up to four times, so that a glyph's change can be seen.
    const double scale = std::min(
        4.0, static_cast<double>(kThumbnailSide) / static_cast<double>(std::max(image->width, image->height)));
    const auto width = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(image->width) * scale));
    const auto height = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(image->height) * scale));
    canvas_.Image(left + (kThumbnailSide - width) / 2, top + (kThumbnailSide - height) / 2, width,
                  height, image->media_type, image->bytes);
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

  Anchor DrawIcon(const PlacedComponent& component, Mark mark) {
    const std::int64_t column = icons_drawn_ % icons_a_row_;
    const std::int64_t row = icons_drawn_ / icons_a_row_;
    ++icons_drawn_;
    const std::int64_t left = kPictureClientLeft + column * kIconSpacing;
    const std::int64_t top = strip_top_ + row * kIconRowHeight;
    const std::int64_t icon_left = left + (kIconSpacing - kIconSide) / 2;
    const Object& object = *component.object;
    canvas_.BeginGroup(Title(object));
    const std::string_view fill = mark == Mark::kAdded     ? kAddedFill
                                  : mark == Mark::kDeleted ? kDeletedFill
                                                           : kComponentFill;
    const std::string_view stroke = mark == Mark::kAdded     ? kAddedStroke
                                    : mark == Mark::kDeleted ? kDeletedStroke
                                                             : kComponentStroke;
    canvas_.Rectangle(icon_left, top, kIconSide, kIconSide,
                      RectangleStyle(fill, stroke, !component.visible || mark == Mark::kDeleted));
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
  struct Note {
    Anchor at;
    const NoteContent* content;
  };
  std::vector<Note> notes_;
  std::vector<MenuItem> menu_;
  const std::vector<PlacedComponent>* layout_ = nullptr;
  std::vector<ControlFont> fonts_;
  std::vector<std::string> colours_;
  SvgCanvas canvas_;
  std::int64_t client_top_;
  std::int64_t strip_top_;
  std::int64_t icons_a_row_;
  std::int64_t icons_drawn_ = 0;
  std::int64_t dx_ = 0;
  std::int64_t dy_ = 0;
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

// The images of a change of an image property, old and new; nullopt for any other change.
std::optional<ImageChange> ImagesOf(const Change& change) {
  if (!IsImageProperty(change.property)) return std::nullopt;
  ImageChange images;
  if (change.old_object != nullptr) images.old_image = StoredImageOf(*change.old_object, change.property);
  if (change.new_object != nullptr) images.new_image = StoredImageOf(*change.new_object, change.property);
  if (!images.old_image && !images.new_image) return std::nullopt;
  return images;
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

// Each object of the tree below `root` and its parent.
void AddParents(const Object& root, std::map<const Object*, const Object*>& parents) {
  std::vector<const Object*> pending = {&root};
  while (!pending.empty()) {
    const Object* object = pending.back();
    pending.pop_back();
    for (const Object& child : object->children) {
      parents.emplace(&child, object);
      pending.push_back(&child);
    }
  }
}

// The tabs of the page control at `control` in `layout`, the page at `active` shown.
std::vector<PageTab> TabsOf(const std::vector<PlacedComponent>& layout, std::size_t control,
                            std::size_t active, const CodePageTable* code_page) {
  std::vector<PageTab> tabs;
  for (std::size_t i = control + 1; i < layout.size(); ++i) {
    if (layout[i].parent != static_cast<std::int32_t>(control) || !layout[i].page) continue;
    if (WordProperty(*layout[i].object, "TabVisible") == "False") continue;
    // A page whose ancestor holds its caption shows its name.
    const Property* caption = FindProperty(*layout[i].object, "Caption");
    std::optional<std::u32string> text =
        caption != nullptr ? StringCharacters(caption->value, code_page) : std::nullopt;
    tabs.push_back({text.value_or(ByteCharacters(layout[i].object->name, code_page)), i == active});
  }
  return tabs;
}

// The tabs of a component of `layout`: a page control's, with its shown page active.
std::vector<PageTab> ShownTabs(const std::vector<PlacedComponent>& layout, std::size_t index,
                               const CodePageTable* code_page) {
  if (KindOfClass(layout[index].object->class_name) != ControlKind::kPageControl) return {};
  for (std::size_t i = index + 1; i < layout.size(); ++i) {
    if (layout[i].parent == static_cast<std::int32_t>(index) && layout[i].page &&
        layout[i].hidden_page < 0) {
      return TabsOf(layout, index, i, code_page);
    }
  }
  return TabsOf(layout, index, layout.size(), code_page);
}

// What a change list marks in the picture, by the objects of the two trees.
struct ChangeMarks {
  std::set<const Object*> added;
  std::set<const Object*> deleted;
  std::set<const Object*> reshaped;  // new objects whose place or size may have changed
  std::map<const Object*, const Object*> old_of_new;
  std::map<const Object*, const Object*> new_of_old;
  std::map<const Object*, NoteContent> notes;  // by the object shown
  std::vector<const Object*> noted;            // the objects of `notes` in the changes' order
};

ChangeMarks MarksOf(const std::vector<Change>& changes, const CodePageTable* code_page) {
  ChangeMarks marks;
  for (const Change& change : changes) {
    if (change.kind == ChangeKind::kComponentAdded) {
      marks.added.insert(change.new_object);
      continue;
    }
    if (change.kind == ChangeKind::kComponentDeleted) {
      marks.deleted.insert(change.old_object);
      continue;
    }
    if (change.old_object != nullptr && change.new_object != nullptr) {
      marks.old_of_new[change.new_object] = change.old_object;
      marks.new_of_old[change.old_object] = change.new_object;
      if (ChangesGeometry(change)) marks.reshaped.insert(change.new_object);
    }
    const Object* shown = change.new_object != nullptr ? change.new_object : change.old_object;
    const auto [note, first] = marks.notes.try_emplace(shown);
    if (first) marks.noted.push_back(shown);
    note->second.lines.push_back(
        WithBidiControlsShown(ByteCharacters(ChangeWords(change), code_page)));
    if (auto images = ImagesOf(change)) note->second.images.push_back(*images);
  }
  return marks;
}

// Draws the change over the new form (or the one form there is): the form, the hidden pages
// that hold a change in views of their own, what was deleted, the old outlines, the notes.
class ChangeDrawing {
  // How far a hidden page's view is moved from the page's place in the form.
  using Move = std::pair<std::int64_t, std::int64_t>;

 public:
  ChangeDrawing(const FormTree* old_form, const FormTree* new_form,
                const std::vector<Change>& changes, const CodePageTable* code_page)
      : old_form_(old_form),
        new_form_(new_form),
        both_(old_form != nullptr && new_form != nullptr),
        code_page_(code_page),
        old_layout_(old_form != nullptr ? LayOutForm(*old_form) : std::vector<PlacedComponent>{}),
        new_layout_(new_form != nullptr ? LayOutForm(*new_form) : std::vector<PlacedComponent>{}),
        base_(new_form != nullptr ? new_layout_ : old_layout_),
        marks_(MarksOf(changes, code_page)),
        drawer_(code_page, *base_.front().object, base_.front().rect.width, StripHeight()) {
    if (new_form == nullptr) {
      for (const PlacedComponent& component : old_layout_) marks_.deleted.insert(component.object);
    }
    if (old_form == nullptr) {
      for (const PlacedComponent& component : new_layout_) marks_.added.insert(component.object);
    }
    base_marks_ = MarkedWithChildren(base_, new_form != nullptr ? marks_.added : marks_.deleted);
    if (both_) old_marks_ = MarkedWithChildren(old_layout_, marks_.deleted);
    base_index_ = IndexOf(base_);
  }
  ChangeDrawing(const ChangeDrawing&) = delete;
  ChangeDrawing& operator=(const ChangeDrawing&) = delete;

  std::string Picture() {
    drawer_.Style(base_);
    DrawForm();
    const std::int64_t views_right = DrawHiddenPageViews();
    if (both_) {
      DrawDeleted();
      DrawOldOutlines();
    }
    AddNotes();
    drawer_.DrawNotes(std::min(std::max(kPictureClientLeft + Widest(), views_right) + kNoteColumnGap,
                               kLargestSvgSide - kWidestNote));
    return drawer_.Picture();
  }

 private:
  std::int64_t StripHeight() const {
    const std::int64_t height = base_.front().rect.height;
    return old_layout_.empty() ? height : std::max(height, old_layout_.front().rect.height);
  }

  std::int64_t Widest() const {
    const std::int64_t width = base_.front().rect.width;
    return old_layout_.empty() ? width : std::max(width, old_layout_.front().rect.width);
  }

  Mark MarkOf(std::size_t i) const {
    return !base_marks_[i] ? Mark::kNone : new_form_ != nullptr ? Mark::kAdded : Mark::kDeleted;
  }

  // The form with the pages it shows. A form that no longer exists is drawn as it was, marked
  // deleted all over; the marks of what a change added go over all that is drawn after it, so
  // that a later sibling covering their place does not hide them.
  void DrawForm() {
    drawer_.DrawRoot(base_.front(), MarkOf(0));
    anchors_[base_.front().object] = {kPictureClientLeft + base_.front().rect.width + 4,
                                      drawer_.ClientTop()};
    for (std::size_t i = 1; i < base_.size(); ++i) {
      if (base_[i].hidden_page >= 0) continue;
      const bool over_look = MarkOf(i) == Mark::kDeleted && base_[i].visual;
      const bool marked_later = both_ && base_[i].visual;
      anchors_[base_[i].object] = drawer_.Draw(i, over_look || marked_later ? Mark::kNone : MarkOf(i),
                                               ShownTabs(base_, i, code_page_));
      if (over_look) drawer_.DrawMarkAgain(i, Mark::kDeleted);
    }
    if (!both_) return;
    for (std::size_t i = 1; i < base_.size(); ++i) {
      if (base_marks_[i] && base_[i].visual && base_[i].hidden_page < 0) drawer_.DrawMarkAgain(i);
    }
  }

  // The page of the new form that a deleted component of the old form was on, or nullopt.
  std::optional<std::size_t> NewPageOf(const PlacedComponent& was) const {
    if (was.hidden_page < 0) return std::nullopt;
    const auto page =
        marks_.new_of_old.find(old_layout_[static_cast<std::size_t>(was.hidden_page)].object);
    if (page == marks_.new_of_old.end()) return std::nullopt;
    const auto at = base_index_.find(page->second);
    if (at == base_index_.end()) return std::nullopt;
    return at->second;
  }

  // The hidden pages of the new form that hold a change.
  std::set<std::size_t> ChangedPages() const {
    std::set<std::size_t> pages;
    for (std::size_t i = 1; i < base_.size(); ++i) {
      if (base_[i].hidden_page < 0) continue;
      const Object* object = base_[i].object;
      if ((both_ && base_marks_[i]) || marks_.notes.contains(object) ||
          marks_.reshaped.contains(object)) {
        pages.insert(static_cast<std::size_t>(base_[i].hidden_page));
      }
    }
    for (std::size_t i = 1; both_ && i < old_layout_.size(); ++i) {
      if (!old_marks_[i]) continue;
      const std::optional<std::size_t> page = NewPageOf(old_layout_[i]);
      if (page && base_[*page].hidden_page >= 0) {
        pages.insert(static_cast<std::size_t>(base_[*page].hidden_page));
      }
    }
    return pages;
  }

  // Each hidden page that holds a change, in a column right of the form: its page control
  // with that page shown, below a line naming them. Returns how far right the views reach.
  std::int64_t DrawHiddenPageViews() {
    const std::int64_t view_left = kPictureClientLeft + Widest() + kViewGap;
    std::int64_t view_top = drawer_.ClientTop() + kViewLabelHeight;
    std::int64_t views_right = kPictureClientLeft + Widest();
    for (std::size_t page : ChangedPages()) {
      const auto control = static_cast<std::size_t>(base_[page].parent);
      const LayoutRect& rect = base_[control].rect;
      const Move move{view_left - kPictureClientLeft - rect.left,
                      view_top - drawer_.ClientTop() - rect.top};
      view_moves_[page] = move;
      drawer_.Label(view_left, view_top - 4,
                    drawer_.Characters(base_[control].object->name + ": " + base_[page].object->name));
      drawer_.MoveBy(move.first, move.second);
      drawer_.Draw(control, Mark::kNone, TabsOf(base_, control, page, code_page_));
      for (std::size_t i = page; i < base_.size(); ++i) {
        if (base_[i].hidden_page != static_cast<std::int32_t>(page)) continue;
        anchors_[base_[i].object] = drawer_.Draw(i, base_marks_[i] && both_ ? Mark::kAdded : Mark::kNone,
                                                 ShownTabs(base_, i, code_page_));
      }
      drawer_.MoveBy(0, 0);
      views_right = std::max(views_right, view_left + rect.width);
      view_top += rect.height + kViewGap + kViewLabelHeight;
    }
    return views_right;
  }

  // Where a component on the hidden page `page` of the new form is drawn moved to; nullopt
  // where that page has no view.
  std::optional<Move> ViewMove(std::int32_t page) const {
    if (page < 0) return Move{0, 0};
    const auto view = view_moves_.find(static_cast<std::size_t>(page));
    if (view == view_moves_.end()) return std::nullopt;
    return view->second;
  }

  // The deleted components over the new form, at their old places (on a hidden page, in its
  // view).
  void DrawDeleted() {
    drawer_.Style(old_layout_);
    for (std::size_t i = 1; i < old_layout_.size(); ++i) {
      if (!old_marks_[i]) continue;
      std::optional<Move> move = Move{0, 0};
      if (old_layout_[i].hidden_page >= 0) {
        const std::optional<std::size_t> page = NewPageOf(old_layout_[i]);
        move = page ? ViewMove(base_[*page].hidden_page) : std::nullopt;
      }
      if (!move) continue;
      drawer_.MoveBy(move->first, move->second);
      anchors_.emplace(old_layout_[i].object, drawer_.Draw(i, Mark::kDeleted));
    }
    drawer_.MoveBy(0, 0);
  }

  // The old outline of each component the change moved or resized.
  void DrawOldOutlines() {
    const std::map<const Object*, std::size_t> old_index = IndexOf(old_layout_);
    for (const PlacedComponent& now : new_layout_) {
      const auto pair = marks_.old_of_new.find(now.object);
      if (!marks_.reshaped.contains(now.object) || pair == marks_.old_of_new.end()) continue;
      const auto old = old_index.find(pair->second);
      if (old == old_index.end() || !now.visual) continue;
      const PlacedComponent& was = old_layout_[old->second];
      if (!was.visual || was.rect == now.rect) continue;
      const auto move = ViewMove(now.hidden_page);
      if (!move) continue;
      drawer_.MoveBy(move->first, move->second);
      drawer_.DrawOldOutline(was.shown);
      drawer_.MoveBy(0, 0);
    }
  }

  // Each note at its component's place, else at the nearest one drawn above it.
  void AddNotes() {
    std::map<const Object*, const Object*> parents;
    if (new_form_ != nullptr) AddParents(new_form_->root, parents);
    if (old_form_ != nullptr) AddParents(old_form_->root, parents);
    for (const Object* object : marks_.noted) {
      const Object* at = object;
      while (at != nullptr && !anchors_.contains(at)) {
        const auto now = marks_.new_of_old.find(at);
        if (now != marks_.new_of_old.end() && anchors_.contains(now->second)) {
          at = now->second;
          break;
        }
        const auto parent = parents.find(at);
        at = parent == parents.end() ? nullptr : parent->second;
      }
      drawer_.AddNote(anchors_[at != nullptr ? at : base_.front().object], marks_.notes.at(object));
    }
  }

  const FormTree* old_form_;
  const FormTree* new_form_;
  const bool both_;
  const CodePageTable* code_page_;
  const std::vector<PlacedComponent> old_layout_;
  const std::vector<PlacedComponent> new_layout_;
  const std::vector<PlacedComponent>& base_;
  ChangeMarks marks_;
  PictureDrawer drawer_;
  std::vector<bool> base_marks_;
  std::vector<bool> old_marks_;
  std::map<const Object*, std::size_t> base_index_;
  std::map<const Object*, Anchor> anchors_;
  std::map<std::size_t, Move> view_moves_;  // by page
};

}  // namespace

std::string FormPicture(const FormTree& form, const CodePageTable* code_page) {
  return ChangePicture(&form, &form, {}, code_page);
}

std::string ChangePicture(const FormTree* old_form, const FormTree* new_form,
                          const std::vector<Change>& changes, const CodePageTable* code_page) {
  if (new_form == nullptr && old_form == nullptr) return FormPicture(FormTree{}, code_page);
  return ChangeDrawing(old_form, new_form, changes, code_page).Picture();
}

}  // namespace lintark
