/*
 * Checks what FindFormProblems and ConflictMarkers report about damaged and sound forms. Most
 * forms are written as text, and BinaryOf turns many of them into the binary form, so that one
 * table covers both. A finding in a text is placed by its line number, one in a binary form by the
 * dotted path of object names, such as F.P1.Button1. Further tests cover conflict markers and
 * binary files that break off, and the last one runs over the real forms to show that sound files
 * raise nothing.
 */
#include "formtree/form_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_form_of.h"
#include "corpus_forms.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// Joins the findings in the order given, one "place: message" line each, so a comparison also
// checks their number and order. No findings give an empty string, which is why "" in a table
// means a sound form.
std::string Lines(const std::vector<Finding>& findings) {
  std::string lines;
  for (const Finding& finding : findings) lines += finding.place + ": " + finding.message + "\n";
  return lines;
}

// Three objects deep and without a repeated name or property. The test of a form that breaks off
// cuts the binary form of this text, so its nesting and its ending matter there too.
constexpr char kSound[] =
    "object F: TF\n"
    "  Left = 1\n"
    "  object P1: TPanel\n"
    "    object Button1: TButton\n"
    "    end\n"
    "  end\n"
    "end\n";

struct FindingCase {
  const char* what;
  std::string text;
  std::string text_findings;    // "place: message" lines
  std::string binary_findings;  // the same form as a binary form file; "-" when not made
};

TEST(FormFindingsTest, FindsTheDamageOfMergesInTextAndBinaryForms) {
  const FindingCase cases[] = {
      {"a sound form", kSound, "", ""},
      {"union damage: Left twice",
       "object F: TF\n  Left = 1\n  Top = 2\n  Left = 3\nend\n",
       "4: property Left set twice (first at line 2)\n", "F: property Left set twice\n"},
      {"a property twice in letters of another case",
       "object F: TF\n  object A: TA\n    Caption = 'x'\n    caption = 'y'\n  end\nend\n",
       "4: property caption set twice (first at line 3)\n", "F.A: property caption set twice\n"},
      {"a property twice in a collection item",
       "object F: TF\n  Columns = <\n    item\n      Width = 1\n    end\n    item\n"
       "      Width = 2\n      Width = 3\n    end>\nend\n",
       "8: property Width set twice in item 1 of Columns (first at line 7)\n",
       "F: property Width set twice in item 1 of Columns\n"},
      {"a name twice in two panels, as both sides of a merge add a Button2",
       "object F: TF\n  object P1: TPanel\n    object Button2: TButton\n    end\n  end\n"
       "  object P2: TPanel\n    object Button2: TButton\n    end\n  end\nend\n",
       "7: component name Button2 used twice (first at line 3)\n",
       "F.P2.Button2: component name Button2 used twice (first at F.P1.Button2)\n"},
      {"a name twice in letters of another case",
       "object F: TF\n  object Edit1: TEdit\n  end\n  object EDIT1: TMemo\n  end\nend\n",
       "4: component name EDIT1 used twice (first at line 2)\n",
       "F.EDIT1: component name EDIT1 used twice (first at F.Edit1)\n"},
      {"the names inside two frames are the frames' own",
       "object F: TF\n  inline Frame1: TFr\n    object Edit1: TEdit\n    end\n  end\n"
       "  inline Frame2: TFr\n    object Edit1: TEdit\n    end\n  end\nend\n",
       "", ""},
      {"a frame's name itself still counts in the form",
       "object F: TF\n  inline Frame1: TFr\n  end\n  object Frame1: TPanel\n  end\nend\n",
       "4: component name Frame1 used twice (first at line 2)\n", "-"},
      {"two sibling buttons of one name",
       "object F: TF\n  object OkButton: TButton\n  end\n  object OkButton: TButton\n  end\nend\n",
       "4: component name OkButton used twice (first at line 2)\n",
       "F.OkButton: component name OkButton used twice (first at F.OkButton)\n"},
      {"one name in two panels",
       "object F: TF\n  object Panel1: TPanel\n    object HelpBtn: TButton\n    end\n  end\n"
       "  object Panel2: TPanel\n    object HelpBtn: TButton\n    end\n  end\nend\n",
       "7: component name HelpBtn used twice (first at line 3)\n",
       "F.Panel2.HelpBtn: component name HelpBtn used twice (first at F.Panel1.HelpBtn)\n"},
      {"a union merge of two sides that each added a SaveButton",
       "object F: TF\n  object Edit1: TEdit\n  end\n  object SaveButton: TButton\n"
       "    Caption = 'Save'\n  end\n  object SaveButton: TButton\n    Caption = 'Save'\n"
       "  end\nend\n",
       "7: component name SaveButton used twice (first at line 4)\n",
       "F.SaveButton: component name SaveButton used twice (first at F.SaveButton)\n"},
      {"both sides of a conflict kept",
       "object F: TF\n  object SaveButton: TButton\n    Left = 8\n  end\n"
       "  object SaveButton: TSpeedButton\n    Left = 16\n  end\nend\n",
       "5: component name SaveButton used twice (first at line 2)\n",
       "F.SaveButton: component name SaveButton used twice (first at F.SaveButton)\n"},
      {"two grids, each with the detail panel it makes itself",
       "object F: TF\n  object G1: TDBGridEh\n    object RowDetailData: TRowDetailPanelControlEh\n"
       "    end\n  end\n  object G2: TDBGridEh\n"
       "    object rowdetaildata: TRowDetailPanelControlEh\n    end\n  end\nend\n",
       "", ""},
      {"a grid holding two detail panels",
       "object F: TF\n  object G1: TDBGridEh\n    object RowDetailData: TRowDetailPanelControlEh\n"
       "    end\n    object RowDetailData: TRowDetailPanelControlEh\n    end\n  end\nend\n",
       "5: component name RowDetailData used twice (first at line 3)\n",
       "F.G1.RowDetailData: component name RowDetailData used twice (first at "
       "F.G1.RowDetailData)\n"},
      {"a detail panel's name held by another component of the form",
       "object F: TF\n  object RowDetailData: TPanel\n  end\n  object G1: TDBGridEh\n"
       "    object RowDetailData: TRowDetailPanelControlEh\n    end\n  end\nend\n",
       "5: component name RowDetailData used twice (first at line 2)\n",
       "F.G1.RowDetailData: component name RowDetailData used twice (first at "
       "F.RowDetailData)\n"},
      {"a stray end: the rest of the form after the root's end",
       "object F: TF\n  object A: TA\n  end\nend\n  object B: TB\n  end\nend\n",
       "5: text after the form's end (Text nach dem Ende des Formulars in Zeile 5, EParserError)\n",
       "-"},
      {"a line missing its equals sign", "object F: TF\n  Left 1\nend\n",
       "2: '=' expected ('=' erwartet in Zeile 2, EParserError)\n", "-"},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Lines(FindFormProblems(c.text)), c.text_findings);
    // A row with "-" is checked as text only. Two of these rows hold text that the parser rejects,
    // so there is no form to convert.
    if (c.binary_findings != "-") {
      EXPECT_EQ(Lines(FindFormProblems(BinaryOf(c.text))), c.binary_findings);
    }
  }
}

