// The change list of small forms read from files, each pair compared as text against text,
// binary against text, text against binary and binary against binary: the storage kind
// changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_form_of.h"
#include "changes/change_list.h"
#include "changes/change_text.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

// The old side of every case below. Edited searches it for exact text, so indentation and line
// ends matter: a fragment whose spaces no longer match is not found.
constexpr char kOldForm[] = R"(object Form1: TForm1
  Caption = 'Orders'
  object Panel1: TPanel
    Align = alTop
    object OKBtn: TButton
      Left = 8
      Caption = 'OK'
    end
    object CancelBtn: TButton
      Left = 88
      Caption = 'Cancel'
    end
  end
  object Memo1: TMemo
    Lines.Strings = (
      'first'
      'second'
      'third')
  end
  object Grid: TDBGrid
    Columns = <
      item
        FieldName = 'ID'
        Width = 40
      end
      item
        FieldName = 'NAME'
        Width = 120
      end>
  end
  object Image1: TImage
    Picture.Data = {0A0B0C}
  end
end
)";

// kOldForm with `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
  std::string form = kOldForm;
  // Only the first match is replaced, so `from` must be unique or take in enough neighbouring text
  // to fix the place. The check below does not end the call: with no match, `replace` gets npos
  // and throws std::out_of_range after the failure is recorded.
  const std::size_t at = form.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return form.replace(at, from.size(), to);
}

// `lines` holds the expected change lines without their line ends, compared as a whole vector, so
// their order counts too.
struct FixtureCase {
  const char* what;
  std::string new_form;
  std::vector<std::string> lines;
};

// Each side is read by its own ReadFormTree call, so the two files may differ in storage kind.
std::vector<std::string> ChangeLines(const std::string& old_file, const std::string& new_file) {
  std::vector<std::string> lines;
  const FormTree old_form = ReadFormTree(old_file);
  const FormTree new_form = ReadFormTree(new_file);
  for (const Change& change : ListChanges(old_form, new_form)) {
    std::string line = ChangeLine(change);
    line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

TEST(ChangeListFixtureTest, EachKindOfChangeInBothStorageKinds) {
  // Indented as a child of Panel1: the case puts it before the `end` that closes the panel, after
  // OKBtn at 0 and CancelBtn at 1, hence position 2.
  const std::string button = "    object HelpBtn: TButton\n      Left = 168\n    end\n";
  const std::vector<FixtureCase> cases = {
      {"nothing", kOldForm, {}},
      {"property changed", Edited("Left = 88", "Left = 96"),
       {"Form1.Panel1.CancelBtn: Left changed 88 -> 96"}},
      {"property added", Edited("    Align = alTop\n", "    Align = alTop\n    Height = 41\n"),
       {"Form1.Panel1: Height added 41"}},
      {"property deleted", Edited("    Align = alTop\n", ""),
       {"Form1.Panel1: Align deleted, was alTop"}},
      {"component added", Edited("  end\n  object Memo1", button + "  end\n  object Memo1"),
       {"Form1.Panel1.HelpBtn: added TButton in Form1.Panel1 at position 2"}},
      {"component deleted",
       Edited("    object CancelBtn: TButton\n      Left = 88\n      Caption = 'Cancel'\n    end\n", ""),
       {"Form1.Panel1.CancelBtn: deleted TButton"}},
      {"component moved",
       Edited("    object CancelBtn: TButton\n      Left = 88\n      Caption = 'Cancel'\n    end\n  end\n",
              "  end\n  object CancelBtn: TButton\n    Left = 88\n    Caption = 'Cancel'\n  end\n"),
       {"Form1.CancelBtn: moved from Form1.Panel1 at position 1 to Form1 at position 1"}},
      {"component renamed", Edited("OKBtn", "SaveBtn"),
       {"Form1.Panel1.SaveBtn: renamed from Form1.Panel1.OKBtn"}},
      {"class changed", Edited("Memo1: TMemo", "Memo1: TRichEdit"),
       {"Form1.Memo1: class changed TMemo -> TRichEdit"}},
      {"list lines", Edited("      'second'\n", "      'zweite'\n      'zweite und halb'\n"),
       {"Form1.Memo1: Lines.Strings[1] deleted 'second'",
        "Form1.Memo1: Lines.Strings[1] inserted 'zweite'",
        "Form1.Memo1: Lines.Strings[2] inserted 'zweite und halb'"}},
      {"collection item changed", Edited("Width = 120", "Width = 160"),
       {"Form1.Grid: Columns[1].Width changed 120 -> 160"}},
      {"collection item added",
       Edited("        Width = 120\n      end>", "        Width = 120\n      end\n      item\n        FieldName = 'CITY'\n      end>"),
       {"Form1.Grid: Columns[2] added item (FieldName = 'CITY')"}},
      {"binary data", Edited("{0A0B0C}", "{0A0B0C0D}"),
       {"Form1.Image1: Picture.Data changed {3 bytes} -> {4 bytes}"}},
  };
  const std::string old_text = kOldForm;
  // Converted once, since the old side is the same for all cases.
  const std::string old_binary = BinaryOf(old_text);
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string new_binary = BinaryOf(c.new_form);
    // One expected list serves all four pairings, so a difference caused by the storage kind alone
    // fails with its pairing named.
    EXPECT_EQ(ChangeLines(old_text, c.new_form), c.lines) << "text against text";
    EXPECT_EQ(ChangeLines(old_binary, c.new_form), c.lines) << "binary against text";
    EXPECT_EQ(ChangeLines(old_text, new_binary), c.lines) << "text against binary";
    EXPECT_EQ(ChangeLines(old_binary, new_binary), c.lines) << "binary against binary";
  }
}

}  // namespace
}  // namespace lintark
