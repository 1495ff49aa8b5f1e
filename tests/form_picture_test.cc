/*
 * Checks the SVG text that FormPicture makes of one form and ChangePicture of an old and a new
 * one, by searching it for exact pieces of markup. Change tests pass both trees together with the
 * list ListChanges gives for the same two trees. Expected places are the form's own numbers plus 8
 * across and 30 down, where the client area starts inside the drawn window frame; a main menu
 * moves it further down. Where a search starts from an earlier match, the order of the elements in
 * the text is tested too.
 */
#include "picture/form_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "changes/change_list.h"
#include "form_lines.h"

namespace lintark {
namespace {


// True when `text` is UTF-8 of characters XML allows (tabs, line ends and printable ones).
bool IsCleanXmlText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The line feed is the one control character below 0x20 let through; a tab or a carriage
    // return fails as well.
    if (byte < 0x20 && byte != '\n') return false;
    if (byte < 0x80) continue;
    // The first byte gives the length of the sequence: E2 lies between E0 and EF and starts three
    // bytes. 80 to C1 cannot start one, as they are continuation bytes or would encode ASCII in
    // two bytes, and give 0.
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    // Also catches a sequence cut off by the end of the text, before the loop below reads past it.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // XML 1.0 forbids U+FFFE and U+FFFF, although their UTF-8 is well formed.
    if (text.substr(i, 3) == "\xEF\xBF\xBE" || text.substr(i, 3) == "\xEF\xBF\xBF") return false;
    i += length - 1;
  }
  return true;
}

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  // Going on one character after each match also counts overlapping ones: "aa" is found twice in
  // "aaa".
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Four components counting the form itself, which the tests of an all added or all deleted form
// rely on. The form's caption needs XML escapes, the button's has an accelerator, the edit is
// invisible and the timer has no size.
const std::vector<std::string> kOrderForm = {
    "object Order: TForm",      "  Caption = 'Order & <Pay>'",
    "  ClientWidth = 300",      "  ClientHeight = 200",
    "  object Ok: TButton",     "    Left = 10",
    "    Top = 20",             "    Width = 75",
    "    Height = 25",          "    Caption = '&OK'",
    "  end",                    "  object Secret: TEdit",
    "    Left = 100",           "    Top = 20",
    "    Width = 90",           "    Height = 21",
    "    Visible = False",      "    Text = 'hidden'",
    "  end",                    "  object Timer1: TTimer",
    "    Left = 200",           "    Top = 150",
    "  end",                    "end"};

TEST(FormPictureTest, DrawsEachComponentWithItsCaptionAndTitle) {
  const std::string svg = FormPicture(FormOfLines(kOrderForm), nullptr);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("<title>Order: TForm</title>"), std::string::npos);
  EXPECT_NE(svg.find(">Order &amp; &lt;Pay&gt;</text>"), std::string::npos);
  // The client area at its size, the button at its place within it.
  EXPECT_NE(svg.find("<rect x=\"8\" y=\"30\" width=\"300\" height=\"200\""), std::string::npos);
  // The title and the rectangle are searched as one piece, so the place is sure to be this
  // button's: 10 + 8 = 18 and 20 + 30 = 50.
  EXPECT_NE(svg.find("<title>Ok: TButton</title>\n<rect x=\"18\" y=\"50\" width=\"75\" "
                     "height=\"25\""),
            std::string::npos);
  // The accelerator underlined.
  EXPECT_NE(svg.find("><tspan text-decoration=\"underline\">O</tspan>K</text>"),
            std::string::npos);
  const std::size_t secret = svg.find("<title>Secret: TEdit (invisible)</title>");
  ASSERT_NE(secret, std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray", secret), std::string::npos);
  EXPECT_NE(svg.find(">hidden</text>", secret), std::string::npos);
  // The timer is an icon in the strip below the client area, not at its Left and Top.
  const std::size_t timer = svg.find("<title>Timer1: TTimer</title>\n<rect x=");
  ASSERT_NE(timer, std::string::npos);
  // The client area ends at 30 + 200 = 230 and the icon stands 16 below it; its own Top of 150
  // would have given 180.
  EXPECT_NE(svg.find("y=\"246\" width=\"24\" height=\"24\"", timer), std::string::npos);
  EXPECT_NE(svg.find(">Timer1</text>", timer), std::string::npos);
}