TEST(FormFindingsTest, NamesConflictMarkersAndNothingElseAboutTheirForm) {
  const std::string text =
      "object F: TF\r\n<<<<<<< HEAD\r\n  Left = 1\r\n||||||| base\r\n  Left = 0\r\n=======\r\n"
      "  Left = 2\r\n>>>>>>> theirs\r\nend\r\n";
  EXPECT_EQ(Lines(FindFormProblems(text)),
            "2: conflict marker <<<<<<<\n4: conflict marker |||||||\n6: conflict marker =======\n"
            "8: conflict marker >>>>>>>\n");
}

TEST(FormFindingsTest, ConflictMarkersAreWholeMarksAtTheStartOfALine) {
  struct MarkerCase {
    std::string file;
    std::vector<std::int32_t> lines;
  };
  const MarkerCase cases[] = {
      {"<<<<<<< HEAD\n=======\n>>>>>>> b\n", {1, 2, 3}},
      {"<<<<<<<\n", {1}},
      {"a\r<<<<<<< x\rb\r\n=======", {2, 4}},      // CR, CR LF and no end at all
      {"<<<<<<<<<<< eleven\n=== \n", {1, 2}},  // any size a merge writes
      {"< one\n>\n", {}},                      // a lone bracket is none
      {"  <<<<<<< indented\n=======x\n", {}},
      {std::string("<<<<<<< HEAD\n\0binary", 20), {}},  // a binary file holds no lines
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::int32_t> lines;
    for (const ConflictMarker& marker : ConflictMarkers(c.file)) lines.push_back(marker.line);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(FormFindingsTest, ABinaryFormThatBreaksOffIsPlacedAtTheObjectItWasReading) {
  const std::vector<Finding> cut = FindFormProblems(BrokenFormFile());
  // Stops here unless there is exactly one finding, as the next lines index it.
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].place, "Box1");
  EXPECT_EQ(cut[0].message, "the form breaks off (Stream-Read-Fehler, EReadError at byte 29)");

  const std::string nested = BinaryOf(kSound);
  // The binary form ends in four 0 bytes: the ends of Button1's properties, of Button1's children,
  // of P1's children and of F's children. Without the last three the reader is still inside
  // Button1; cutting only one would leave it in F.
  const std::vector<Finding> inside = FindFormProblems(nested.substr(0, nested.size() - 3));
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].place, "F.P1.Button1");

  // The length 4 keeps the zero byte in the string. No object has been read when this fails, so
  // the place is empty.
  const std::vector<Finding> no_form = FindFormProblems(std::string("MZ\x90\0", 4));
  ASSERT_EQ(no_form.size(), 1u);
  EXPECT_EQ(no_form[0].place, "");
  // Compares only the words before the bracket, so the reader's own details may change freely.
  EXPECT_EQ(no_form[0].message.substr(0, no_form[0].message.find(" (")), "not a form file");
}

TEST(FormFindingsTest, TheRealFormsHaveNoFinding) {
  const auto forms = CorpusForms();
  // Without the exact count, a missing or partly filled folder would pass with few or no forms
  // checked. Adding or removing a real form means changing this number.
  ASSERT_EQ(forms.size(), 390u);
  for (const auto& path : forms) {
    SCOPED_TRACE(path.filename().string());
    EXPECT_EQ(Lines(FindFormProblems(ReadCorpusFile(path))), "");
  }
}

}  // namespace
}  // namespace lintark
