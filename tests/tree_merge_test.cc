// The merge rules, each a case of BASE / OURS / THEIRS / expected, on small trees built here.
#include "merge/tree_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/memory_stream.h"
#include "conflict_sides_of.h"
#include "form_findings_text.h"
#include "form_lines.h"
#include "merge/merge_text_writer.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"
#include "formtree/tree_writer.h"
#include "tree_builder.h"

namespace lintark {
namespace {

// The tree in a short notation: "Name:Class{P=v;P=v}[child child]".
std::string Shape(const Object& object) {
  // The shape is one string built depth first: the object itself, then its children by recursion.
  // Properties and children stand in their stored order, so comparing two shapes also catches an
  // object or a property that ended up in the wrong place. An empty name is kept as nothing before
  // the colon, which is why the unnamed items of one case read as ":TItem{A=1;B=4;}".
  std::string text = object.name + ":" + object.class_name + "{";
  for (const Property& property : object.properties) {
    // The value appears in its text form, so strings keep their quotes and a string list spans
    // lines: the list of 'A' and 'b' reads "(\r\n    'A'\r\n    'b')". Expected shapes typed by
    // hand have to spell out those line ends and four spaces. The semicolon follows the last
    // property too, as in "{Left=5;}".
    text += property.name + "=" + property.value.Text() + ";";
  }
  text += "}";
  // A childless object gets no brackets at all. The test is also needed by the last step of this
  // block: with no child written, the final character would be the opening bracket, and replacing
  // it would leave a lone "]".
  if (!object.children.empty()) {
    text += "[";
    for (const Object& child : object.children) text += Shape(child) + " ";
    // Each child is followed by a space, and the space after the last one becomes the closing
    // bracket. Two panels give "[P1:TPanel{} P2:TPanel{} " at first and end as "[P1:TPanel{}
    // P2:TPanel{}]".
    text.back() = ']';
  }
  return text;
}

// Flattens each conflict to its place, a space and its description, such as "F.P changed on both
// sides". The order of the merge is kept and nothing is sorted or dropped, so a case has to list
// its conflicts in exactly the order and number in which the merge reports them.
std::vector<std::string> Places(const MergedForm& merged) {
  std::vector<std::string> places;
  for (const MergeConflict& conflict : merged.conflicts) {
    places.push_back(conflict.place + " " + conflict.description);
  }
  return places;
}

Object Button(const std::string& name, std::vector<Property> properties = {}) {
  return Obj(name, "TButton", std::move(properties));
}

// The base of most cases: a form with a caption and a panel holding one button.
Object BaseForm() {
  // The cases reach into this form by position, so the order here is part of their meaning:
  // properties 0, 1 and 2 are Left, Top and Caption, child 0 is the panel, and the panel's child 0
  // is OKBtn with its Caption as property 0. Putting a property in front would make the cases edit
  // something else without any compile error.
  return Obj("Form1", "TForm1", {Prop("Left", "0"), Prop("Top", "0"), Prop("Caption", "'A'")},
             {Obj("Panel1", "TPanel", {Prop("Align", "alTop")},
                  {Button("OKBtn", {Prop("Caption", "'OK'")})})});
}

// Gives a reference into the form, not a copy, so the cases edit the panel in place. The form must
// have at least one child. The reference should not be held across a change of the form's own
// child list; the cases call this again after such a change.
Object& Panel(Object& form) { return form.children[0]; }

// One row of a table. An empty `conflicts` is what makes a row a clean merge: then `expected` is
// compared with the merged shape. With conflicts listed, `expected` is not read, and those rows
// leave it as an empty string.
struct MergeCase {
  const char* name;
  Object base, ours, theirs;
  std::string expected;                 // the merged shape, when clean
  std::vector<std::string> conflicts;  // else the conflicts' places and descriptions
  // With conflicts, where given: the shape of the form with ours, or theirs, of each kept.
  std::string ours_kept = {};
  // This field and the one before it have defaults, so a row may stop after its conflicts. They
  // describe the whole form, not just the object in conflict, because keeping one side settles
  // every conflict of the merge the same way.
  std::string theirs_kept = {};
};

std::vector<MergeCase> Cases() {
  // Makes one side of a case: a fresh base form, changed in place by the callable that is passed
  // in. As each call starts from its own form, the edits of ours cannot leak into theirs or into
  // the base, and a row shows only what differs from the base.
  auto with = [](auto change) {
    Object form = BaseForm();
    change(form);
    return form;
  };
  // A row reads base, ours, theirs, merged shape, conflicts. Two edits need not touch the same
  // node to conflict: in the reference case ours gives Label1 a FocusControl of Edit1 while theirs
  // deletes Edit1. Either edit alone merges, but both together would leave a name with nothing
  // behind it, so the conflict is placed at the property that holds the reference. Rows with only
  // two or three objects build their trees directly instead of changing the common base form.
  return {
      {"caption on one side, a new button in the panel on the other", BaseForm(),
       with([](Object& f) { f.properties[2].value = Atom("'B'"); }),
       with([&](Object& f) { Panel(f).children.push_back(Button("Cancel")); }),
       "Form1:TForm1{Left=0;Top=0;Caption='B';}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';} Cancel:TButton{}]]",
       {}},
      {"Left on one side, Top on the other", BaseForm(),
       with([](Object& f) { f.properties[0].value = Atom("5"); }),
       with([](Object& f) { f.properties[1].value = Atom("7"); }),
       "Form1:TForm1{Left=5;Top=7;Caption='A';}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';}]]",
       {}},
      {"the same change on both sides is taken once", BaseForm(),
       with([](Object& f) { f.properties[0].value = Atom("5"); }),
       with([](Object& f) { f.properties[0].value = Atom("5"); }),
       "Form1:TForm1{Left=5;Top=0;Caption='A';}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';}]]",
       {}},
      {"one property changed differently", BaseForm(),
       with([&](Object& f) { Panel(f).children[0].properties[0].value = Atom("'Yes'"); }),
       with([&](Object& f) { Panel(f).children[0].properties[0].value = Atom("'Go'"); }), "",
       {"Form1.Panel1.OKBtn.Caption changed on both sides"}},
      {"Hint on one side, ShowHint on the other, after the same property", BaseForm(),
       with([](Object& f) { f.properties.insert(f.properties.begin() + 1, Prop("Hint", "'h'")); }),
       with([](Object& f) {
         // Both sides insert at index 1, right after Left, so nothing in the base says which of
         // the two comes first. The expected shape fixes the answer: ours and then theirs, giving
         // Left, Hint, ShowHint, Top, Caption. For named properties this is no conflict, unlike
         // two insertions at one place in a list or a collection.
         f.properties.insert(f.properties.begin() + 1, Prop("ShowHint", "True"));
       }),
       "Form1:TForm1{Left=0;Hint='h';ShowHint=True;Top=0;Caption='A';}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';}]]",
       {}},
      {"added on both sides alike", BaseForm(),
       with([](Object& f) { f.properties.push_back(Prop("Color", "clRed")); }),
       with([](Object& f) { f.properties.push_back(Prop("Color", "clRed")); }),
       "Form1:TForm1{Left=0;Top=0;Caption='A';Color=clRed;}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';}]]",
       {}},
      {"added on both sides with two values", BaseForm(),
       with([](Object& f) { f.properties.push_back(Prop("Color", "clRed")); }),
       with([](Object& f) { f.properties.push_back(Prop("Color", "clBlue")); }), "",
       {"Form1.Color added on both sides with different values"}},
      {"deleted on one side, untouched on the other", BaseForm(),
       with([](Object& f) { f.properties.erase(f.properties.begin()); }), BaseForm(),
       "Form1:TForm1{Top=0;Caption='A';}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';}]]",
       {}},
      {"deleted against changed", BaseForm(),
       with([](Object& f) { f.properties.erase(f.properties.begin()); }),
       with([](Object& f) { f.properties[0].value = Atom("9"); }), "",
       {"Form1.Left deleted in ours and changed in theirs"}},
      {"two buttons appended to one parent: ours first, then theirs", BaseForm(),
       with([&](Object& f) { Panel(f).children.push_back(Button("B1")); }),
       with([&](Object& f) { Panel(f).children.push_back(Button("B2")); }),
       "Form1:TForm1{Left=0;Top=0;Caption='A';}[Panel1:TPanel{Align=alTop;}"
       "[OKBtn:TButton{Caption='OK';} B1:TButton{} B2:TButton{}]]",
       {}},
      {"last child deleted against a child appended", BaseForm(),
       with([&](Object& f) { Panel(f).children.clear(); }),
       with([&](Object& f) { Panel(f).children.push_back(Button("B2")); }),
       "Form1:TForm1{Left=0;Top=0;Caption='A';}[Panel1:TPanel{Align=alTop;}[B2:TButton{}]]", {}},
      {"child deleted against changed below", BaseForm(),
       with([](Object& f) { f.children.clear(); }),
       with([&](Object& f) { Panel(f).children[0].properties[0].value = Atom("'Go'"); }), "",
       {"Form1.Panel1 deleted in ours and changed in theirs"}},
      {"child changed against deleted", BaseForm(),
       with([&](Object& f) { Panel(f).children[0].properties.push_back(Prop("Tag", "1")); }),
       with([&](Object& f) { Panel(f).children.clear(); }), "",
       {"Form1.Panel1.OKBtn changed in ours and deleted in theirs"}},
      {"a button moved to the form on one side keeps the change of the other", BaseForm(),
       with([&](Object& f) {
         // A move is built as a copy appended to the form followed by emptying the panel. The copy
         // has to come first, since clearing the panel destroys its source. The base then has the
         // button at Form1.Panel1.OKBtn and ours at Form1.OKBtn, and the caption 'Go' that theirs
         // sets at the old place must arrive at the new one.
         f.children.push_back(Panel(f).children[0]);
         // The panel is looked up again here, as the append above may have relocated the form's
         // children.
         Panel(f).children.clear();
       }),
       with([&](Object& f) { Panel(f).children[0].properties[0].value = Atom("'Go'"); }),
       "Form1:TForm1{Left=0;Top=0;Caption='A';}[Panel1:TPanel{Align=alTop;} "
       "OKBtn:TButton{Caption='Go';}]",
       {}},
      {"a child moved on one side and deleted on the other", BaseForm(),
       with([&](Object& f) {
         // The same move as in the case before, now against a deletion. The expected conflict is
         // placed at Form1.OKBtn, the path the button has in ours, and not at its base path under
         // Panel1. A moved component therefore counts as changed, even though none of its
         // properties differ.
         f.children.push_back(Panel(f).children[0]);
         Panel(f).children.clear();
       }),
       with([&](Object& f) { Panel(f).children.clear(); }), "",
       {"Form1.OKBtn changed in ours and deleted in theirs"}},
      {"moved to different parents on both sides",
       Obj("F", "TF", {}, {Obj("P1", "TPanel"), Obj("P2", "TPanel"), Button("B")}),
       Obj("F", "TF", {}, {Obj("P1", "TPanel", {}, {Button("B")}), Obj("P2", "TPanel")}),
       Obj("F", "TF", {}, {Obj("P1", "TPanel"), Obj("P2", "TPanel", {}, {Button("B")})}), "",
       {"F.P1.B moved to different parents on both sides", "F.P2.B is where theirs moved it"}},
      {"both add Button1 under different parents",
       Obj("F", "TF", {}, {Obj("P1", "TPanel"), Obj("P2", "TPanel")}),
       Obj("F", "TF", {}, {Obj("P1", "TPanel", {}, {Button("Button1")}), Obj("P2", "TPanel")}),
       Obj("F", "TF", {}, {Obj("P1", "TPanel"), Obj("P2", "TPanel", {}, {Button("Button1")})}),
       "", {"F.P1.Button1 added on both sides under different parents",
            "F.P2.Button1 has a name used twice in the form"}},
      {"both add Button1 under one parent, unlike: two components, not one of both",
       Obj("F", "TF"), Obj("F", "TF", {}, {Button("Button1", {Prop("Left", "1")})}),
       Obj("F", "TF", {}, {Button("Button1", {Prop("Left", "1"), Prop("Top", "2")})}), "",
       {"F.Button1 added on both sides differently"}},
      {"a renamed button keeps the other side's new property",
       Obj("F", "TF", {}, {Button("B", {Prop("Left", "1")})}),
       Obj("F", "TF", {}, {Button("OkButton", {Prop("Left", "1")})}),
       Obj("F", "TF", {}, {Button("B", {Prop("Left", "1"), Prop("Top", "2")})}),
       "F:TF{}[OkButton:TButton{Left=1;Top=2;}]", {}},
      {"renamed against deleted", Obj("F", "TF", {}, {Button("B", {Prop("Left", "1")})}),
       Obj("F", "TF", {}, {Button("OkButton", {Prop("Left", "1")})}), Obj("F", "TF"), "",
       {"F.OkButton changed in ours and deleted in theirs"}},
      {"renamed differently on both sides",
       Obj("F", "TF", {}, {Button("B", {Prop("Left", "1")})}),
       Obj("F", "TF", {}, {Button("B1", {Prop("Left", "1")})}),
       Obj("F", "TF", {}, {Button("B2", {Prop("Left", "1")})}), "",
       {"F.B1 changed on both sides"}},
      {"unnamed objects match by position among unnamed siblings",
       Obj("F", "TF", {}, {Obj("", "TItem", {Prop("A", "1")}), Obj("", "TItem", {Prop("A", "2")})}),
       Obj("F", "TF", {}, {Obj("", "TItem", {Prop("A", "1")}), Obj("", "TItem", {Prop("A", "3")})}),
       Obj("F", "TF", {}, {Obj("", "TItem", {Prop("A", "1"), Prop("B", "4")}),
                           Obj("", "TItem", {Prop("A", "2")})}),
       "F:TF{}[:TItem{A=1;B=4;} :TItem{A=3;}]", {}},
      {"string lists merge line by line",
       Obj("F", "TF", {Prop("Lines.Strings", List({"'a'", "'b'", "'c'"}))}),
       Obj("F", "TF", {Prop("Lines.Strings", List({"'A'", "'b'", "'c'"}))}),
       Obj("F", "TF", {Prop("Lines.Strings", List({"'a'", "'b'", "'c'", "'d'"}))}),
       "F:TF{Lines.Strings=(\r\n    'A'\r\n    'b'\r\n    'c'\r\n    'd');}", {}},
      {"string lists changed in one line on both sides",
       Obj("F", "TF", {Prop("Lines.Strings", List({"'a'", "'b'"}))}),
       Obj("F", "TF", {Prop("Lines.Strings", List({"'x'", "'b'"}))}),
       Obj("F", "TF", {Prop("Lines.Strings", List({"'y'", "'b'"}))}), "",
       {"F.Lines.Strings changed on both sides"}},
      {"a reference to a component the merge removed",
       Obj("F", "TF", {}, {Obj("Label1", "TLabel"), Obj("Edit1", "TEdit")}),
       Obj("F", "TF", {}, {Obj("Label1", "TLabel", {Prop("FocusControl", "Edit1")}),
                           Obj("Edit1", "TEdit")}),
       Obj("F", "TF", {}, {Obj("Label1", "TLabel")}), "",
       {"F.Label1.FocusControl names Edit1, which the merge removed"}},
      {"the class changed differently on both sides", Obj("F", "TF", {}, {Obj("P", "TPanel")}),
       Obj("F", "TF", {}, {Obj("P", "TGroupBox")}), Obj("F", "TF", {}, {Obj("P", "TBevel")}), "",
       {"F.P changed on both sides"}},
  };
}

// The situations a team meets with the identity of components and the shape of the tree, each
// with its answer: a rename is found by likeness only where it is certain, two places for one
// component are a conflict, and a reference the merge leaves dangling is one.
std::vector<MergeCase> IdentityAndShapeCases() {
  auto edit = [](const std::string& name, std::vector<Property> properties) {
    return Obj(name, "TEdit", std::move(properties));
  };
  // Three properties give a component enough content to be recognised without its name. In the
  // first case below, B at (1, 2) becomes OkButton with another caption: Left, Top and Width still
  // agree, so it is taken for a rename, and the Top of 9 from theirs lands on OkButton. Where
  // Edit1 and Edit2 both stand at (1, 1) and a new Edit3 does too, the likeness fits both equally
  // and no rename is assumed.
  auto at = [](int left, int top) {
    // The vector type is written out because a lambda without a declared return type cannot deduce
    // one from a bare braced list.
    return std::vector<Property>{Prop("Left", std::to_string(left)), Prop("Top", std::to_string(top)),
                                 Prop("Width", "80")};
  };
  // Takes the properties by value, so the caller's list stays as it was. The caption is passed
  // with its quotes, as it would stand in a form's text, and goes last, which is where the
  // expected shapes show it.
  auto with_caption = [](std::vector<Property> properties, const std::string& caption) {
    properties.push_back(Prop("Caption", caption));
    return properties;
  };
  // The children come before the properties here, the reverse of `Obj`, because most panels in
  // these cases have children and no properties. Nested calls draw the tree: in the ring case ours
  // is C holding B holding A, while theirs puts C into A. Applying both moves would make each of
  // the three its own ancestor, so the merge must report a conflict, and either side kept must
  // still show all three panels.
  auto panel = [](const std::string& name, std::vector<Object> children = {},
                  std::vector<Property> properties = {}) {
    return Obj(name, "TPanel", std::move(properties), std::move(children));
  };
  // Builds an item without setting its number, so these collections are unnumbered ones.
  auto item = [](std::vector<Property> properties) {
    CollectionItem entry;
    entry.properties = std::move(properties);
    return entry;
  };
  // The collection refers to the grid's child buttons by name through its Control properties, so
  // items and children can fall out of step. In the case that uses it, ours renames GpButton1 to
  // YesButton while theirs adds an item naming GpButton1. The old name is then gone from the
  // merged form, and the conflict is placed at the whole ControlCollection property, not at the
  // single item.
  auto grid = [&](std::vector<CollectionItem> items, std::vector<Object> children) {
    return Obj("GridPanel1", "TGridPanel", {Prop("ControlCollection", CollectionValue(std::move(items)))},
               std::move(children));
  };
  // Where the sides put one component in two places, the list can hold two entries, one for the
  // clash and one marking the other place, as with F.A in the sibling case. Moves of different
  // components do combine: from A B C D, ours takes A to the end and theirs takes D to the front,
  // giving D B C A. An insertion follows its neighbours: X was put between B and C, ours moved B
  // to the end, so X stays between A and C.
  return {
      // Identity.
      {"renamed and edited on one side, edited on the other: a rename plus both edits",
       Obj("F", "TF", {}, {Button("B", with_caption(at(1, 2), "'B'"))}),
       Obj("F", "TF", {}, {Button("OkButton", with_caption(at(1, 2), "'OK'"))}),
       Obj("F", "TF", {}, {Button("B", with_caption(at(1, 9), "'B'"))}),
       "F:TF{}[OkButton:TButton{Left=1;Top=9;Width=80;Caption='OK';}]", {}},
      {"the same rename on both sides, one also edits: one rename",
       Obj("F", "TF", {}, {Button("B", with_caption(at(1, 2), "'B'"))}),
       Obj("F", "TF", {}, {Button("OkButton", with_caption(at(1, 2), "'B'"))}),
       Obj("F", "TF", {}, {Button("OkButton", with_caption(at(1, 2), "'OK'"))}),
       "F:TF{}[OkButton:TButton{Left=1;Top=2;Width=80;Caption='OK';}]", {}},
      {"a rename in letter case alone is the same component",
       Obj("F", "TF", {}, {Button("Button1", with_caption(at(1, 2), "'B'"))}),
       Obj("F", "TF", {}, {Button("BUTTON1", with_caption(at(1, 2), "'B'"))}),
       Obj("F", "TF", {}, {Button("Button1", with_caption(at(1, 2), "'Go'"))}),
       "F:TF{}[BUTTON1:TButton{Left=1;Top=2;Width=80;Caption='Go';}]", {}},
      {"deleted, and an alike one added at the end, is no rename",
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), edit("Edit2", at(1, 30)), Button("Button1")}),
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), Button("Button1"), edit("Edit3", at(1, 30))}),
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)),
                           edit("Edit2", with_caption(at(1, 30), "'typed'")), Button("Button1")}),
       "", {"F.Edit2 deleted in ours and changed in theirs"}},
      {"two alike deleted and one like both added: no guess",
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), edit("Edit2", at(1, 1))}),
       Obj("F", "TF", {}, {edit("Edit3", at(1, 1))}),
       Obj("F", "TF", {}, {edit("Edit1", with_caption(at(1, 1), "'typed'")), edit("Edit2", at(1, 1))}),
       "", {"F.Edit1 deleted in ours and changed in theirs"}},
      {"one name added on both sides, unlike: a conflict", Obj("F", "TF"),
       Obj("F", "TF", {}, {Obj("Timer1", "TTimer", {Prop("Interval", "500")})}),
       Obj("F", "TF", {}, {Obj("Timer1", "TTimer", {Prop("OnTimer", "Timer1Timer")})}), "",
       {"F.Timer1 added on both sides differently"}},
      {"one name added on both sides, alike: one component", Obj("F", "TF"),
       Obj("F", "TF", {}, {Obj("Timer1", "TTimer", {Prop("Interval", "500")})}),
       Obj("F", "TF", {}, {Obj("Timer1", "TTimer", {Prop("Interval", "500")})}),
       "F:TF{}[Timer1:TTimer{Interval=500;}]", {}},
      {"the form renamed differently on both sides: the whole form is the conflict",
       Obj("F", "TF", {}, {Button("B")}), Obj("Main", "TF", {}, {Button("B")}),
       Obj("Orders", "TF", {}, {Button("B")}), "", {"Main changed on both sides"}},
      {"one property added on both sides in two letter cases, alike: one property",
       Obj("F", "TF"), Obj("F", "TF", {Prop("Hint", "'a'")}), Obj("F", "TF", {Prop("HINT", "'a'")}),
       "F:TF{Hint='a';}", {}},
      {"one property added on both sides in two letter cases, unlike: a conflict",
       Obj("F", "TF"), Obj("F", "TF", {Prop("Hint", "'a'")}), Obj("F", "TF", {Prop("HINT", "'b'")}),
       "", {"F.Hint added on both sides with different values"}},
      // The shape of the tree.
      {"each panel moved into the other: a conflict, nothing lost",
       Obj("F", "TF", {}, {panel("P1", {Button("B1")}), panel("P2", {Button("B2")})}),
       Obj("F", "TF", {}, {panel("P1", {Button("B1"), panel("P2", {Button("B2")})})}),
       Obj("F", "TF", {}, {panel("P2", {Button("B2"), panel("P1", {Button("B1")})})}), "",
       {"F.P1 moved into one another on both sides"},
       "F:TF{}[P1:TPanel{}[B1:TButton{} P2:TPanel{}[B2:TButton{}]]]",
       "F:TF{}[P2:TPanel{}[B2:TButton{} P1:TPanel{}[B1:TButton{}]]]"},
      {"a ring of three: A into B into C in ours, C into A in theirs; each side keeps all three",
       Obj("F", "TF", {}, {panel("A", {}), panel("B", {}), panel("C", {})}),
       Obj("F", "TF", {}, {panel("C", {panel("B", {panel("A", {})})})}),
       Obj("F", "TF", {}, {panel("A", {panel("C", {})}), panel("B", {})}), "",
       {"F.B is where theirs has it", "F.C moved into one another on both sides"},
       "F:TF{}[C:TPanel{}[B:TPanel{}[A:TPanel{}]]]",
       "F:TF{}[B:TPanel{} A:TPanel{}[C:TPanel{}]]"},
      {"deleted against moved within its parent",
       Obj("F", "TF", {}, {Button("A"), Button("B"), Button("C")}),
       Obj("F", "TF", {}, {Button("A"), Button("C")}),
       Obj("F", "TF", {}, {Button("B"), Button("A"), Button("C")}), "",
       {"F.B deleted in ours and changed in theirs"}},
      {"two reorders of one parent: both kept",
       Obj("F", "TF", {}, {Button("A"), Button("B"), Button("C"), Button("D")}),
       Obj("F", "TF", {}, {Button("B"), Button("C"), Button("D"), Button("A")}),
       Obj("F", "TF", {}, {Button("D"), Button("A"), Button("B"), Button("C")}),
       "F:TF{}[D:TButton{} B:TButton{} C:TButton{} A:TButton{}]", {}},
      {"one component moved to two places among its siblings: a conflict",
       Obj("F", "TF", {}, {Button("A"), Button("B"), Button("C"), Button("D")}),
       Obj("F", "TF", {}, {Button("B"), Button("C"), Button("A"), Button("D")}),
       Obj("F", "TF", {}, {Button("B"), Button("C"), Button("D"), Button("A")}), "",
       {"F.A moved to different places on both sides", "F.A is where theirs moved it"}},
      {"an insertion stays between the neighbours it was put between",
       Obj("F", "TF", {}, {Button("A"), Button("B"), Button("C"), Button("D")}),
       Obj("F", "TF", {}, {Button("A"), Button("C"), Button("D"), Button("B")}),
       Obj("F", "TF", {}, {Button("A"), Button("B"), Button("X"), Button("C"), Button("D")}),
       "F:TF{}[A:TButton{} X:TButton{} C:TButton{} D:TButton{} B:TButton{}]", {}},
      {"moved out of a panel that ours deletes, the panel changed in theirs",
       Obj("F", "TF", {}, {panel("Panel1", {edit("Edit1", at(1, 1))}, {Prop("Caption", "'a'")})}),
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1))}),
       Obj("F", "TF", {}, {panel("Panel1", {edit("Edit1", at(1, 1))}, {Prop("Caption", "'b'")})}), "",
       {"F.Panel1 deleted in ours and changed in theirs"},
       "F:TF{}[Edit1:TEdit{Left=1;Top=1;Width=80;}]",
       "F:TF{}[Edit1:TEdit{Left=1;Top=1;Width=80;} Panel1:TPanel{Caption='b';}]"},
      {"moved out of a panel that the other side deletes: the panel goes, the move stays",
       Obj("F", "TF", {}, {panel("Panel1", {edit("Edit1", at(1, 1))})}),
       Obj("F", "TF", {}, {panel("Panel1"), edit("Edit1", at(1, 1))}), Obj("F", "TF"), "",
       {"F.Edit1 changed in ours and deleted in theirs"}},
      {"moved into a panel that the other side deletes: each side keeps it where it has it",
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), panel("Panel2")}),
       Obj("F", "TF", {}, {panel("Panel2", {edit("Edit1", at(1, 1))})}),
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1))}), "",
       {"F.Edit1 is where theirs has it", "F.Panel2 changed in ours and deleted in theirs"},
       "F:TF{}[Panel2:TPanel{}[Edit1:TEdit{Left=1;Top=1;Width=80;}]]",
       "F:TF{}[Edit1:TEdit{Left=1;Top=1;Width=80;}]"},
      {"deleted on one side, moved into a panel on the other that the first deletes",
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), panel("Panel2"), Button("B")}),
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), Button("B")}),
       Obj("F", "TF", {}, {panel("Panel2", {edit("Edit1", at(1, 1))}), Button("B")}), "",
       {"F.Edit1 is where ours has it", "F.Panel2 deleted in ours and changed in theirs"},
       "F:TF{}[Edit1:TEdit{Left=1;Top=1;Width=80;} B:TButton{}]",
       "F:TF{}[Panel2:TPanel{}[Edit1:TEdit{Left=1;Top=1;Width=80;}] B:TButton{}]"},
      // Names a conflict's sides would hold twice.
      {"renamed on one side, deleted on the other which adds another under the new name",
       Obj("F", "TF", {}, {panel("Panel3"), edit("Edit1", at(1, 1))}),
       Obj("F", "TF", {}, {edit("Edit1", at(1, 1)), Button("Panel2", at(5, 5))}),
       Obj("F", "TF", {}, {panel("Panel2"), edit("Edit1", at(1, 1))}), "",
       {"F.Panel2 deleted in ours and changed in theirs", "F.Panel2 has a name used twice in the form"},
       "F:TF{}[Edit1:TEdit{Left=1;Top=1;Width=80;} Panel2:TButton{Left=5;Top=5;Width=80;}]",
       "F:TF{}[Panel2:TPanel{} Edit1:TEdit{Left=1;Top=1;Width=80;}]"},
      {"children moved into a parent added under the name the other side renames the old one to",
       Obj("F", "TF", {}, {panel("Panel3", {edit("Edit1", at(1, 1))})}),
       Obj("F", "TF", {}, {Obj("Panel2", "TScrollBox", {}, {edit("Edit1", at(1, 1))})}),
       Obj("F", "TF", {}, {panel("Panel2", {edit("Edit1", at(1, 1))})}), "",
       {"F.Panel2 has a name used twice in the form", "F.Panel2 deleted in ours and changed in theirs"},
       "F:TF{}[Panel2:TScrollBox{}[Edit1:TEdit{Left=1;Top=1;Width=80;}]]",
       "F:TF{}[Panel2:TPanel{}[Edit1:TEdit{Left=1;Top=1;Width=80;}]]"},
      {"renamed on one side to the name of a component the other side adds elsewhere",
       Obj("F", "TF", {}, {Button("Btn1", at(1, 1)), panel("Panel1")}),
       Obj("F", "TF", {}, {Button("Print", at(1, 1)), panel("Panel1")}),
       Obj("F", "TF", {}, {Button("Btn1", at(1, 1)), panel("Panel1", {Button("Print", at(9, 9))})}),
       "", {"F.Print has a name used twice in the form", "F.Panel1.Print has a name used twice in the form"},
       "F:TF{}[Print:TButton{Left=1;Top=1;Width=80;} Panel1:TPanel{}]",
       "F:TF{}[Panel1:TPanel{}[Print:TButton{Left=9;Top=9;Width=80;}]]"},
      {"renamed on one side to the name of a component the other side adds inside it",
       Obj("F", "TF", {}, {Button("Btn1", at(1, 1))}),
       Obj("F", "TF", {}, {Button("Print", at(1, 1))}),
       Obj("F", "TF", {}, {Obj("Btn1", "TButton", at(1, 1), {Button("Print", at(9, 9))})}), "",
       {"F.Print has a name used twice in the form"},
       "F:TF{}[Print:TButton{Left=1;Top=1;Width=80;}]", "F:TF{}"},
      {"renamed on one side to the name the other side adds inside a component the first deletes",
       Obj("F", "TF", {}, {Obj("Label1", "TLabel"), Button("Btn1", at(1, 1))}),
       Obj("F", "TF", {}, {Button("Print", at(1, 1))}),
       Obj("F", "TF", {}, {Obj("Label1", "TLabel", {}, {Button("Print", at(9, 9))}), Button("Btn1", at(1, 1))}),
       "", {"F.Label1 deleted in ours and changed in theirs", "F.Print has a name used twice in the form"},
       "F:TF{}[Print:TButton{Left=1;Top=1;Width=80;}]",
       "F:TF{}[Label1:TLabel{}[Print:TButton{Left=9;Top=9;Width=80;}]]"},
      // References.
      {"an item names a component the other side renamed",
       Obj("F", "TF", {}, {grid({item({Prop("Column", "0"), Prop("Control", "GpButton2")})},
                                {Button("GpButton1", at(1, 1)), Button("GpButton2", at(90, 1))})}),
       Obj("F", "TF", {}, {grid({item({Prop("Column", "0"), Prop("Control", "GpButton2")})},
                                {Button("YesButton", at(1, 1)), Button("GpButton2", at(90, 1))})}),
       Obj("F", "TF", {}, {grid({item({Prop("Column", "0"), Prop("Control", "GpButton2")}),
                                 item({Prop("Column", "1"), Prop("Control", "GpButton1")})},
                                {Button("GpButton1", at(1, 1)), Button("GpButton2", at(90, 1))})}),
       "", {"F.GridPanel1.ControlCollection names GpButton1, which the merge removed"}},
      {"a dotted property names a component the other side deleted",
       Obj("F", "TF", {}, {Obj("Grid1", "TGrid"), Obj("DataSource1", "TDataSource")}),
       Obj("F", "TF", {}, {Obj("Grid1", "TGrid", {Prop("DataBinding.DataSource", "DataSource1")}),
                           Obj("DataSource1", "TDataSource")}),
       Obj("F", "TF", {}, {Obj("Grid1", "TGrid")}), "",
       {"F.Grid1.DataBinding.DataSource names DataSource1, which the merge removed"}},
      {"a reference a side left dangling itself stays as that side has it",
       Obj("F", "TF", {Prop("Caption", "'a'")},
           {Obj("Label1", "TLabel", {Prop("FocusControl", "Edit1")}), edit("Edit1", at(1, 1))}),
       Obj("F", "TF", {Prop("Caption", "'a'")}, {Obj("Label1", "TLabel", {Prop("FocusControl", "Edit1")})}),
       Obj("F", "TF", {Prop("Caption", "'b'")},
           {Obj("Label1", "TLabel", {Prop("FocusControl", "Edit1")}), edit("Edit1", at(1, 1))}),
       "F:TF{Caption='b';}[Label1:TLabel{FocusControl=Edit1;}]", {}},
  };
}

