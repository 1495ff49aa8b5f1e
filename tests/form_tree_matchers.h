// Comparing two form trees node for node in the tests: the same shape, headings, names and
// value texts, whatever the storage kinds they were read from.
#ifndef LINTARK_TESTS_FORM_TREE_MATCHERS_H_
#define LINTARK_TESTS_FORM_TREE_MATCHERS_H_

#include <gtest/gtest.h>

#include <string>

#include "formtree/form_tree.h"

namespace lintark {

inline void ExpectSameTexts(const std::vector<Property>& a, const std::vector<Property>& b,
                            const std::string& where);

inline void ExpectSameTexts(const Value& a, const Value& b, const std::string& where) {
  EXPECT_EQ(a.kind, b.kind) << where;
  EXPECT_EQ(a.Text(), b.Text()) << where;
  ASSERT_EQ(a.elements().size(), b.elements().size()) << where;
  for (std::size_t i = 0; i < a.elements().size(); ++i) {
    ExpectSameTexts(a.elements()[i], b.elements()[i], where + "[" + std::to_string(i) + "]");
  }
  ASSERT_EQ(a.items().size(), b.items().size()) << where;
  for (std::size_t i = 0; i < a.items().size(); ++i) {
    const std::string item = where + "<" + std::to_string(i) + ">";
    EXPECT_EQ(a.items()[i].order, b.items()[i].order) << item;
    ExpectSameTexts(a.items()[i].properties, b.items()[i].properties, item);
  }
}

inline void ExpectSameTexts(const std::vector<Property>& a, const std::vector<Property>& b,
                            const std::string& where) {
  ASSERT_EQ(a.size(), b.size()) << where;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name) << where;
    ExpectSameTexts(a[i].value, b[i].value, where + "." + a[i].name);
  }
}

/// Expects `a` and `b` to hold the same objects, properties and value texts.
inline void ExpectSameTexts(const Object& a, const Object& b, const std::string& where = "") {
  const std::string here = where.empty() ? a.name.str() : where + "." + a.name;
  EXPECT_EQ(a.heading, b.heading) << here;
  EXPECT_EQ(a.name, b.name) << here;
  EXPECT_EQ(a.class_name, b.class_name) << here;
  EXPECT_EQ(a.child_position, b.child_position) << here;
  ExpectSameTexts(a.properties, b.properties, here);
  ASSERT_EQ(a.children.size(), b.children.size()) << here;
  for (std::size_t i = 0; i < a.children.size(); ++i) ExpectSameTexts(a.children[i], b.children[i], here);
}

}  // namespace lintark

#endif  // LINTARK_TESTS_FORM_TREE_MATCHERS_H_