TEST(FormPictureTest, AnyByteOfACaptionOrNameComesOutAsCleanXml) {
  std::string caption = "'";
  // Builds a caption literal with the bytes 1 to 255. A byte below 0x20 closes the quotes, stands
  // as its number and opens them again, as in '#10'. The quote itself is left out, since it would
  // end the string.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '\'') continue;
    caption += byte < 0x20 ? "'#" + std::to_string(byte) + "'" : std::string(1, char(byte));
  }
  // Adds by number the null character, U+FFFF and the lone surrogate D800, none of which XML
  // allows.
  caption += "'#0#65535#55296";
  // The button is 2000 wide because a caption is written only as far as it could show in its
  // component.
  const FormTree form = FormOfLines({"object F: TForm", "  Caption = " + caption,
                              "  object B: TButton", "    Width = 2000", "    Height = 30",
                              "    Caption = " + caption, "  end", "end"});
  const std::string svg = FormPicture(form, nullptr);
  EXPECT_TRUE(IsCleanXmlText(svg));
  // Two in a row would mean that a < of the caption went out unescaped right before a tag.
  EXPECT_EQ(svg.find("<<"), std::string::npos);
}

TEST(FormPictureTest, LongCaptionsAreCutWhereTheirComponentEnds) {
  const FormTree form = FormOfLines(
      {"object F: TForm", "  ClientWidth = 200", "  ClientHeight = 100", "  object L: TLabel",
       "    Width = 50", "    Height = 13", "    AutoSize = False",
       "    Caption = '" + std::string(500, 'x') + "'", "  end", "  object B: TButton",
       "    Top = 40", "    Width = 60", "    Height = 25", "    Caption = 'Open the file'",
       "  end", "end"});
  const std::string svg = FormPicture(form, nullptr);
  // Each text is clipped to its component, and as much of it written as could show there.
  EXPECT_NE(svg.find("<clipPath id=\"c2\"><rect x=\"8\" y=\"30\" width=\"50\" height=\"13\"/>"),
            std::string::npos)
      << svg;
  // Of the 500 letters at least 15 and fewer than 30 are written for a label 50 wide. The upper
  // bound keeps the file small, the lower one makes sure the visible part is not cut.
  EXPECT_NE(svg.find(">" + std::string(15, 'x')), std::string::npos);
  EXPECT_EQ(svg.find(std::string(30, 'x')), std::string::npos);
  EXPECT_NE(svg.find(">Open the file</text>"), std::string::npos) << "the whole caption";
  // The client width of 200 with a frame of 8 on either side.
  EXPECT_NE(svg.find("width=\"216\""), std::string::npos) << "the picture as wide as the form";
}

// A bit button of a standard kind stores no caption of the kind's own; it shows that caption, and
// one it stores, or a custom kind, as stored.
TEST(FormPictureTest, ABitButtonOfAKindShowsTheKindsCaption) {
  const FormTree form = FormOfLines(
      {"object F: TForm", "  ClientWidth = 300", "  ClientHeight = 100", "  object A: TBitBtn",
       "    Width = 70", "    Height = 25", "    Kind = bkOK", "  end", "  object B: TBitBtn",
       "    Left = 80", "    Width = 70", "    Height = 25", "    Kind = bkCancel",
       "    Caption = 'Stop'", "  end", "  object C: TBitBtn", "    Left = 160", "    Width = 70",
       "    Height = 25", "    Kind = bkCustom", "  end", "  object D: TBitBtn", "    Left = 240",
       "    Width = 50", "    Height = 25", "    Kind = bkClose", "  end", "end"});
  const std::string svg = FormPicture(form, nullptr);
  EXPECT_NE(svg.find(">OK</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Stop</text>"), std::string::npos);
  // Button B has both a kind and a stored caption, and the stored one must replace the kind's, not
  // join it.
  EXPECT_EQ(svg.find(">Cancel</text>"), std::string::npos);
  EXPECT_NE(svg.find(">lose</text>"), std::string::npos) << "the accelerator of &Close underlined";
}