// The tree as a form file of `kind` would hold it, read again.
FormTree Stored(const Object& root, StorageKind kind) {
  // Goes through the writer and the reader instead of handing over the tree built in memory, so
  // the merge gets its input as it would from a file of that kind. The storage kind the merge
  // reports is later compared with the one chosen here.
  return ReadFormTree(Written(Form(root), kind));
}

// Every side of every conflict, kept by hand or settled, is a form the check finds sound.
void ExpectEverySideIsAForm(const MergedForm& merged) {
  // Each side is the text or bytes of a complete form with one choice made, so the check can run
  // on it as on any form file. A duplicate name or a dangling reference that only shows up after a
  // conflict is settled is caught here.
  for (const ConflictSideText& side : ConflictSidesOf(merged)) {
    // Compared with an empty list, not just tested for emptiness, so a failure prints the
    // findings. The message adds the merged form with its conflict markers, which shows the
    // conflict the side came from.
    EXPECT_EQ(FindingsText(side.bytes), std::vector<std::string>{})
        << side.name << "\n" << MergedFormText(merged, ConflictMarkers{});
  }
}

// Runs every row twice, with all three trees stored as text and then as binary, and expects the
// same answer from both. The checks are EXPECT, not ASSERT, so a failing row does not hide the
// rows after it. The row's name and storage kind are put on the trace first, and every failure
// within that turn of the loop carries them.
void ExpectMergesInBothStorageKinds(const std::vector<MergeCase>& cases) {
  for (const StorageKind kind : {StorageKind::kText, StorageKind::kBinary}) {
    for (const MergeCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kind == StorageKind::kText ? " (text)" : " (binary)"));
      const FormTree base = Stored(c.base, kind);
      const FormTree ours = Stored(c.ours, kind);
      const FormTree theirs = Stored(c.theirs, kind);
      const MergedForm merged = MergeFormTrees(&base, ours, theirs);
      // Checked for clean rows too, where the expected list is empty, so an unexpected conflict is
      // reported by its place and description before anything else is compared.
      EXPECT_EQ(Places(merged), c.conflicts);
      // The path taken depends on what the row expects and not on what the merge returned. Clean
      // rows have no sides to keep, so they are compared as a whole and leave this turn of the
      // loop early.
      if (c.conflicts.empty()) {
        EXPECT_EQ(merged.storage, kind);
        // The merged tree is written and read once more before it is compared, in the storage kind
        // the merge chose. The shape then describes what a saved file would hold, and a value that
        // only looks right in memory would still fail.
        const FormTree result = ReadFormTree(Written(MergedFormTree(merged), merged.storage));
        EXPECT_EQ(Shape(result.root), c.expected);
        continue;
      }
      ExpectEverySideIsAForm(merged);
      for (const ConflictSideText& side : ConflictSidesOf(merged)) {
        // One of the three branches is a temporary, so the whole expression yields a new string,
        // and binding it to a const reference keeps it alive until the end of the loop body. The
        // two names must match those that `ConflictSidesOf` gives; any other side gets an empty
        // shape.
        const std::string& shape = side.name == "ours kept"     ? c.ours_kept
                                   : side.name == "theirs kept" ? c.theirs_kept
                                                                : std::string();
        // Empty can stand for "not given" because a real shape has at least its colon and braces.
        // Such a side has still been through the soundness check above.
        if (!shape.empty()) {
          EXPECT_EQ(Shape(ReadFormTree(side.bytes).root), shape) << side.name;
        }
      }
    }
  }
}

