// The rules by which objects are told apart: the name key, the object path and the pairing of
// two versions' objects.
#include "formtree/object_matching.h"

#include <gtest/gtest.h>

#include <string>

namespace lintark {
namespace {

Object Named(const std::string& name, const std::string& class_name) {
  Object object;
  object.name = name;
  object.class_name = class_name;
  return object;
}

TEST(ObjectMatchingTest, NamesCompareWithoutLetterCaseOfAToZ) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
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
  EXPECT_EQ(ChildPath("", Named("Form1", "TForm1")), "Form1");
  EXPECT_EQ(ChildPath("Form1.MainMenu1", Named("", "TMenuItem")), "Form1.MainMenu1.(TMenuItem)");
}

}  // namespace
}  // namespace lintark