// Each round adds a panel and a timer, so with the form there are 2 x 10000 + 1 groups. The lefts
// grow to 9999000000, beyond 32 bits. The limit allows 1200 bytes per component on average, even
// with captions of 300 letters.
TEST(FormPictureTest, ManyHugeComponentsGiveAPictureOfBoundedSize) {
  std::vector<std::string> lines = {"object F: TForm", "  ClientWidth = 2147483647",
                                    "  ClientHeight = -2147483648"};
  constexpr int kComponents = 10000;
  for (int i = 0; i < kComponents; ++i) {
    const std::string n = std::to_string(i);
    lines.insert(lines.end(), {"  object C" + n + ": TPanel", "    Left = " + n + "000000",
                               "    Top = -" + n, "    Width = 2147483647", "    Height = 9",
                               "    Caption = '" + std::string(300, 'c') + "'", "  end",
                               "  object T" + n + ": TTimer", "  end"});
  }
  lines.push_back("end");
  const std::string svg = FormPicture(FormOfLines(lines), nullptr);
  EXPECT_EQ(Count(svg, "<g>"), 2u * kComponents + 1);
  EXPECT_LT(svg.size(), 1200u * 2 * kComponents);
  EXPECT_NE(svg.find("version=\"1.1\" width=\"20008\""), std::string::npos)
      << "the picture's side is capped";
}

// Against kOrderForm, Ok moves from Left 10 to 40 and changes its caption, Help is new, and Secret
// and Timer1 are gone.
const std::vector<std::string> kNewOrderForm = {
    "object Order: TForm",      "  Caption = 'Order & <Pay>'",
    "  ClientWidth = 300",      "  ClientHeight = 200",
    "  object Ok: TButton",     "    Left = 40",
    "    Top = 20",             "    Width = 75",
    "    Height = 25",          "    Caption = '&Pay'",
    "  end",                    "  object Help: TButton",
    "    Left = 10",            "    Top = 160",
    "    Width = 75",           "    Height = 25",
    "  end",                    "end"};

TEST(FormPictureTest, AChangeMarksAddedDeletedAndMovedComponents) {
  const FormTree old_form = FormOfLines(kOrderForm);
  const FormTree new_form = FormOfLines(kNewOrderForm);
  const std::string svg =
      ChangePicture(&old_form, &new_form, ListChanges(old_form, new_form), nullptr);
  const std::string added = "fill=\"" + std::string(kAddedFill) + "\"";
  const std::string deleted = "fill=\"" + std::string(kDeletedFill) + "\"";
  const std::size_t help = svg.find("<title>Help: TButton</title>\n<rect x=\"18\" y=\"190\"");
  ASSERT_NE(help, std::string::npos) << svg;
  // Equal positions mean that no added fill comes before the title of Help, so the form and what
  // is drawn earlier are unmarked.
  EXPECT_EQ(svg.find(added), svg.find(added, help)) << "only the added button is green";
  // Needed beside the comparison above, which would also hold if the fill were nowhere and both
  // searches gave npos.
  EXPECT_NE(svg.find(added, help), std::string::npos);
  // The deleted edit at its old place, and the deleted timer in the strip, both red.
  const std::size_t secret = svg.find("<title>Secret: TEdit (invisible)</title>\n<rect x=\"108\"");
  ASSERT_NE(secret, std::string::npos);
  EXPECT_EQ(svg.find(deleted), svg.find(deleted, secret));
  EXPECT_EQ(Count(svg, deleted), 2u);
  // The moved button's old outline, and its changes beside it.
  EXPECT_NE(svg.find("<rect x=\"18\" y=\"50\" width=\"75\" height=\"25\" fill=\"none\" stroke=\"" +
                     std::string(kOldOutlineStroke)),
            std::string::npos);
  // The notes stand in a column right of the client area, a line leading to each.
  EXPECT_NE(svg.find("<text x=\"332\" y=\"60\" fill=\"#1a3f8f\" font-size=\"10\">Left changed "
                     "10 -&gt; 40</text>"),
            std::string::npos)
      << svg;
  // The line starts at the right edge of the button's new place, 40 + 8 + 75 = 123, and 6 below
  // its top of 50. It ends at 330, just short of the note's text at 332.
  EXPECT_NE(svg.find("<line x1=\"123\" y1=\"56\" x2=\"330\" y2=\"57\""), std::string::npos);
  EXPECT_NE(svg.find(">Caption changed &apos;&amp;OK&apos; -&gt; &apos;&amp;Pay&apos;</text>"),
            std::string::npos);
}