TEST(TreeMergeTest, FollowsTheRulesInBothStorageKinds) { ExpectMergesInBothStorageKinds(Cases()); }

// Only this table fills in `ours_kept` and `theirs_kept`, so this is where the form left by
// settling a conflict is compared in full. The kept shapes matter most where a component has two
// possible places: it must not vanish from a side that has it, nor appear twice.
TEST(TreeMergeTest, TellsComponentsApartAndKeepsTheTreeWhole) {
  ExpectMergesInBothStorageKinds(IdentityAndShapeCases());
}

// `order` is the item's own number as text, and leaving it out gives an unnumbered item. Numbers
// are positions, not identity: from A 0, B 1, ours puts X in front and theirs widens B and appends
// D. The result is X 0, A 1, B 2, D 3, although A was numbered 0 in the base and D was numbered 2
// in theirs.
CollectionItem Item(std::vector<Property> properties, std::optional<std::string> order = {}) {
  CollectionItem item;
  item.order = std::move(order);
  item.properties = std::move(properties);
  return item;
}

// Adds the quotes around the caption itself, so callers pass a bare A, unlike with `with_caption`.
// Having two properties matters for the matching: when one side changes the caption and the other
// the width, each changed column still shares a property with its base column and can be paired
// with it.
CollectionItem Column(const std::string& caption, int width, std::optional<std::string> order = {}) {
  return Item({Prop("Caption", "'" + caption + "'"), Prop("Width", std::to_string(width))},
              std::move(order));
}

