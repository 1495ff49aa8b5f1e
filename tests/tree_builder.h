// Form trees made by hand for the tests, every value made by the tree's own ReadValue, so it
// holds its text, its binary and its kind as a value read from a form does.
#ifndef LINTARK_TESTS_TREE_BUILDER_H_
#define LINTARK_TESTS_TREE_BUILDER_H_

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "formtree/form_tree.h"
#include "formtree/tree_values.h"

namespace lintark {

/// A value of one atom as a text form writes it: "12", "'OK'", "[akLeft]".
inline Value Atom(const std::string& text) { return ReadValue(text); }

/// A list of elements, each as a text form writes it.
inline Value List(std::initializer_list<std::string> elements) {
  std::vector<Value> values;
  for (const std::string& text : elements) values.push_back(ReadListElement(text));
  return ListValue(std::move(values));
}

inline Property Prop(const std::string& name, Value value) {
  Property property;
  property.name = name;
  property.value = std::move(value);
  return property;
}

/// A property of one atom.
inline Property Prop(const std::string& name, const std::string& text) {
  return Prop(name, Atom(text));
}

inline Object Obj(const std::string& name, const std::string& class_name,
                  std::vector<Property> properties = {}, std::vector<Object> children = {}) {
  Object object;
  object.name = name;
  object.class_name = class_name;
  object.properties = std::move(properties);
  object.children = std::move(children);
  return object;
}

inline FormTree Form(Object root) {
  FormTree tree;
  tree.root = std::move(root);
  return tree;
}

}  // namespace lintark

#endif  // LINTARK_TESTS_TREE_BUILDER_H_
