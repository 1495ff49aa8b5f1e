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
        menu_(MenuItems(root)),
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
  static std::vector<MenuItem> MenuItems(const Object& root) {
    std::vector<MenuItem> items;
    const std::optional<std::string_view> menu = WordProperty(root, "Menu");
    if (!menu) return items;
    for (const Object& child : root.children) {
      if (child.name != *menu) continue;
      for (const Object& item : child.children) {
        if (WordProperty(item, "Visible") == "False" || items.size() >= kMostMenuItems) continue;
        const Property* caption = FindProperty(item, "Caption");
        if (caption == nullptr) continue;
        const std::optional<std::u32string> text = StringCharacters(caption->value, nullptr);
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
    const std::string_view icons =
        WordProperty(root, "BorderIcons").value_or("[biSystemMenu, biMinimize, biMaximize]");
    const std::string_view border = WordProperty(root, "BorderStyle").value_or("bsSizeable");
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

}  // namespace

std::string FormPicture(const FormTree& form, const CodePageTable* code_page) {
  return ChangePicture(&form, &form, {}, code_page);
}

std::string ChangePicture(const FormTree* old_form, const FormTree* new_form,
                          const std::vector<Change>& changes, const CodePageTable* code_page) {
  if (new_form == nullptr && old_form == nullptr) return FormPicture(FormTree{}, code_page);
  const bool both = new_form != nullptr && old_form != nullptr;
  const std::vector<PlacedComponent> old_layout =
      old_form != nullptr ? LayOutForm(*old_form) : std::vector<PlacedComponent>{};
  const std::vector<PlacedComponent> new_layout =
      new_form != nullptr ? LayOutForm(*new_form) : std::vector<PlacedComponent>{};

  std::set<const Object*> added;
  std::set<const Object*> deleted;
  std::set<const Object*> reshaped;  // new objects whose place or size may have changed
  std::map<const Object*, const Object*> old_of_new;
  std::map<const Object*, const Object*> new_of_old;
  std::map<const Object*, NoteContent> notes;  // by the object shown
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
      new_of_old[change.old_object] = change.new_object;
      if (ChangesGeometry(change)) reshaped.insert(change.new_object);
    }
    const Object* shown = change.new_object != nullptr ? change.new_object : change.old_object;
    NoteContent& note = notes[shown];
    note.lines.push_back(WithBidiControlsShown(ByteCharacters(ChangeWords(change), code_page)));
    if (auto images = ImagesOf(change)) note.images.push_back(*images);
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
  PictureDrawer drawer(code_page, *base.front().object, client.width, strip_height);
  drawer.Style(base);
  std::map<const Object*, Anchor> anchors;
  const std::vector<bool> base_marks =
      MarkedWithChildren(base, new_form != nullptr ? added : deleted);
  const Mark base_mark = new_form != nullptr ? Mark::kAdded : Mark::kDeleted;
  auto mark_of = [&](std::size_t i) { return base_marks[i] ? base_mark : Mark::kNone; };
  drawer.DrawRoot(base.front(), mark_of(0));
  anchors[base.front().object] = {kPictureClientLeft + client.width + 4, drawer.ClientTop()};
  for (std::size_t i = 1; i < base.size(); ++i) {
    if (base[i].hidden_page >= 0) continue;
    // A form that no longer exists is drawn as it was, marked deleted all over.
    // The marks of what a change added go over all that is drawn after it, below.
    const bool over_look = mark_of(i) == Mark::kDeleted && base[i].visual;
    const bool marked_later = both && base[i].visual;
    anchors[base[i].object] = drawer.Draw(i, over_look || marked_later ? Mark::kNone : mark_of(i),
                                          ShownTabs(base, i, code_page));
    if (over_look) drawer.DrawMarkAgain(i, Mark::kDeleted);
  }
  // The added components' marks over everything drawn after them: a later sibling that covers
  // their place must not hide what the change added.
  if (both) {
    for (std::size_t i = 1; i < base.size(); ++i) {
      if (base_marks[i] && base[i].visual && base[i].hidden_page < 0) drawer.DrawMarkAgain(i);
    }
  }

  // The pages hidden in the new form that hold a change get a view of their own.
  const std::map<const Object*, std::size_t> base_index = IndexOf(base);
  const std::map<const Object*, std::size_t> old_index = IndexOf(old_layout);
  std::set<std::size_t> changed_pages;
  for (std::size_t i = 1; i < base.size(); ++i) {
    if (base[i].hidden_page < 0) continue;
    if ((both && base_marks[i]) || notes.contains(base[i].object) || reshaped.contains(base[i].object)) {
      changed_pages.insert(static_cast<std::size_t>(base[i].hidden_page));
    }
  }
  // The new page on which a deleted component was, or nullopt; `shown` when it is shown.
  auto new_page_of_deleted = [&](const PlacedComponent& was) -> std::optional<std::size_t> {
    if (was.hidden_page < 0) return std::nullopt;
    const auto page = new_of_old.find(old_layout[static_cast<std::size_t>(was.hidden_page)].object);
    if (page == new_of_old.end()) return std::nullopt;
    const auto at = base_index.find(page->second);
    if (at == base_index.end()) return std::nullopt;
    return at->second;
  };
  std::vector<bool> old_marks;
  if (both) {
    old_marks = MarkedWithChildren(old_layout, deleted);
    for (std::size_t i = 1; i < old_layout.size(); ++i) {
      if (!old_marks[i]) continue;
      const std::optional<std::size_t> page = new_page_of_deleted(old_layout[i]);
      if (page && base[*page].hidden_page >= 0) {
        changed_pages.insert(static_cast<std::size_t>(base[*page].hidden_page));
      }
    }
  }
  std::int64_t widest = old_layout.empty() ? client.width : std::max(client.width, old_layout.front().rect.width);
  std::map<std::size_t, std::pair<std::int64_t, std::int64_t>> view_moves;  // by page
  std::int64_t view_top = drawer.ClientTop() + kViewLabelHeight;
  const std::int64_t view_left = kPictureClientLeft + widest + kViewGap;
  std::int64_t views_right = kPictureClientLeft + widest;
  for (std::size_t page : changed_pages) {
    const auto control = static_cast<std::size_t>(base[page].parent);
    const LayoutRect& rect = base[control].rect;
    const std::int64_t dx = view_left - kPictureClientLeft - rect.left;
    const std::int64_t dy = view_top - drawer.ClientTop() - rect.top;
    view_moves[page] = {dx, dy};
    drawer.MoveBy(0, 0);
    drawer.Label(view_left, view_top - 4,
                 drawer.Characters(base[control].object->name + ": " + base[page].object->name));
    drawer.MoveBy(dx, dy);
    drawer.Draw(control, Mark::kNone, TabsOf(base, control, page, code_page));
    for (std::size_t i = page; i < base.size(); ++i) {
      if (base[i].hidden_page != static_cast<std::int32_t>(page)) continue;
      anchors[base[i].object] = drawer.Draw(i, base_marks[i] && both ? Mark::kAdded : Mark::kNone,
                                            ShownTabs(base, i, code_page));
    }
    views_right = std::max(views_right, view_left + rect.width);
    view_top += rect.height + kViewGap + kViewLabelHeight;
    drawer.MoveBy(0, 0);
  }

  // The deleted components over the new form, at their old places.
  std::vector<std::pair<const Object*, Anchor>> deleted_places;
  if (both) {
    PictureDrawer& old_drawer = drawer;
    old_drawer.Style(old_layout);
    for (std::size_t i = 1; i < old_layout.size(); ++i) {
      if (!old_marks[i]) continue;
      const std::optional<std::size_t> page = new_page_of_deleted(old_layout[i]);
      std::pair<std::int64_t, std::int64_t> move{0, 0};
      if (old_layout[i].hidden_page >= 0) {
        if (!page) continue;
        const auto view = view_moves.find(static_cast<std::size_t>(base[*page].hidden_page));
        if (base[*page].hidden_page >= 0 && view == view_moves.end()) continue;
        if (view != view_moves.end()) move = view->second;
      }
      old_drawer.MoveBy(move.first, move.second);
      deleted_places.emplace_back(old_layout[i].object, old_drawer.Draw(i, Mark::kDeleted));
    }
    old_drawer.MoveBy(0, 0);
    for (std::size_t i = 0; i < new_layout.size(); ++i) {
      const auto pair = old_of_new.find(new_layout[i].object);
      if (!reshaped.contains(new_layout[i].object) || pair == old_of_new.end()) continue;
      const auto old = old_index.find(pair->second);
      if (old == old_index.end() || !new_layout[i].visual) continue;
      const PlacedComponent& was = old_layout[old->second];
      if (!was.visual || was.rect == new_layout[i].rect) continue;
      if (new_layout[i].hidden_page >= 0) {
        const auto view = view_moves.find(static_cast<std::size_t>(new_layout[i].hidden_page));
        if (view == view_moves.end()) continue;
        drawer.MoveBy(view->second.first, view->second.second);
      }
      drawer.DrawOldOutline(was.shown);
      drawer.MoveBy(0, 0);
    }
  }
  for (const auto& [object, place] : deleted_places) anchors.emplace(object, place);

  // Each note at its component's place, else at the nearest one drawn above it.
  std::map<const Object*, const Object*> parents;
  if (new_form != nullptr) AddParents(new_form->root, parents);
  if (old_form != nullptr) AddParents(old_form->root, parents);
  for (const auto& [object, content] : notes) {
    const Object* at = object;
    while (at != nullptr && !anchors.contains(at)) {
      const auto now = new_of_old.find(at);
      if (now != new_of_old.end() && anchors.contains(now->second)) {
        at = now->second;
        break;
      }
      const auto parent = parents.find(at);
      at = parent == parents.end() ? nullptr : parent->second;
    }
    drawer.AddNote(anchors[at != nullptr ? at : base.front().object], content);
  }
  drawer.DrawNotes(std::min(std::max(kPictureClientLeft + widest, views_right) + kNoteColumnGap,
                            kLargestSvgSide - kWidestNote));
  return drawer.Picture();
}

}  // namespace lintark