// A form holding a list view with `columns` and a memo with `lines`.
Object ViewForm(std::vector<CollectionItem> columns,
                std::initializer_list<std::string> lines = {"'a'", "'b'", "'c'"}) {
  // The object names fix the paths that the expected conflicts spell out, F.LV.Columns and
  // F.Memo.Lines.Strings. Column cases leave the memo at its default lines and line cases leave
  // the columns alone, so each row exercises one kind of value.
  return Obj("F", "TF", {},
             {Obj("LV", "TListView", {Prop("Columns", CollectionValue(std::move(columns)))}),
              Obj("Memo", "TMemo", {Prop("Lines.Strings", List(lines))})});
}

// The three captions and the three widths all differ, so no column can be mistaken for another by
// either property. Each call returns a new list that the caller may take over.
std::vector<CollectionItem> Abc() { return {Column("A", 50), Column("B", 60), Column("C", 70)}; }

// The situations a team meets in a collection or a string list: items are matched by their
// content, lines by their text; edits of different items or lines merge even when they are
// neighbours, two insertions at one place are a conflict (which goes first is not known).
std::vector<MergeCase> ValueCases() {
  // A clash inside a collection is reported once, at the property that holds it; the item is not
  // named. This one text therefore serves every column row that ends in a conflict.
  const std::string conflict = "F.LV.Columns changed on both sides";
  // Lines.Strings is a single dotted property name of the memo, not an object called Lines with a
  // property Strings.
  const std::string lines_conflict = "F.Memo.Lines.Strings changed on both sides";
  // The expected side is built as a tree and turned into text by the same function as the result,
  // which spares the rows from spelling out collections by hand.
  const auto shape = [](const Object& form) { return Shape(form); };
  // Items with a single property have nothing left to match by once it changes. From 50, 60, 70 to
  // 65, 70 only the 70 is certain. If theirs turns 50 into 55, the edit falls on the uncertain
  // part and is a conflict; if theirs turns 70 into 75, it falls on the certain item, and the
  // result is 65, 75.
  const auto widths = [](std::initializer_list<int> values) {
    std::vector<CollectionItem> items;
    for (int width : values) items.push_back(Item({Prop("Width", std::to_string(width))}));
    return items;
  };
  // Order and content merge separately: ours swaps A and B, theirs widens A to 55, and the result
  // is B 60, A 55, C 70. A place is certain only while its neighbours agree. X inserted between A
  // and B conflicts with a swap of those two, as no single place in B, A, C is between them in the
  // same sense. A move against a deletion, or one item moved to two places, is a conflict as well.
  return {
      {"a column inserted at the front against a column widened", ViewForm(Abc()),
       ViewForm({Column("X", 10), Column("A", 50), Column("B", 60), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 80), Column("C", 70)}),
       shape(ViewForm({Column("X", 10), Column("A", 50), Column("B", 80), Column("C", 70)})), {}},
      {"a column deleted against the next one widened", ViewForm(Abc()),
       ViewForm({Column("B", 60), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 80), Column("C", 70)}),
       shape(ViewForm({Column("B", 80), Column("C", 70)})), {}},
      {"two columns swapped against one of them widened", ViewForm(Abc()),
       ViewForm({Column("B", 60), Column("A", 50), Column("C", 70)}),
       ViewForm({Column("A", 55), Column("B", 60), Column("C", 70)}),
       shape(ViewForm({Column("B", 60), Column("A", 55), Column("C", 70)})), {}},
      {"a column moved to the end against the other widened", ViewForm(Abc()),
       ViewForm({Column("B", 60), Column("C", 70), Column("A", 50)}),
       ViewForm({Column("A", 50), Column("B", 80), Column("C", 70)}),
       shape(ViewForm({Column("B", 80), Column("C", 70), Column("A", 50)})), {}},
      {"a column renamed on one side and widened on the other", ViewForm(Abc()),
       ViewForm({Column("A", 50), Column("Bee", 60), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 80), Column("C", 70)}),
       shape(ViewForm({Column("A", 50), Column("Bee", 80), Column("C", 70)})), {}},
      {"neighbouring columns widened on each side", ViewForm(Abc()),
       ViewForm({Column("A", 51), Column("B", 60), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 61), Column("C", 70)}),
       shape(ViewForm({Column("A", 51), Column("B", 61), Column("C", 70)})), {}},
      {"the same column added on both sides", ViewForm(Abc()),
       ViewForm({Column("A", 50), Column("B", 60), Column("C", 70), Column("D", 5)}),
       ViewForm({Column("A", 50), Column("B", 60), Column("C", 70), Column("D", 5)}),
       shape(ViewForm({Column("A", 50), Column("B", 60), Column("C", 70), Column("D", 5)})), {}},
      {"numbered items numbered again by their merged places",
       ViewForm({Column("A", 50, "0"), Column("B", 60, "1")}),
       ViewForm({Column("X", 10, "0"), Column("A", 50, "1"), Column("B", 60, "2")}),
       ViewForm({Column("A", 50, "0"), Column("B", 80, "1"), Column("D", 5, "2")}),
       shape(ViewForm({Column("X", 10, "0"), Column("A", 50, "1"), Column("B", 80, "2"),
                       Column("D", 5, "3")})),
       {}},
      {"a column deleted against the same column widened", ViewForm(Abc()),
       ViewForm({Column("A", 50), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 80), Column("C", 70)}), "", {conflict}},
      {"a column widened differently on both sides", ViewForm(Abc()),
       ViewForm({Column("A", 50), Column("B", 81), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 82), Column("C", 70)}), "", {conflict}},
      {"two columns added at one place", ViewForm(Abc()),
       ViewForm({Column("A", 50), Column("B", 60), Column("C", 70), Column("D", 5)}),
       ViewForm({Column("A", 50), Column("B", 60), Column("C", 70), Column("E", 6)}), "",
       {conflict}},
      {"the same column added at two places", ViewForm(Abc()),
       ViewForm({Column("D", 5), Column("A", 50), Column("B", 60), Column("C", 70)}),
       ViewForm({Column("A", 50), Column("B", 60), Column("C", 70), Column("D", 5)}), "",
       {conflict}},
      {"a column moved against deleted", ViewForm(Abc()),
       ViewForm({Column("C", 70), Column("A", 50), Column("B", 60)}),
       ViewForm({Column("A", 50), Column("B", 60)}), "", {conflict}},
      {"a column moved to two places", ViewForm(Abc()),
       ViewForm({Column("B", 60), Column("A", 50), Column("C", 70)}),
       ViewForm({Column("B", 60), Column("C", 70), Column("A", 50)}), "", {conflict}},
      {"a column inserted between two that the other side swapped", ViewForm(Abc()),
       ViewForm({Column("A", 50), Column("X", 10), Column("B", 60), Column("C", 70)}),
       ViewForm({Column("B", 60), Column("A", 50), Column("C", 70)}), "", {conflict}},
      // Items of one property each: ours' [65, 70] may be 50 deleted and 60 changed, or 50
      // changed and 60 deleted.
      {"a deletion and an edit not told apart, against an edit", ViewForm(widths({50, 60, 70})),
       ViewForm(widths({65, 70})), ViewForm(widths({55, 60, 70})), "", {conflict}},
      {"a deletion and an edit not told apart, elsewhere an edit", ViewForm(widths({50, 60, 70})),
       ViewForm(widths({65, 70})), ViewForm(widths({50, 60, 75})), shape(ViewForm(widths({65, 75}))),
       {}},
      {"a line changed against the next line deleted", ViewForm(Abc()),
       ViewForm(Abc(), {"'A'", "'b'", "'c'"}), ViewForm(Abc(), {"'a'", "'c'"}),
       shape(ViewForm(Abc(), {"'A'", "'c'"})), {}},
      {"neighbouring lines changed on each side", ViewForm(Abc()),
       ViewForm(Abc(), {"'A'", "'b'", "'c'"}), ViewForm(Abc(), {"'a'", "'B'", "'c'"}),
       shape(ViewForm(Abc(), {"'A'", "'B'", "'c'"})), {}},
      {"a line inserted next to a changed one", ViewForm(Abc()),
       ViewForm(Abc(), {"'a'", "'x'", "'b'", "'c'"}), ViewForm(Abc(), {"'a'", "'B'", "'c'"}),
       shape(ViewForm(Abc(), {"'a'", "'x'", "'B'", "'c'"})), {}},
      {"two lines inserted at one place", ViewForm(Abc()),
       ViewForm(Abc(), {"'a'", "'b'", "'c'", "'x'"}), ViewForm(Abc(), {"'a'", "'b'", "'c'", "'y'"}),
       "", {lines_conflict}},
      {"a line moved against an insertion beside its old place", ViewForm(Abc()),
       ViewForm(Abc(), {"'a'", "'c'", "'b'"}), ViewForm(Abc(), {"'a'", "'x'", "'b'", "'c'"}), "",
       {lines_conflict}},
  };
}

