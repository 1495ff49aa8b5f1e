/*
 * Tells a control's kind from the ending of its class name, and a kind's default size, out of one
 * constant table read from the top. The lookup by class takes the first ending that fits, the
 * lookup by kind the first row of that kind, so the order of the rows decides both results.
 */
#include "picture/control_kind.h"

#include <array>
#include <utility>

namespace lintark {
namespace {

struct KindWord {
  // Compared with case against the end of the class name.
  std::string_view ending;
  ControlKind kind;
  DefaultSize size;
};

// Longer endings before the shorter ones they end with ("RadioButton" before "Button").
constexpr std::array kKinds = {
    KindWord{"RadioButton", ControlKind::kRadioButton, {113, 17}},
    KindWord{"ToolButton", ControlKind::kToolButton, {23, 22}},
    KindWord{"Button", ControlKind::kButton, {75, 25}},
    KindWord{"Btn", ControlKind::kButton, {75, 25}},
    KindWord{"Memo", ControlKind::kMemo, {185, 89}},
    KindWord{"RichEdit", ControlKind::kMemo, {185, 89}},
    KindWord{"Edit", ControlKind::kEdit, {121, 21}},
    KindWord{"CheckListBox", ControlKind::kListBox, {121, 97}},
    KindWord{"ListBox", ControlKind::kListBox, {121, 97}},
    KindWord{"ComboBox", ControlKind::kComboBox, {145, 21}},
    KindWord{"ComboBoxEx", ControlKind::kComboBox, {145, 21}},
    KindWord{"Label", ControlKind::kLabel, {0, 13}},
    KindWord{"DBText", ControlKind::kLabel, {65, 17}},
    KindWord{"StaticText", ControlKind::kLabel, {0, 17}},
    KindWord{"CheckBox", ControlKind::kCheckBox, {97, 17}},
    KindWord{"RadioGroup", ControlKind::kRadioGroup, {185, 105}},
    KindWord{"GroupBox", ControlKind::kGroupBox, {185, 105}},
    KindWord{"Panel", ControlKind::kPanel, {185, 41}},
    KindWord{"Bevel", ControlKind::kBevel, {50, 50}},
    KindWord{"StatusBar", ControlKind::kStatusBar, {0, 19}},
    KindWord{"ToolBar", ControlKind::kToolBar, {0, 29}},
    KindWord{"ProgressBar", ControlKind::kProgressBar, {150, 17}},
    KindWord{"TrackBar", ControlKind::kTrackBar, {150, 45}},
    KindWord{"PageControl", ControlKind::kPageControl, {289, 193}},
    KindWord{"TabControl", ControlKind::kPageControl, {289, 193}},
    KindWord{"TabbedNotebook", ControlKind::kPageControl, {289, 193}},
    KindWord{"TabSheet", ControlKind::kTabSheet, {0, 0}},
    KindWord{"Page", ControlKind::kTabSheet, {0, 0}},
    KindWord{"Image", ControlKind::kImage, {105, 105}},
    KindWord{"Grid", ControlKind::kGrid, {320, 120}},
};

}  // namespace

// "TBitBtn" fits none of the rows before "Btn" and becomes a kButton there; a name that fits no
// row falls through to kPlain.
ControlKind KindOfClass(std::string_view class_name) {
  for (const KindWord& word : kKinds) {
    if (class_name.ends_with(word.ending)) return word.kind;
  }
  return ControlKind::kPlain;
}

// Several rows may share a kind; the first one gives the size, so kLabel yields 0 by 13, the size
// beside "Label".
DefaultSize DefaultSizeOf(ControlKind kind) {
  for (const KindWord& word : kKinds) {
    if (word.kind == kind) return word.size;
  }
  // kPlain has no row, so it gets the 0 by 0 of DefaultSize's own initialisers.
  return {};
}

}  // namespace lintark
