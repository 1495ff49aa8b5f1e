#include "formtree/object_matching.h"

#include "base/ascii.h"

namespace lintark {

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = AsciiLower(c);
  return key;
}

std::string PathStep(const Object& object) {
  return object.name.empty() ? "(" + object.class_name + ")" : object.name;
}

std::string ChildPath(std::string_view parent_path, const Object& object) {
  if (parent_path.empty()) return PathStep(object);
  std::string path(parent_path);
  return path.append(1, '.').append(PathStep(object));
}

}  // namespace lintark