TEST(TreeMergeTest, ListsAndCollectionsMergeByContent) {
  ExpectMergesInBothStorageKinds(ValueCases());
}

// Too many changed items to weigh each pair: each is paired with the one at its place.
TEST(TreeMergeTest, ALongCollectionChangedItemByItemMergesByPlace) {
  // Ours changes all 300 columns, so none of them equals its base column, and weighing each
  // against each would mean 90,000 pairs. Theirs changes only column 7. For that one the base is
  // C7 with width 7, ours has width 1007, theirs has the caption Seven, and the merge must give
  // Seven with width 1007.
  std::vector<CollectionItem> base, ours, theirs, both;
  for (int i = 0; i < 300; ++i) {
    const std::string caption = "C" + std::to_string(i);
    base.push_back(Column(caption, i));
    // The base widths run from 0 to 299 and these from 1000 to 1299, so no changed width coincides
    // with the width of some other base column and offers a false match.
    ours.push_back(Column(caption, i + 1000));
    theirs.push_back(Column(i == 7 ? "Seven" : caption, i));
    both.push_back(Column(i == 7 ? "Seven" : caption, i + 1000));
  }
  // These trees go to the merge straight from the builders, without the write and read that the
  // table rows go through.
  const FormTree b = Form(ViewForm(base)), o = Form(ViewForm(ours)), t = Form(ViewForm(theirs));
  const MergedForm merged = MergeFormTrees(&b, o, t);
  // Stops here if there is any conflict, since the shape below is meaningful only for a clean
  // merge; the comparison with an empty list prints the places.
  ASSERT_EQ(Places(merged), std::vector<std::string>{});
  EXPECT_EQ(Shape(MergedFormTree(merged).root), Shape(ViewForm(both)));
}