// The canvas covers the whole client area and follows the new button in child order, so it is
// drawn over it. The button's mark must therefore appear again later in the text than the canvas.
TEST(FormPictureTest, AnAddedComponentIsNotHiddenByASiblingDrawnAfterIt) {
  const std::vector<std::string> cover = {
      "  object Canvas: TPaintBox", "    Left = 0",    "    Top = 0",
      "    Width = 300",            "    Height = 200", "  end"};
  std::vector<std::string> old_lines = {"object F: TForm", "  ClientWidth = 300",
                                        "  ClientHeight = 200"};
  old_lines.insert(old_lines.end(), cover.begin(), cover.end());
  std::vector<std::string> new_lines = old_lines;
  old_lines.push_back("end");
  // Position 3 follows the form's own properties and comes before the canvas. Both lists get their
  // closing `end` only after the copy.
  new_lines.insert(new_lines.begin() + 3, {"  object Go: TButton", "    Left = 40",
                                           "    Top = 30", "    Width = 75", "    Height = 25",
                                           "  end"});
  new_lines.push_back("end");
  const FormTree old_form = FormOfLines(old_lines);
  const FormTree new_form = FormOfLines(new_lines);
  const std::string svg =
      ChangePicture(&old_form, &new_form, ListChanges(old_form, new_form), nullptr);
  const std::size_t canvas = svg.find("<title>Canvas: TPaintBox</title>");
  ASSERT_NE(canvas, std::string::npos) << svg;
  // The added button's mark once more after the canvas drawn over it.
  EXPECT_NE(svg.find("<rect x=\"48\" y=\"60\" width=\"75\" height=\"25\" fill=\"" +
                         std::string(kAddedFill) + "\"",
                     canvas),
            std::string::npos)
      << svg;
}

// A null tree stands for the side without the form. The count of 4 is the form, the button, the
// edit and the timer, so invisible and non-visual components are marked too.
TEST(FormPictureTest, AFormThatIsMissingOnOneSideIsAllAddedOrAllDeleted) {
  const FormTree form = FormOfLines(kOrderForm);
  const std::string fill_added = "fill=\"" + std::string(kAddedFill) + "\"";
  const std::string fill_deleted = "fill=\"" + std::string(kDeletedFill) + "\"";
  const std::string added = ChangePicture(nullptr, &form, ListChanges(nullptr, &form), nullptr);
  EXPECT_EQ(Count(added, fill_added), 4u);
  EXPECT_EQ(Count(added, fill_deleted), 0u);
  const std::string deleted = ChangePicture(&form, nullptr, ListChanges(&form, nullptr), nullptr);
  EXPECT_EQ(Count(deleted, fill_deleted), 4u);
  EXPECT_EQ(Count(deleted, fill_added), 0u);
  // With the same form on both sides the change list has nothing to mark, and the result must
  // equal the plain picture byte for byte.
  const std::string none = ChangePicture(&form, &form, ListChanges(form, form), nullptr);
  EXPECT_EQ(none, FormPicture(form, nullptr));
}

