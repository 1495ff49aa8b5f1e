/*
 * Checks which changes ListChanges reports between two small form trees built in memory, with no
 * file read. Most tests take a fresh SampleForm, edit it in place by child and property index, and
 * compare it with an untouched one. Lines turns the result into text through ChangeLine, and whole
 * vectors are compared, so the tests fix the order of the changes as well as their wording. The
 * last two look past that text, at the object pointers a change carries and at the JSON form of
 * the list.
 */
#include "changes/change_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changes/change_text.h"
#include "tree_builder.h"

namespace lintark {
namespace {

CollectionItem Item(std::vector<Property> properties) {
  CollectionItem item;
  item.properties = std::move(properties);
  return item;
}

Value Collection(std::vector<CollectionItem> items) { return CollectionValue(std::move(items)); }

// Left is property 0 and Caption property 1; tests below reach them by these indexes.
Object Button(std::string name, int left, std::string caption = "'OK'") {
  return Obj(std::move(name), "TButton",
             {Prop("Left", Atom(std::to_string(left))), Prop("Caption", Atom(std::move(caption)))});
}

// A form with a panel of three buttons and an edit box.
FormTree SampleForm() {
  // The tests address this tree by index: Panel1 is child 0 of the root and Edit1 child 1, and in
  // the panel OKBtn, CancelBtn and HelpBtn are 0, 1 and 2. Another order here would make them edit
  // other components.
  return Form(Obj("Form1", "TForm1", {Prop("Caption", Atom("'Main'"))},
                  {Obj("Panel1", "TPanel", {Prop("Align", Atom("alTop"))},
                       {Button("OKBtn", 8), Button("CancelBtn", 88, "'Cancel'"),
                        Button("HelpBtn", 168, "'Help'")}),
                   Obj("Edit1", "TEdit", {Prop("Text", Atom("''"))})}));
}

// The reference points into `form`, so edits through it change the tree. It is good only until the
// root's child vector reallocates, so call it again after adding to the root.
Object& Panel(FormTree& form) { return form.root.children[0]; }

// Takes pointers because a null one stands for a form that does not exist on that side.
std::vector<std::string> Lines(const FormTree* old_form, const FormTree* new_form) {
  std::vector<std::string> lines;
  for (const Change& change : ListChanges(old_form, new_form)) {
    std::string line = ChangeLine(change);
    // Drops the line end, which the expected strings leave out.
    line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Lines(const FormTree& old_form, const FormTree& new_form) {
  return Lines(&old_form, &new_form);
}

using Strings = std::vector<std::string>;

TEST(ChangeListTest, EqualFormsHaveNoChange) {
  // Two calls build two separate trees, so equality has to come from their contents and not from
  // shared objects.
  EXPECT_TRUE(ListChanges(SampleForm(), SampleForm()).empty());
}

TEST(ChangeListTest, PropertiesChangedAddedAndDeletedInFormOrder) {
  FormTree changed = SampleForm();
  changed.root.properties[0].value = Atom("'Main window'");
  Object& ok = Panel(changed).children[0];
  ok.properties.erase(ok.properties.begin());  // Left
  ok.properties.push_back(Prop("Default", Atom("True")));
  changed.root.children[1].properties.insert(changed.root.children[1].properties.begin(),
                                             Prop("Left", Atom("16")));
  // The order follows the tree: the root's own properties, then the panel's subtree, then Edit1.
  // Within OKBtn the deleted property comes before the added one.
  EXPECT_EQ(Lines(SampleForm(), changed),
            (Strings{"Form1: Caption changed 'Main' -> 'Main window'",
                     "Form1.Panel1.OKBtn: Left deleted, was 8",
                     "Form1.Panel1.OKBtn: Default added True",
                     "Form1.Edit1: Left added 16"}));
}

TEST(ChangeListTest, ReorderedPropertiesAreNoChange) {
  FormTree changed = SampleForm();
  // The swap trades both names and values, so each property keeps its value and only its place
  // differs.
  std::swap(Panel(changed).children[0].properties[0], Panel(changed).children[0].properties[1]);
  EXPECT_TRUE(ListChanges(SampleForm(), changed).empty());
}

TEST(ChangeListTest, ComponentAddedAndDeletedWithItsChildren) {
  FormTree changed = SampleForm();
  // Index 1 is CancelBtn. HelpBtn slides from 2 to 1 by this, which is not a move.
  Panel(changed).children.erase(Panel(changed).children.begin() + 1);
  changed.root.children.push_back(
      Obj("Panel2", "TPanel", {}, {Obj("Label1", "TLabel", {Prop("Caption", Atom("'Name'"))})}));
  // An added subtree is listed parent first, with one line for each component. The properties of
  // an added component get no lines: nothing is said of Label1's Caption.
  EXPECT_EQ(Lines(SampleForm(), changed),
            (Strings{"Form1.Panel1.CancelBtn: deleted TButton",
                     "Form1.Panel2: added TPanel in Form1 at position 2",
                     "Form1.Panel2.Label1: added TLabel in Form1.Panel2 at position 0"}));
}

TEST(ChangeListTest, AnInsertedSiblingMovesNoOther) {
  FormTree changed = SampleForm();
  // All three old buttons shift by one place but keep their order among themselves, so only the
  // new one is listed.
  Panel(changed).children.insert(Panel(changed).children.begin(), Button("NewBtn", 0));
  EXPECT_EQ(Lines(SampleForm(), changed),
            (Strings{"Form1.Panel1.NewBtn: added TButton in Form1.Panel1 at position 0"}));
}

TEST(ChangeListTest, MovedToAnotherParentOrPlace) {
  FormTree to_parent = SampleForm();
  // A copy, taken before pop_back destroys the original.
  Object help = Panel(to_parent).children[2];
  Panel(to_parent).children.pop_back();
  to_parent.root.children.push_back(help);
  EXPECT_EQ(Lines(SampleForm(), to_parent),
            (Strings{"Form1.HelpBtn: moved from Form1.Panel1 at position 2 to Form1 at position 2"}));

  FormTree in_place = SampleForm();
  // Brings index 2 to the front: OK, Cancel, Help becomes Help, OK, Cancel. Moving HelpBtn alone
  // explains this, so the other two get no line though their positions changed.
  std::rotate(Panel(in_place).children.begin(), Panel(in_place).children.begin() + 2,
              Panel(in_place).children.end());
  EXPECT_EQ(Lines(SampleForm(), in_place),
            (Strings{"Form1.Panel1.HelpBtn: moved from Form1.Panel1 at position 2 to "
                     "Form1.Panel1 at position 0"}));
}

TEST(ChangeListTest, RenameIsOneChangeAndKeepsTheChildren) {
  FormTree changed = SampleForm();
  Panel(changed).children[1].name = "AbortBtn";
  Panel(changed).name = "Buttons";
  const std::vector<Change> changes = ListChanges(SampleForm(), changed);
  // The button's line has the new panel name in its new path and the old one in its old path. Its
  // panel's rename does not turn it into a deletion and an addition.
  EXPECT_EQ(Lines(SampleForm(), changed),
            (Strings{"Form1.Buttons: renamed from Form1.Panel1",
                     "Form1.Buttons.AbortBtn: renamed from Form1.Panel1.CancelBtn"}));
  ASSERT_EQ(changes.size(), 2u);
  // The text fields hold the bare names; the full paths appear only in the printed line.
  EXPECT_EQ(changes[1].old_text, "CancelBtn");
  EXPECT_EQ(changes[1].new_text, "AbortBtn");
}

TEST(ChangeListTest, RenamedAndEditedIsARenameAndItsEdits) {
  // Left, Top and Width are equal in every form built here, so a button with a new name and
  // caption still shares three of its four properties with the old one.
  auto form = [](const std::string& name, const std::string& caption) {
    return Form(Obj("Form1", "TForm1", {},
                    {Obj(name, "TButton",
                         {Prop("Left", Atom("8")), Prop("Top", Atom("8")), Prop("Width", Atom("75")),
                          Prop("Caption", Atom(caption))}),
                     Button("HelpBtn", 168)}));
  };
  EXPECT_EQ(Lines(form("OKBtn", "'OK'"), form("SaveBtn", "'Save'")),
            (Strings{"Form1.SaveBtn: renamed from Form1.OKBtn",
                     "Form1.SaveBtn: Caption changed 'OK' -> 'Save'"}));
  // A name in another letter case is the same component, its name written anew.
  EXPECT_EQ(Lines(form("OKBtn", "'OK'"), form("OKBTN", "'OK'")),
            (Strings{"Form1.OKBTN: renamed from Form1.OKBtn"}));
}

TEST(ChangeListTest, ADeletionAndAnAlikeAdditionElsewhereAreNoRename) {
  FormTree changed = SampleForm();
  // The copy equals OKBtn but for its name. It goes in at the end, behind CancelBtn and HelpBtn,
  // while OKBtn stood before them; with the place different too, the pair is told as a deletion
  // and an addition.
  Object moved = Panel(changed).children[0];
  moved.name = "SaveBtn";
  Panel(changed).children.erase(Panel(changed).children.begin());
  Panel(changed).children.push_back(moved);
  EXPECT_EQ(Lines(SampleForm(), changed),
            (Strings{"Form1.Panel1.OKBtn: deleted TButton",
                     "Form1.Panel1.SaveBtn: added TButton in Form1.Panel1 at position 2"}));
}

TEST(ChangeListTest, ClassChangedKeepsTheComponent) {
  FormTree changed = SampleForm();
  // The name stays, and that is enough to pair the two; the equal Text property adds no line.
  changed.root.children[1].class_name = "TMaskEdit";
  EXPECT_EQ(Lines(SampleForm(), changed),
            (Strings{"Form1.Edit1: class changed TEdit -> TMaskEdit"}));
}

TEST(ChangeListTest, StringListLinesInsertedAndDeleted) {
  auto memo = [](std::vector<std::string> lines) {
    std::vector<Value> elements;
    // Each line is wrapped in quotes to form a literal, so the test lines must not contain a quote
    // themselves.
    for (std::string& line : lines) elements.push_back(ReadListElement("'" + line + "'"));
    return Form(Obj("Form1", "TForm1", {},
                    {Obj("Memo1", "TMemo", {Prop("Lines.Strings", ListValue(elements))})}));
  };
  // 'b' has index 1 in the old list, 'x' index 1 and 'e' index 4 in the new one. The unchanged 'c'
  // and 'd' are matched across the edit.
  EXPECT_EQ(Lines(memo({"a", "b", "c", "d"}), memo({"a", "x", "c", "d", "e"})),
            (Strings{"Form1.Memo1: Lines.Strings[1] deleted 'b'",
                     "Form1.Memo1: Lines.Strings[1] inserted 'x'",
                     "Form1.Memo1: Lines.Strings[4] inserted 'e'"}));
}

TEST(ChangeListTest, CollectionItemsAddedDeletedAndChanged) {
  auto column = [](std::string field, int width) {
    return Item({Prop("FieldName", Atom("'" + field + "'")), Prop("Width", Atom(std::to_string(width)))});
  };
  auto grid = [](std::vector<CollectionItem> items) {
    return Form(Obj("Form1", "TForm1", {}, {Obj("Grid", "TDBGrid", {Prop("Columns", Collection(items))})}));
  };
  const FormTree old_form = grid({column("ID", 40), column("NAME", 120), column("CITY", 80)});
  EXPECT_EQ(Lines(old_form, grid({column("ID", 40), column("NAME", 160), column("CITY", 80),
                                   column("ZIP", 50)})),
            (Strings{"Form1.Grid: Columns[1].Width changed 120 -> 160",
                     "Form1.Grid: Columns[3] added item (FieldName = 'ZIP'; Width = 50)"}));
  // With NAME gone, CITY moves from index 2 to 1. Comparing index by index would report a changed
  // item and a lost last one; the items are matched by content instead, and the index shown is the
  // old one.
  EXPECT_EQ(Lines(old_form, grid({column("ID", 40), column("CITY", 80)})),
            (Strings{"Form1.Grid: Columns[1] deleted item (FieldName = 'NAME'; Width = 120)"}));
}

TEST(ChangeListTest, BinaryDataBySizeOnly) {
  auto image = [](std::string data) {
    return Form(Obj("Form1", "TForm1", {}, {Obj("Image1", "TImage", {Prop("Picture.Data", Atom(data))})}));
  };
  // Two hex digits make a byte, and line breaks and spaces do not count: 64 digits are 32 bytes,
  // and 0102 adds 2, giving 34.
  EXPECT_EQ(Lines(image("{0A0B0C}"), image("{\r\n    " + std::string(64, 'F') + "\r\n    0102}")),
            (Strings{"Form1.Image1: Picture.Data changed {3 bytes} -> {34 bytes}"}));
}

TEST(ChangeListTest, LongStringShowsTheChangedPartWithContext) {
  auto query = [](std::string text) {
    return Form(Obj("Form1", "TForm1", {}, {Obj("Query1", "TQuery", {Prop("SQL.Text", Atom(text))})}));
  };
  // These are 43 characters, offsets 0 to 42. "city" and "country" share their first letter at 43,
  // so the first difference is at 44.
  const std::string start = "SELECT id, name, city FROM customers WHERE ";
  const std::string old_text = "\r\n    '" + start + "city = ' +\r\n    'x ORDER BY name, id, city DESC, zip'";
  const std::string new_text = "\r\n    '" + start + "country = ' +\r\n    'x ORDER BY name, id, city DESC, zip'";
  // The literal pieces are joined before comparing, so neither the ` +` nor the line break shows
  // in the result. The strings also share the "y" that ends both words, which leaves "it" against
  // "ountr", shown with 20 characters of context on either side: "OM customers WHERE c" and "y = x
  // ORDER BY name,".
  EXPECT_EQ(Lines(query(old_text + "#13#10" + "'and more than a hundred characters in all'"),
                  query(new_text + "#13#10" + "'and more than a hundred characters in all'")),
            (Strings{"Form1.Query1: SQL.Text changed at offset 44: ...'OM customers WHERE city "
                     "= x ORDER BY name,'... -> ...'OM customers WHERE country = x ORDER BY "
                     "name,'..."}));
}

TEST(ChangeListTest, ShortStringWrittenOverLinesIsShownOnOne) {
  auto labelled = [](std::string text) {
    return Form(Obj("Form1", "TForm1", {Prop("Hint", Atom(text))}));
  };
  // The first value keeps its #39 as written; the second loses the ` +` and line break between its
  // pieces and is shown in full, 64 letters and the "b".
  EXPECT_EQ(Lines(labelled("'It'#39's'"), labelled("\r\n    '" + std::string(64, 'a') + "' +\r\n    'b'")),
            (Strings{"Form1: Hint changed 'It'#39's' -> '" + std::string(64, 'a') + "b'"}));
}

TEST(ChangeListTest, AMissingFormListsEveryComponentOnce) {
  const FormTree form = SampleForm();
  // Parents come before their children, and the root's line names neither parent nor position
  // because it has none.
  EXPECT_EQ(Lines(nullptr, &form),
            (Strings{"Form1: added TForm1", "Form1.Panel1: added TPanel in Form1 at position 0",
                     "Form1.Panel1.OKBtn: added TButton in Form1.Panel1 at position 0",
                     "Form1.Panel1.CancelBtn: added TButton in Form1.Panel1 at position 1",
                     "Form1.Panel1.HelpBtn: added TButton in Form1.Panel1 at position 2",
                     "Form1.Edit1: added TEdit in Form1 at position 1"}));
  EXPECT_EQ(Lines(&form, nullptr),
            (Strings{"Form1: deleted TForm1", "Form1.Panel1: deleted TPanel",
                     "Form1.Panel1.OKBtn: deleted TButton", "Form1.Panel1.CancelBtn: deleted TButton",
                     "Form1.Panel1.HelpBtn: deleted TButton", "Form1.Edit1: deleted TEdit"}));
  EXPECT_TRUE(ListChanges(nullptr, nullptr).empty());
}

TEST(ChangeListTest, ChangesPointIntoBothTrees) {
  // Both trees are named variables because the changes hold addresses of objects inside them;
  // those are valid only while the trees live and stay unaltered.
  const FormTree old_form = SampleForm();
  FormTree new_form = SampleForm();
  Panel(new_form).children[0].properties[0].value = Atom("24");
  const std::vector<Change> changes = ListChanges(old_form, new_form);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].old_object, &old_form.root.children[0].children[0]);
  EXPECT_EQ(changes[0].new_object, &new_form.root.children[0].children[0]);
}

TEST(ChangeTextTest, JsonHoldsOneObjectPerChange) {
  FormTree changed = SampleForm();
  // The bytes FC and DF are not valid UTF-8 here, so each becomes the replacement character EF BF
  // BD in the JSON, and the double quotes are escaped. The deleted component's entry has no
  // "property" or "new" key, and its position is a bare number.
  changed.root.properties[0].value = Atom("'Gr\xFC\xDF \"e\"'");
  Panel(changed).children.pop_back();
  EXPECT_EQ(ChangesJson(ListChanges(SampleForm(), changed), nullptr),
            "[\n"
            "  {\"kind\": \"property-changed\", \"path\": \"Form1\", \"property\": \"Caption\", "
            "\"old\": \"'Main'\", \"new\": \"'Gr\xEF\xBF\xBD\xEF\xBF\xBD \\\"e\\\"'\"},\n"
            "  {\"kind\": \"component-deleted\", \"path\": \"Form1.Panel1.HelpBtn\", \"old\": "
            "\"TButton\", \"old_parent\": \"Form1.Panel1\", \"old_position\": 2}\n"
            "]\n");
  // An empty list stays on one line, without the break that otherwise follows the opening bracket.
  EXPECT_EQ(ChangesJson({}, nullptr), "[]\n");
}

}  // namespace
}  // namespace lintark
