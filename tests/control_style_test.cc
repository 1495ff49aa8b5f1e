/*
 * Checks how a control's stored properties become the colours, font attributes and text widths of
 * a picture. Colour texts go straight through ColourOf, while fonts are worked out from the form's
 * root downwards, each FontOf call taking the parent's finished font as its starting point.
 * FontAttributes then turns such a font into markup attributes, and TextWidth measures text by its
 * height and weight.
 */
#include "picture/control_style.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form_lines.h"

namespace lintark {
namespace {

TEST(ControlStyleTest, ColoursByNameSystemIndexAndNumber) {
  // An empty colour means that the text gives none to draw, be it a name without a fixed colour,
  // an unknown name or a number out of range.
  struct Case {
    std::string text;
    std::optional<std::string> colour;
  };
  const std::vector<Case> cases = {
      {"clRed", "#ff0000"},       {"clYellow", "#ffff00"},   {"clBtnFace", "#f0f0f0"},
      {"clWindow", "#ffffff"},    {"clInfoBk", "#ffffe1"},   {"clHighlight", "#0078d7"},
      // $00BBGGRR: blue high, red low; decimal as the text form writes it.
      {"$000000FF", "#ff0000"},   {"$00FF0000", "#0000ff"},  {"$0080FF00", "#00ff80"},
      {"16776960", "#00ffff"},    {"255", "#ff0000"},
      // A system colour by its index, as clBtnFace = -16777201 ($FF00000F), or the old $80.
      {"-16777201", "#f0f0f0"},   {"$8000000F", "#f0f0f0"},  {"-16777211", "#ffffff"},
      {"clNone", std::nullopt},   {"clDefault", std::nullopt}, {"$FF0000FF", std::nullopt},
      {"$01000000", std::nullopt}, {"clNoSuch", std::nullopt}, {"", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourOf(c.text), c.colour) << c.text;
}

TEST(ControlStyleTest, FontsTakeWhatTheParentHasUnlessStoredOrParentFontIsFalse) {
  const FormTree form = FormOfLines(
      {"object F: TForm", "  Font.Color = clRed", "  Font.Height = -13",
       "  Font.Name = 'Segoe UI'", "  Font.Style = [fsBold, fsUnderline]",
       "  object Same: TLabel", "  end", "  object Own: TLabel", "    ParentFont = False",
       "    Font.Size = 12", "    Font.Style = [fsItalic]", "  end", "  object Cell: TLabel",
       "    Font.Height = 20", "    Font.Name = 'x\"><y'", "  end", "end"});
  // The root has no parent, so it starts from the default font. Its result has to be worked out
  // first, since the three children below inherit from it. The stored height of -13 gives 13, a
  // negative height being that of the characters.
  const ControlFont root = FontOf(form.root, ControlFont{});
  EXPECT_EQ(root.colour, "#ff0000");
  EXPECT_EQ(root.height, 13);
  EXPECT_TRUE(root.bold && root.underline && !root.italic);
  EXPECT_EQ(FontAttributes(root),
            " font-size=\"13\" fill=\"#ff0000\" font-family=\"'Segoe UI', " +
                std::string(kPictureFontFamily) +
                "\" font-weight=\"bold\" text-decoration=\"underline\"");
  const ControlFont same = FontOf(form.root.children[0], root);
  EXPECT_EQ(FontAttributes(same), FontAttributes(root));
  // ParentFont = False drops all that the root set, so the red, the bold and the underline are
  // gone and only the stored size and style are laid over the default font. The height is 12 * 96
  // / 72 = 16.
  const ControlFont own = FontOf(form.root.children[1], root);
  EXPECT_EQ(own.colour, "#000000") << "the default font's colour";
  EXPECT_EQ(own.height, 16) << "12 points at 96 pixels an inch";
  EXPECT_TRUE(own.italic && !own.bold);
  // Stored properties count here without ParentFont = False. The refused name holds a double
  // quote, which would end the font-family attribute early, so the inherited name stays.
  const ControlFont cell = FontOf(form.root.children[2], root);
  EXPECT_EQ(cell.height, 16) << "a positive height is the cell's, the characters less";
  EXPECT_EQ(cell.name, "Segoe UI") << "a name of other characters is left out";
}

TEST(ControlStyleTest, TextWidthsFollowTheCharactersAndTheFont) {
  const ControlFont font;
  EXPECT_LT(TextWidth(U"iiii", font), TextWidth(U"MMMM", font));
  ControlFont large;
  large.height = 22;
  // Twice the height gives one more than twice the width, so a width can't be had by scaling the
  // whole number returned for another height.
  EXPECT_EQ(TextWidth(U"Open", large), 2 * TextWidth(U"Open", font) + 1);
  ControlFont bold = font;
  bold.bold = true;
  EXPECT_GT(TextWidth(U"Open the file", bold), TextWidth(U"Open the file", font));
}

}  // namespace
}  // namespace lintark
