// The kinds of the standard controls, told by the class name alone (no class library): a class
// is of the kind whose word its name ends with, so "TDBEdit", "TTntEdit" and "TcxTextEdit" are
// edit boxes, "TcxGrid" and "TDBGrid" grids. A class of no kind in the table is a plain box.
// Each kind has the size the designer gives a new one, for a component whose ancestor form
// holds the size it does not store itself.
#ifndef LINTARK_PICTURE_CONTROL_KIND_H_
#define LINTARK_PICTURE_CONTROL_KIND_H_

#include <cstdint>
#include <string_view>

namespace lintark {

enum class ControlKind {
  kPlain,
  kButton,
  kEdit,
  kMemo,
  kListBox,
  kComboBox,
  kLabel,
  kCheckBox,
  kRadioButton,
  kGroupBox,
  kRadioGroup,
  kPanel,
  kBevel,
  kStatusBar,
  kToolBar,
  kToolButton,
  kProgressBar,
  kTrackBar,
  kPageControl,
  kTabSheet,
  kImage,
  kGrid,
};

/// The kind of a control of the class `class_name`.
ControlKind KindOfClass(std::string_view class_name);

/// The width and height of a new control of the kind; 0 where the kind has none of its own.
struct DefaultSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
DefaultSize DefaultSizeOf(ControlKind kind);

}  // namespace lintark

#endif  // LINTARK_PICTURE_CONTROL_KIND_H_