// Puts a CR before each LF, so "a\nb\n" becomes "a\r\nb\r\n". The input must have bare LF ends: a
// line already ending in CR LF would get a second CR.
std::string WithCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// The notation of untouched lines stays (letter case, a tab, a string split in two), and lines
// taken from a side with CR LF get the LF of ours.
TEST(TreeMergeTest, ATextResultKeepsEveryLineNobodyChanged) {
  // The odd notation is the point of the test: a lower-case property name, a line indented by a
  // tab and a string joined from two parts. A writer that formed these lines anew from the values
  // could lose any of the three, so they have to survive as source lines.
  const std::string base =
      "object F: TF\n  left = 1\n\tTop = 2\n  Caption = 'a' + 'b'\n  object P: TPanel\n  end\nend\n";
  // Differs from the base in the value of `left` alone, and its LF line ends are the ones the
  // result must have.
  const std::string ours =
      "object F: TF\n  left = 5\n\tTop = 2\n  Caption = 'a' + 'b'\n  object P: TPanel\n  end\nend\n";
  // Every line of this side differs from the base in its bytes because of the CR, yet only the
  // Hint line and the button B are real changes. The merge has to see past the line ends, or the
  // line that ours edited would look changed on both sides.
  const std::string theirs = WithCrLf(
      "object F: TF\n  left = 1\n\tTop = 2\n  Caption = 'a' + 'b'\n  Hint = 'h'\n"
      "  object P: TPanel\n    object B: TButton\n      Tag = 7\n    end\n  end\nend\n");
  // All three are read from text and not built, because only a tree read from a source has
  // original lines to keep.
  const FormTree base_tree = ReadFormTree(base);
  const FormTree ours_tree = ReadFormTree(ours);
  const FormTree theirs_tree = ReadFormTree(theirs);
  const MergedForm merged = MergeFormTrees(&base_tree, ours_tree, theirs_tree);
  ASSERT_TRUE(merged.conflicts.empty());
  // Compared as exact text, not as a shape, since a shape would not show spacing or line ends.
  // `left` keeps its lower case with the new value 5, Hint stands between Caption and the panel as
  // in theirs, and the lines taken from theirs have lost their CR.
  EXPECT_EQ(Written(MergedFormTree(merged), merged.storage),
            "object F: TF\n  left = 5\n\tTop = 2\n  Caption = 'a' + 'b'\n  Hint = 'h'\n"
            "  object P: TPanel\n    object B: TButton\n      Tag = 7\n    end\n  end\nend\n");
}

}  // namespace
}  // namespace lintark
