// The rules by which objects are told apart: the name key, the object path and the pairing of
// two versions' objects.
#include "formtree/object_matching.h"
#include "formtree/tree_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lintark {
namespace {

// Each text is "Name=value", split at its first "=", so a value may itself contain "=". A text
// without "=" would serve whole as both the name and the value, because npos + 1 wraps to 0.
Object Named(const std::string& name, const std::string& class_name,
             std::vector<std::string> properties = {}, std::vector<Object> children = {}) {
  Object object;
  object.name = name;
  object.class_name = class_name;
  for (const std::string& text : properties) {
    Property property;
    property.name = text.substr(0, text.find('='));
    // ReadValue gets only what follows the "=": "Left=8" gives the name "Left" and the value read
    // from "8". A string value therefore needs its own quotes within the text.
    property.value = ReadValue(text.substr(text.find('=') + 1));
    object.properties.push_back(std::move(property));
  }
  object.children = std::move(children);
  return object;
}

// Every new object's path and its partner's, "new <- old" or "new <- nothing".
std::vector<std::string> Pairing(const Object& old_root, const Object& new_root) {
  const FlatTree old_tree(&old_root);
  const FlatTree new_tree(&new_root);
  const ObjectPairs pairs = MatchObjects(old_tree, new_tree);
  std::vector<std::string> lines;
  // The lines follow the new tree's index order, on which the expected lists rely: a parent stands
  // before its children and siblings keep their order, as in F, F.B, F.B.OK, F.A, F.A.OK.
  for (std::int32_t i = 0; i < new_tree.size(); ++i) {
    // The partner is an index into the old tree, so its path has to be asked of old_tree. An old
    // object that found no partner gets no line; a deletion shows only by its path being absent
    // from the right-hand sides.
    const std::int32_t partner = pairs.old_of_new[static_cast<std::size_t>(i)];
    lines.push_back(new_tree.Path(i) + " <- " + (partner == kNoObject ? "nothing" : old_tree.Path(partner)));
    if (partner != kNoObject) {
      // The two maps must be each other's inverse: if new object 3 points to old object 5, old
      // object 5 must point back to 3. This also catches one old object given to two new ones,
      // since it can point back to only one of them.
      EXPECT_EQ(pairs.new_of_old[static_cast<std::size_t>(partner)], i);
    }
  }
  return lines;
}

TEST(ObjectMatchingTest, NamesCompareWithoutLetterCaseOfAToZ) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
  // The last pair differs by 0x20, just as "A" and "a" do, so folding that merely set that bit in
  // each byte would wrongly make the two equal.
  for (const Case& c : {Case{"Button1", "BUTTON1", true}, Case{"okBtn", "OKbtn", true},
                        Case{"Button1", "Button2", false}, Case{"Button_1", "button_1", true},
                        // Bytes beyond ASCII stay as they are.
                        Case{"Knopf\xC4", "knopf\xE4", false}}) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    EXPECT_EQ(NameKey(c.first) == NameKey(c.second), c.same);
  }
}

TEST(ObjectMatchingTest, AnObjectWithoutANameStandsAsItsClassInParentheses) {
  EXPECT_EQ(PathStep(Named("Panel1", "TPanel")), "Panel1");
  EXPECT_EQ(PathStep(Named("", "TMenuItem")), "(TMenuItem)");
  // An empty parent path adds no dot, so the root's path is its own step alone.
  EXPECT_EQ(ChildPath("", Named("Form1", "TForm1")), "Form1");
  // Siblings without a name and of one class share a path. A path is thus a text to show and no
  // unique key, which is why the pairing cases below list F.M.(TMenuItem) more than once.
  EXPECT_EQ(ChildPath("Form1.MainMenu1", Named("", "TMenuItem")), "Form1.MainMenu1.(TMenuItem)");
}