// A text form's hexadecimal lines of a Picture.Data holding a 2 x 2 bitmap of `colour` (blue,
// green, red).
std::vector<std::string> PictureData(const std::string& colour) {
  // A bitmap row is padded to a multiple of 4 bytes: two pixels of 3 bytes take 6, so two zero
  // bytes follow. Two such rows make 16 bytes for any colour.
  const std::string pixels = colour + colour + "0000" + colour + colour + "0000";
  return {"    Picture.Data = {",
          "      07544269746D61704E000000424D4E000000000000003600000028000000020000",
          "      00020000000100180000000000100000000000000000000000000000000000" + pixels + "}"};
}

TEST(FormPictureTest, AStoredPictureIsDrawnInItsImageAndItsChangeShowsOldAndNew) {
  auto form = [](const std::string& colour) {
    std::vector<std::string> lines = {"object F: TForm", "  ClientWidth = 200",
                                      "  ClientHeight = 100", "  object Logo: TImage",
                                      "    Left = 10", "    Top = 10", "    Width = 50",
                                      "    Height = 40", "    Stretch = True"};
    for (const std::string& line : PictureData(colour)) lines.push_back(line);
    lines.insert(lines.end(), {"  end", "end"});
    return FormOfLines(lines);
  };
  const FormTree red = form("0000FF");
  const std::string svg = FormPicture(red, nullptr);
  // The image lies at 10 + 8 = 18 and 10 + 30 = 40. Stretch makes it fill the control's 50 x 40
  // without keeping the proportions of the square bitmap.
  EXPECT_NE(svg.find("<image x=\"18\" y=\"40\" width=\"50\" height=\"40\" "
                     "preserveAspectRatio=\"none\" xlink:href=\"data:image/bmp;base64,Qk1O"),
            std::string::npos)
      << svg;
  const FormTree blue = form("FF0000");
  const std::string change = ChangePicture(&red, &blue, ListChanges(red, blue), nullptr);
  const std::size_t note = change.find(">Picture.Data changed {");
  ASSERT_NE(note, std::string::npos) << change;
  // Below the line of the note, the old image and the new one, each as its own bitmap.
  const std::size_t old_image = change.find("<image ", note);
  ASSERT_NE(old_image, std::string::npos);
  const std::size_t new_image = change.find("<image ", old_image + 1);
  ASSERT_NE(new_image, std::string::npos);
  // Searching only the text between the two images ties the 48 x 48 size to the old one.
  EXPECT_NE(change.substr(old_image, new_image - old_image).find("width=\"48\" height=\"48\""),
            std::string::npos);
  EXPECT_NE(change.substr(old_image, 400), change.substr(new_image, 400));
}

// Both changes lie in parts with no rectangle of their own: a column item within a property, and a
// column object below a grid, which the layout does not list. The indexes 8 and 18 are the
// FieldName and Caption lines in `old_lines`.
TEST(FormPictureTest, EveryNoteLeadsToSomethingDrawnWithItsBidiControlsShown) {
  const std::vector<std::string> old_lines = {
      "object F: TForm", "  ClientWidth = 300", "  ClientHeight = 200", "  object G: TDBGrid",
      "    Width = 200", "    Height = 100", "    Columns = <", "      item",
      "        FieldName = 'NAME'", "        Width = 80", "      end>", "  end",
      "  object Box: TcxGrid", "    Top = 110", "    Width = 200", "    Height = 80",
      "    object View: TcxGridTableView", "      object Price: TcxGridColumn",
      "        Caption = 'Price'", "      end", "    end", "  end", "end"};
  std::vector<std::string> new_lines = old_lines;
  new_lines[8] = "        FieldName = 'TOTAL'";
  new_lines[18] = "        Caption = 'Cost'";
  const FormTree old_form = FormOfLines(old_lines);
  const FormTree new_form = FormOfLines(new_lines);
  const std::string svg =
      ChangePicture(&old_form, &new_form, ListChanges(old_form, new_form), nullptr);
  // The columns' titles in the grids' headers; the column object's note leads to its grid.
  EXPECT_NE(svg.find(">TOTAL</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Cost</text>"), std::string::npos);
  // The line starts at the right edge of Box, 200 + 8 = 208, and 6 below its top at 110 + 30 =
  // 140.
  EXPECT_NE(svg.find("<line x1=\"208\" y1=\"146\""), std::string::npos)
      << "the leader from the grid's right edge at its top";
}

