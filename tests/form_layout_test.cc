/*
 * Checks where LayOutForm puts the components of a form, by comparing its list with rectangles
 * worked out by hand. Forms are written as text lines or, for the deepest one, built as a tree in
 * memory; FormWith wraps child lines in a form whose client area is 400 x 300. Rectangles count
 * from the corner of the root's client area, not from the parent. The list starts with the root
 * and keeps parents ahead of what they hold, and tests that index into it depend on that.
 */
#include "picture/form_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form_lines.h"
#include "formtree/tree_values.h"

namespace lintark {
namespace {


// The rectangle of the component named `name`, or a rectangle of -1s when it is not laid out.
LayoutRect RectOf(const std::vector<PlacedComponent>& layout, std::string_view name) {
  for (const PlacedComponent& component : layout) {
    if (component.object->name == name) return component.rect;
  }
  // A width of -1 cannot be mistaken for a laid out component, as negative sizes are laid out as
  // 0.
  return {-1, -1, -1, -1};
}

// A form of 400 x 300, the child lines given in between.
FormTree FormWith(const std::vector<std::string>& children) {
  // The outer size differs from the client size, so a layout that took Width and Height for the
  // root would miss the expected 400 x 300.
  std::vector<std::string> lines = {"object F: TForm", "  ClientWidth = 400",
                                    "  ClientHeight = 300", "  Width = 416", "  Height = 339"};
  for (const std::string& line : children) lines.push_back("  " + line);
  lines.push_back("end");
  return FormOfLines(lines);
}

// The lines of one panel, not yet indented for a parent. An empty `align` leaves the Align line
// out, and then the place alone can make the panel count as a bar.
std::vector<std::string> Component(const std::string& name, const std::string& align,
                                   int left, int top, int width, int height) {
  std::vector<std::string> lines = {"object " + name + ": TPanel"};
  if (!align.empty()) lines.push_back("  Align = " + align);
  lines.insert(lines.end(), {"  Left = " + std::to_string(left), "  Top = " + std::to_string(top),
                             "  Width = " + std::to_string(width),
                             "  Height = " + std::to_string(height), "end"});
  return lines;
}

// The order of `parts` becomes the child order, which decides who goes first among children of the
// same align.
std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// ClientWidth and ClientHeight come first, then Width and Height; a root that stores neither pair
// is 0 x 0.
TEST(FormLayoutTest, RootIsItsClientAreaElseItsSize) {
  EXPECT_EQ(RectOf(LayOutForm(FormWith({})), "F"), (LayoutRect{0, 0, 400, 300}));
  const FormTree sized =
      FormOfLines({"object F: TFrame", "  Width = 320", "  Height = 240", "end"});
  EXPECT_EQ(RectOf(LayOutForm(sized), "F"), (LayoutRect{0, 0, 320, 240}));
  const FormTree bare = FormOfLines({"object F: TDataModule", "end"});
  EXPECT_EQ(RectOf(LayOutForm(bare), "F"), (LayoutRect{0, 0, 0, 0}));
}

// Offsets add up through the parents: Inner lies at 10 + 5 = 15 and 20 + 7 = 27, Deep at 15 + 3 =
// 18 and 27 + 4 = 31.
TEST(FormLayoutTest, NestedParentsOffsetTheirChildren) {
  const FormTree form = FormWith({"object Outer: TPanel", "  Left = 10", "  Top = 20",
                                  "  Width = 200", "  Height = 150", "  object Inner: TGroupBox",
                                  "    Left = 5", "    Top = 7", "    Width = 100",
                                  "    Height = 80", "    object Deep: TButton",
                                  "      Left = 3", "      Top = 4", "      Width = 50",
                                  "      Height = 20", "    end", "  end", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(RectOf(layout, "Outer"), (LayoutRect{10, 20, 200, 150}));
  EXPECT_EQ(RectOf(layout, "Inner"), (LayoutRect{15, 27, 100, 80}));
  EXPECT_EQ(RectOf(layout, "Deep"), (LayoutRect{18, 31, 50, 20}));
  ASSERT_EQ(layout.size(), 4u);
  // `parent` is an index into the same list, where F is 0, Outer 1 and Inner 2. The root has depth
  // 0.
  EXPECT_EQ(layout[3].parent, 2);
  EXPECT_EQ(layout[3].depth, 3);
}

// A child aligned to a side keeps one stored extent and takes the other from the form: alBottom
// keeps the height 40 and moves to 300 - 40 = 260, alRight keeps the width 50 and moves to 400 -
// 50 = 350.
TEST(FormLayoutTest, EachAlignTakesItsSideOfWhatIsLeft) {
  struct Case {
    const char* align;
    LayoutRect expected;
  };
  // A lone child of 50 x 40 at 7, 9 in the 400 x 300 form.
  const Case cases[] = {
      {"alNone", {7, 9, 50, 40}},       {"alTop", {0, 0, 400, 40}},
      {"alBottom", {0, 260, 400, 40}},  {"alLeft", {0, 0, 50, 300}},
      {"alRight", {350, 0, 50, 300}},   {"alClient", {0, 0, 400, 300}},
      {"alCustom", {7, 9, 50, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    const FormTree form = FormWith(Component("C", c.align, 7, 9, 50, 40));
    EXPECT_EQ(RectOf(LayOutForm(form), "C"), c.expected);
  }
}

// The tops take 20 + 15 from above and the bottom 25 from below, which leaves y 35 to 275, a
// height of 240. The left ones then take 30 + 35 and the right one 40, so the client child gets x
// 65 to 360, a width of 295. Free takes no space and stays put.
TEST(FormLayoutTest, TopAndBottomGoFirstThenLeftAndRightThenClientEachInChildOrder) {
  // Listed in an order unlike the designer's, so that the order of the passes shows.
  const FormTree form = FormWith(Joined({
      Component("Client", "alClient", 0, 0, 10, 10),
      Component("Left1", "alLeft", 0, 0, 30, 10),
      Component("Top1", "alTop", 0, 0, 10, 20),
      Component("Right1", "alRight", 0, 0, 40, 10),
      Component("Bottom1", "alBottom", 0, 0, 10, 25),
      Component("Top2", "alTop", 0, 0, 10, 15),
      Component("Left2", "alLeft", 0, 0, 35, 10),
      Component("Free", "", 120, 130, 60, 20),
  }));
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(RectOf(layout, "Top1"), (LayoutRect{0, 0, 400, 20}));
  EXPECT_EQ(RectOf(layout, "Top2"), (LayoutRect{0, 20, 400, 15}));
  EXPECT_EQ(RectOf(layout, "Bottom1"), (LayoutRect{0, 275, 400, 25}));
  EXPECT_EQ(RectOf(layout, "Left1"), (LayoutRect{0, 35, 30, 240}));
  EXPECT_EQ(RectOf(layout, "Left2"), (LayoutRect{30, 35, 35, 240}));
  EXPECT_EQ(RectOf(layout, "Right1"), (LayoutRect{360, 35, 40, 240}));
  EXPECT_EQ(RectOf(layout, "Client"), (LayoutRect{65, 35, 295, 240}));
  EXPECT_EQ(RectOf(layout, "Free"), (LayoutRect{120, 130, 60, 20}));
}

// Status ends at 281 + 19 = 300, the form's bottom, Tools starts at 0, and Side fills the 251
// between them. That leaves 20, 30 with 380 x 251 for Pages. Cover has just that rectangle, so
// counting it as a bar would leave Pages nothing.
TEST(FormLayoutTest, ABarAlongASideWithoutAnAlignCountsAsAlignedThere) {
  // A status bar and a tool bar whose classes align them, and a page control on the rest;
  // a panel that covers everything is no bar.
  const FormTree form = FormWith(Joined({
      Component("Status", "", 0, 281, 400, 19),
      Component("Tools", "", 0, 0, 400, 30),
      Component("Side", "", 0, 30, 20, 251),
      Component("Cover", "", 20, 30, 380, 251),
      Component("Pages", "alClient", 0, 0, 10, 10),
  }));
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(RectOf(layout, "Status"), (LayoutRect{0, 281, 400, 19}));
  EXPECT_EQ(RectOf(layout, "Tools"), (LayoutRect{0, 0, 400, 30}));
  EXPECT_EQ(RectOf(layout, "Side"), (LayoutRect{0, 30, 20, 251}));
  EXPECT_EQ(RectOf(layout, "Cover"), (LayoutRect{20, 30, 380, 251}));
  EXPECT_EQ(RectOf(layout, "Pages"), (LayoutRect{20, 30, 380, 251}));
}

// Bar must be placed before its child: it gets y 300 - 41 = 259 and the width 400, and Ok then
// goes to x 400 - 75 = 325 with the bar's height.
TEST(FormLayoutTest, AlignedChildrenOfAnAlignedParentAreOffsetByIt) {
  const FormTree form = FormWith({"object Bar: TPanel", "  Align = alBottom", "  Height = 41",
                                  "  object Ok: TButton", "    Align = alRight",
                                  "    Width = 75", "  end", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(RectOf(layout, "Bar"), (LayoutRect{0, 259, 400, 41}));
  EXPECT_EQ(RectOf(layout, "Ok"), (LayoutRect{325, 259, 75, 41}));
}

// A missing size has three outcomes here: Timer1 and Menu are listed as not visual, the item
// within Menu is not listed, and a tab sheet gets its page control's page area.
TEST(FormLayoutTest, ComponentsWithoutASizeAreNonVisualAndHideWhatTheyHold) {
  const FormTree form = FormWith({"object Timer1: TTimer", "  Left = 16", "  Top = 24", "end",
                                  "object Menu: TMainMenu", "  object Item: TMenuItem", "  end",
                                  "end", "object Pages: TPageControl", "  Left = 8", "  Top = 8",
                                  "  Width = 300", "  Height = 200", "  object Sheet: TTabSheet",
                                  "    Caption = 'One'", "    object Box: TEdit",
                                  "      Left = 4", "      Top = 6", "      Width = 90",
                                  "      Height = 21", "    end", "  end", "  object Empty: TTabSheet",
                                  "  end", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  std::vector<std::string> non_visual;
  for (const PlacedComponent& component : layout) {
    if (!component.visual) non_visual.push_back(component.object->name);
  }
  EXPECT_EQ(non_visual, (std::vector<std::string>{"Timer1", "Menu"}));
  EXPECT_EQ(RectOf(layout, "Item").width, -1) << "a menu's items are not laid out";
  EXPECT_EQ(RectOf(layout, "Timer1"), (LayoutRect{16, 24, 0, 0}));
  // A page without a size that holds sized controls fills its page control below the tab
  // strip, and so does another page of its class.
  EXPECT_EQ(RectOf(layout, "Sheet"), (LayoutRect{12, 32, 292, 172}));
  // The page is inset by 4 at the sides and the bottom and by 24 at the top, so it starts at 12,
  // 32. Box counts from there: 12 + 4 = 16 and 32 + 6 = 38.
  EXPECT_EQ(RectOf(layout, "Box"), (LayoutRect{16, 38, 90, 21}));
  EXPECT_EQ(RectOf(layout, "Empty"), (LayoutRect{12, 32, 292, 172})) << "an empty page too";
}

// Which page of a page control each component is hidden on: -1 where it is shown, else the
// name of the page.
std::vector<std::string> HiddenPages(const std::vector<PlacedComponent>& layout) {
  // `hidden_page` is an index into this same layout, so the page's name is looked up there; a
  // shown component gives "-".
  std::vector<std::string> pages;
  for (const PlacedComponent& component : layout) {
    pages.push_back(component.hidden_page < 0
                        ? "-"
                        : layout[static_cast<std::size_t>(component.hidden_page)].object->name);
  }
  return pages;
}

// The list runs F, Pages, One, A, Two, B. A page that is not shown counts as hidden on itself, so
// the page and its button both give the page's name.
TEST(FormLayoutTest, APageControlShowsItsActivePageElseItsFirst) {
  const std::vector<std::string> pages = {
      "object Pages: TPageControl", "  Width = 300",         "  Height = 200",
      "  object One: TTabSheet",    "    object A: TButton", "      Width = 75",
      "    end",                    "  end",               "  object Two: TTabSheet",
      "    object B: TButton",      "      Width = 75",      "    end",
      "  end",                      "end"};
  std::vector<std::string> active = pages;
  active.insert(active.begin() + 3, "  ActivePage = Two");
  EXPECT_EQ(HiddenPages(LayOutForm(FormWith(pages))),
            (std::vector<std::string>{"-", "-", "-", "-", "Two", "Two"}));
  EXPECT_EQ(HiddenPages(LayOutForm(FormWith(active))),
            (std::vector<std::string>{"-", "-", "One", "One", "-", "-"}));
  // Without a tab shown, the pages lie within the border alone.
  std::vector<std::string> tabless = pages;
  tabless.insert(tabless.begin() + 4, "    TabVisible = False");
  // The insertion before has moved the later lines down by one, so position 10 follows `object
  // Two`.
  tabless.insert(tabless.begin() + 10, "    TabVisible = False");
  // The border takes 4 on each side: 300 - 8 = 292 and 200 - 8 = 192. With a tab strip the page
  // would be 20 lower and shorter.
  EXPECT_EQ(RectOf(LayOutForm(FormWith(tabless)), "One"), (LayoutRect{4, 4, 292, 192}));
}

// An inherited object stores only what differs from its ancestor, so sizes are often missing. The
// panel Top gets its height from its button, 50 + 25 = 75, while Bar, Edit and Help fall back on a
// size for their kind.
TEST(FormLayoutTest, AnInheritedComponentTakesItsSizeFromItsChildrenElseItsKind) {
  const FormTree form = FormOfLines(
      {"inherited F: TChildForm", "  inherited Top: TPanel", "    Width = 400",
       "    object Go: TButton", "      Left = 10", "      Top = 50", "      Width = 75",
       "      Height = 25", "    end", "  end", "  inherited Bar: TStatusBar", "    Top = 300",
       "    Width = 400", "  end", "  inherited Pages: TPageControl",
       "    inherited Sheet: TTabSheet", "      inherited Edit: TEdit", "        Left = 8",
       "        Width = 100", "      end", "    end", "  end",
       "  object Tools: TToolBar", "    Left = 0", "    Top = 0", "    Width = 200",
       "    Height = 29", "    object Cut: TToolButton", "      Left = 0", "    end", "  end",
       "  inherited Help: TButton", "    Left = 300", "    Top = 100", "  end",
       "  inherited Source: TDataSource", "    Left = 200", "    Top = 8", "  end", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  // Bar reaches lowest, at 300 + 19 = 319, so the root's height depends on the height a status bar
  // gets by its kind.
  EXPECT_EQ(RectOf(layout, "F"), (LayoutRect{0, 0, 400, 319})) << "what its children reach";
  // The tool bar's and the status bar's classes align them to the top and the bottom.
  EXPECT_EQ(RectOf(layout, "Tools"), (LayoutRect{0, 0, 400, 29}));
  EXPECT_EQ(RectOf(layout, "Cut"), (LayoutRect{0, 0, 23, 22})) << "a tool button's size";
  EXPECT_EQ(RectOf(layout, "Bar"), (LayoutRect{0, 300, 400, 19})) << "a status bar's height";
  EXPECT_EQ(RectOf(layout, "Top"), (LayoutRect{0, 0, 400, 75}));
  EXPECT_EQ(RectOf(layout, "Go"), (LayoutRect{10, 50, 75, 25}));
  // Pages stores no place, so its page starts at the insets 4 and 24, and Edit lies at 4 + 8 = 12
  // and 24.
  EXPECT_EQ(RectOf(layout, "Edit"), (LayoutRect{12, 24, 100, 21})) << "an edit box's height";
  EXPECT_EQ(RectOf(layout, "Help"), (LayoutRect{300, 100, 75, 25})) << "a button's size";
  const auto source = std::find_if(layout.begin(), layout.end(), [](const PlacedComponent& c) {
    return c.object->name == "Source";
  });
  ASSERT_NE(source, layout.end());
  EXPECT_FALSE(source->visual) << "a component of no known kind stays an icon";
}

// None of the 1000 nested components stores a size, so each needs the one inside it. Measuring
// everything below again at each level would make the work grow far faster than the depth.
TEST(FormLayoutTest, ADeepChainOfInheritedComponentsLaysOutInTime) {
  std::vector<std::string> lines = {"inherited F: TForm"};
  constexpr int kDepth = 1000;
  for (int i = 0; i < kDepth; ++i) {
    lines.insert(lines.end(), {"inherited P" + std::to_string(i) + ": TThing", "  Left = 1"});
  }
  lines.insert(lines.end(), {"object B: TButton", "  Width = 75", "  Height = 25", "end"});
  for (int i = 0; i < kDepth; ++i) lines.push_back("end");
  lines.push_back("end");
  const FormTree form = FormOfLines(lines);
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(layout.size(), kDepth + 2u);
  // The innermost component is as wide as B, 75, and each of the 999 levels around it adds the
  // Left of 1 of the one inside: 1074 for P0.
  EXPECT_EQ(RectOf(layout, "P0"), (LayoutRect{1, 0, 75 + kDepth - 1, 25}));
  EXPECT_EQ(RectOf(layout, "B"), (LayoutRect{kDepth, 0, 75, 25}));
}

// The column's Width of 80 does not make it a control with a place of its own; the list ends with
// F and Grid.
TEST(FormLayoutTest, WhatLiesBelowAGridIsNotLaidOut) {
  const FormTree form = FormWith({"object Grid: TcxGrid", "  Width = 300", "  Height = 200",
                                  "  object View: TcxGridDBTableView",
                                  "    object Name: TcxGridDBColumn", "      Width = 80",
                                  "    end", "  end", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(layout.size(), 2u);
  EXPECT_EQ(RectOf(layout, "Name").width, -1);
}

// `shown` is the part of `rect` that lies within all parents. The form cuts Box from 100 x 100 to
// 50 x 50. Across lies at 390, 245 with 30 x 10, of which the form's right edge leaves 10 and the
// top of Box leaves 5. Out starts at 410, 310 and becomes an empty rectangle at the form's corner.
TEST(FormLayoutTest, WhatIsShownIsClippedToTheParents) {
  const FormTree form = FormWith({"object Box: TPanel", "  Left = 350", "  Top = 250",
                                  "  Width = 100", "  Height = 100", "  object In: TButton",
                                  "    Left = 10", "    Top = 20", "    Width = 30",
                                  "    Height = 10", "  end", "  object Across: TButton",
                                  "    Left = 40", "    Top = -5", "    Width = 30",
                                  "    Height = 10", "  end", "  object Out: TButton",
                                  "    Left = 60", "    Top = 60", "    Width = 30",
                                  "    Height = 10", "  end", "end"});
  struct Case {
    const char* name;
    LayoutRect shown;
  };
  const Case cases[] = {{"F", {0, 0, 400, 300}},       {"Box", {350, 250, 50, 50}},
                        {"In", {360, 270, 30, 10}},    {"Across", {390, 250, 10, 5}},
                        {"Out", {400, 300, 0, 0}}};
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = std::find_if(layout.begin(), layout.end(), [&](const auto& component) {
      return component.object->name == c.name;
    });
    ASSERT_NE(found, layout.end());
    EXPECT_EQ(found->shown, c.shown);
  }
}

TEST(FormLayoutTest, InvisibleComponentsAreLaidOutAndMarked) {
  const FormTree form = FormWith({"object Hidden: TButton", "  Left = 1", "  Top = 2",
                                  "  Width = 3", "  Height = 4", "  Visible = False", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_TRUE(layout[0].visible);
  EXPECT_FALSE(layout[1].visible);
  EXPECT_EQ(layout[1].rect, (LayoutRect{1, 2, 3, 4}));
}

// Values are clamped when read and again when offsets are added: Child starts at -limit + limit =
// 0 across, but limit + limit is cut back to the limit. Wide keeps its clamped width in a form of
// 400, so Rest starts at its right edge with a width of 0, not a negative one.
TEST(FormLayoutTest, SizesAreClampedAndNegativeOnesAreNone) {
  const FormTree form = FormWith({"object Huge: TPanel", "  Left = -2147483648",
                                  "  Top = 2147483647", "  Width = 99999999999",
                                  "  Height = -5", "  object Child: TPanel",
                                  "    Left = 2147483647", "    Top = 2147483647",
                                  "    Width = 10", "    Height = 10", "  end", "end",
                                  "object Wide: TPanel", "  Align = alLeft",
                                  "  Width = 2147483647", "end", "object Rest: TPanel",
                                  "  Align = alClient", "end"});
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  EXPECT_EQ(RectOf(layout, "Huge"), (LayoutRect{-kLayoutCoordinateLimit, kLayoutCoordinateLimit,
                                                kLayoutCoordinateLimit, 0}));
  EXPECT_EQ(RectOf(layout, "Child"),
            (LayoutRect{0, kLayoutCoordinateLimit, 10, 10}));
  EXPECT_EQ(RectOf(layout, "Wide"), (LayoutRect{0, 0, kLayoutCoordinateLimit, 300}));
  EXPECT_EQ(RectOf(layout, "Rest"), (LayoutRect{kLayoutCoordinateLimit, 0, 0, 300}));
}

TEST(FormLayoutTest, DeepNestingAndManyComponentsLayOutWithoutRecursion) {
  constexpr int kDepth = 5000;
  FormTree form = FormWith({});
  Object* parent = &form.root;
  for (int i = 0; i < kDepth; ++i) {
    Object child;
    child.name = "P" + std::to_string(i);
    child.class_name = "TPanel";
    // With all four numbers 1, each level moves one unit right and down, so the deepest lies at
    // 5000, 5000.
    for (const char* name : {"Left", "Top", "Width", "Height"}) {
      Property property;
      property.name = name;
      property.value = ReadValue("1");
      child.properties.push_back(property);
    }
    parent->children.push_back(std::move(child));
    // Taken after the push, as `child` itself has been moved from. The pointer stays valid because
    // the vector it points into gets no second element and so never reallocates.
    parent = &parent->children.back();
  }
  const std::vector<PlacedComponent> layout = LayOutForm(form);
  ASSERT_EQ(layout.size(), static_cast<std::size_t>(kDepth + 1));
  EXPECT_EQ(layout.back().rect, (LayoutRect{kDepth, kDepth, 1, 1}));
  EXPECT_EQ(layout.back().depth, kDepth);
}

}  // namespace
}  // namespace lintark