TEST(ObjectMatchingTest, PairsTheObjectsOfTwoVersions) {
  // Four properties, so that one change leaves three of four equal and two changes leave half. The
  // rename cases stand on either side of that border.
  const std::vector<std::string> at = {"Left=8", "Top=8", "Width=75", "Height=25"};
  // Properties that are passed replace the four and are not added to them: a button with "Tag=2"
  // has that one property and nothing in common with a default button's.
  auto button = [&](const std::string& name, std::vector<std::string> properties = {}) {
    return Named(name, "TButton", properties.empty() ? at : properties);
  };
  auto form = [](std::vector<Object> children) { return Named("F", "TF", {}, std::move(children)); };
  auto panel = [](const std::string& name, std::vector<Object> children) {
    return Named(name, "TPanel", {"Align=alTop"}, std::move(children));
  };
  // The name stays empty, so only the class and the caption can tell two items apart.
  auto item = [](const std::string& caption) { return Named("", "TMenuItem", {"Caption=" + caption}); };
  struct Case {
    const char* name;
    Object before, after;
    // The expected lines of Pairing, one for each object of `after`, the root included.
    std::vector<std::string> pairing;
  };
  // A name held once on each side decides alone, even across parents; the other cases need the
  // parents, the content or the place. Renaming OK to SaveBtn with Width 75 to 90 keeps 3 of 4
  // properties and pairs; with Height 25 to 30 as well, 2 of 4 remain and it does not. For B3
  // against B1 and B2, two full matches are a tie and give no partner, while 4 of 4 against 3 of 4
  // gives B1.
  const Case cases[] = {
      {"a name held once is that component wherever it stands",
       form({panel("P", {}), button("B")}), form({panel("P", {button("B")})}),
       {"F <- F", "F.P <- F.P", "F.P.B <- F.B"}},
      {"names compare without letter case",
       form({button("Button1")}), form({button("BUTTON1")}), {"F <- F", "F.BUTTON1 <- F.Button1"}},
      {"a name held twice pairs below partnered parents, in order",
       form({panel("A", {button("OK")}), panel("B", {button("OK", {"Tag=2"})})}),
       form({panel("B", {button("OK", {"Tag=2"})}), panel("A", {button("OK")})}),
       {"F <- F", "F.B <- F.B", "F.B.OK <- F.B.OK", "F.A <- F.A", "F.A.OK <- F.A.OK"}},
      {"objects without a name pair by their content, an inserted one stays new",
       form({Named("M", "TMainMenu", {}, {item("'a'"), item("'b'")})}),
       form({Named("M", "TMainMenu", {}, {item("'new'"), item("'a'"), item("'b'")})}),
       {"F <- F", "F.M <- F.M", "F.M.(TMenuItem) <- nothing", "F.M.(TMenuItem) <- F.M.(TMenuItem)",
        "F.M.(TMenuItem) <- F.M.(TMenuItem)"}},
      {"objects without a name changed in place pair by class",
       form({Named("M", "TMainMenu", {}, {item("'a'"), item("'b'")})}),
       form({Named("M", "TMainMenu", {}, {item("'a'"), item("'B'")})}),
       {"F <- F", "F.M <- F.M", "F.M.(TMenuItem) <- F.M.(TMenuItem)", "F.M.(TMenuItem) <- F.M.(TMenuItem)"}},
      {"renamed in place with one property changed",
       form({button("B1"), button("OK"), button("B3")}),
       form({button("B1"), button("SaveBtn", {"Left=8", "Top=8", "Width=90", "Height=25"}), button("B3")}),
       {"F <- F", "F.B1 <- F.B1", "F.SaveBtn <- F.OK", "F.B3 <- F.B3"}},
      {"renamed with half of it changed is a deletion and an addition",
       form({button("OK")}), form({button("SaveBtn", {"Left=8", "Top=8", "Width=90", "Height=30"})}),
       {"F <- F", "F.SaveBtn <- nothing"}},
      {"renamed and moved past a sibling is a deletion and an addition",
       form({button("OK"), button("B2", {"Tag=1"})}), form({button("B2", {"Tag=1"}), button("SaveBtn")}),
       {"F <- F", "F.B2 <- F.B2", "F.SaveBtn <- nothing"}},
      {"of two alike, neither is the renamed one",
       form({button("B1"), button("B2")}), form({button("B3")}), {"F <- F", "F.B3 <- nothing"}},
      {"of two alike, the one more alike is",
       form({button("B1"), button("B2", {"Left=8", "Top=8", "Width=75", "Height=30"})}),
       form({button("B3")}), {"F <- F", "F.B3 <- F.B1"}},
      {"a renamed panel keeps its children whose names the form holds twice",
       form({panel("A", {button("OK")}), panel("P", {button("OK", {"Tag=2"})})}),
       form({panel("A", {button("OK")}), panel("Buttons", {button("OK", {"Tag=2"})})}),
       {"F <- F", "F.A <- F.A", "F.A.OK <- F.A.OK", "F.Buttons <- F.P", "F.Buttons.OK <- F.P.OK"}},
      {"a component whose name repeats moves by its content",
       form({panel("A", {button("OK")}), panel("P", {button("OK", {"Tag=2"})}), panel("Q", {})}),
       form({panel("A", {button("OK")}), panel("P", {}), panel("Q", {button("OK", {"Tag=2"})})}),
       {"F <- F", "F.A <- F.A", "F.A.OK <- F.A.OK", "F.P <- F.P", "F.Q <- F.Q", "F.Q.OK <- F.P.OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole lists are compared, so a missing, additional or reordered line fails as a wrong
    // partner does.
    EXPECT_EQ(Pairing(c.before, c.after), c.pairing);
  }
}

}  // namespace
}  // namespace lintark