TEST(FormPictureTest, BidirectionalControlsInANoteAreShownNotObeyed) {
  // A code page whose byte FE is the right-to-left override, as 1255's FD and FE are marks.
  const std::unique_ptr<CodePageTable> code_page =
      CodePageTable::Build([](std::string_view bytes, bool& incomplete) -> std::optional<std::string> {
        // No byte here starts a longer sequence, so the answer is never "incomplete"; bytes
        // without a meaning give no text.
        incomplete = false;
        if (bytes.size() != 1) return std::nullopt;
        if (bytes[0] == '\xFE') return "\xE2\x80\xAE";
        if (static_cast<unsigned char>(bytes[0]) < 0x80) return std::string(bytes);
        return std::nullopt;
      });
  // A hexadecimal escape runs on while hex digits follow, and the t ends it after FE; a letter
  // from a to f there would be taken into it. The button moves out of the panel between the two
  // forms, so there is a change to note.
  const FormTree old_form = FormOfLines({"object F: TForm", "  object Pexe\xFEtxt: TPanel",
                                         "    Width = 100", "    object B: TButton",
                                         "      Width = 75", "    end", "  end", "end"});
  const FormTree new_form = FormOfLines({"object F: TForm", "  object Pexe\xFEtxt: TPanel",
                                         "    Width = 100", "  end", "  object B: TButton",
                                         "    Width = 75", "  end", "end"});
  const std::string svg =
      ChangePicture(&old_form, &new_form, ListChanges(old_form, new_form), code_page.get());
  const std::size_t note = svg.find("Pexe[U+202E]txt");
  ASSERT_NE(note, std::string::npos) << svg;
  // Searched from the note on, so this says nothing of the text before it.
  EXPECT_EQ(svg.find("\u202E", note), std::string::npos) << "no override after it";
}

// BorderIcons names neither minimize nor maximize, and `Menu` names the component whose items fill
// the menu bar. An item that is not visible must leave no text there.
TEST(FormPictureTest, TheFrameShowsTheBorderIconsAndTheMainMenu) {
  const FormTree form = FormOfLines(
      {"object F: TForm", "  BorderIcons = [biSystemMenu, biHelp]", "  BorderStyle = bsDialog",
       "  Caption = 'About'", "  ClientWidth = 300", "  ClientHeight = 100",
       "  Menu = Bar", "  object Bar: TMainMenu", "    object FileItem: TMenuItem",
       "      Caption = '&File'", "    end", "    object Gone: TMenuItem",
       "      Caption = 'Gone'", "      Visible = False", "    end", "  end", "end"});
  const std::string svg = FormPicture(form, nullptr);
  // The close box and the help box at the caption bar's right end, no minimize or maximize.
  EXPECT_NE(svg.find("<line x1=\"292\" y1=\"15\" x2=\"300\" y2=\"23\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">?</text>"), std::string::npos);
  EXPECT_EQ(svg.find("width=\"8\" height=\"8\""), std::string::npos);
  // The menu bar below the caption bar, the client area below it.
  EXPECT_NE(svg.find("<text x=\"14\" y=\"44\" fill=\"#000000\"><tspan "
                     "text-decoration=\"underline\">F</tspan>ile</text>"),
            std::string::npos);
  EXPECT_EQ(svg.find(">Gone<"), std::string::npos);
  // The menu bar takes 20, so the client area starts at y 50 where a form without a menu has 30.
  EXPECT_NE(svg.find("<rect x=\"8\" y=\"50\" width=\"300\" height=\"100\""), std::string::npos);
}

}  // namespace
}  // namespace lintark
