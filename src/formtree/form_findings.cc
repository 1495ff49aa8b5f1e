#include "formtree/form_findings.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/ascii.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/form_file.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

constexpr std::size_t kMarkerLength = 7;

bool IsConflictMarker(std::string_view line) {
  if (line.size() < kMarkerLength) return false;
  const char mark = line[0];
  if (mark != '<' && mark != '|' && mark != '=' && mark != '>') return false;
  if (line.find_first_not_of(mark) < kMarkerLength) return false;
  return line.size() == kMarkerLength || line[kMarkerLength] == ' ';
}

std::string UpperCased(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// The object path of a binary form's object, "MainForm.Panel1"; an object without a name
// stands as its class name.
std::string PathStep(const Object& object) {
  return object.name.empty() ? object.class_name : object.name;
}

std::string Where(std::int32_t line, const std::string& path) {
  return line > 0 ? std::to_string(line) : path;
}

// A component may own a component of its own that it writes as its child under a fixed name
// (a grid's detail panel "RowDetailData"); each such component then holds one, and the name
// repeats in the form without harm. The designer numbers the names it makes up ("Button2"),
// so a repeated name of that kind is always a fault.
bool IsSubcomponentAgain(const Object& first, const Object& first_parent, const Object& again,
                         const Object& parent) {
  return !IsAsciiDigit(again.name.back()) &&
         EqualsIgnoringAsciiCase(first.class_name, again.class_name) &&
         EqualsIgnoringAsciiCase(first_parent.class_name, parent.class_name);
}

class TreeCheck {
 public:
  explicit TreeCheck(std::vector<Finding>& findings) : findings_(findings) {}

  void Check(const Object& root) {
    Scope scope;
    CheckObject(root, PathStep(root), scope);
  }

 private:
  struct FirstUse {
    std::int32_t line = 0;
    std::string path;
    const Object* object = nullptr;
    const Object* parent = nullptr;
  };
  using Scope = std::map<std::string, FirstUse>;  // by upper-cased component name

  void CheckObject(const Object& object, const std::string& path, Scope& scope) {
    CheckProperties(object.properties, object.line, path, "");
    for (const Object& child : object.children) {
      const std::string child_path = path + "." + PathStep(child);
      CheckName(child, object, child_path, scope);
      // The components inside an inline frame are the frame's own and may repeat names of
      // the form's.
      Scope frame_scope;
      CheckObject(child, child_path, child.heading == HeadingKind::kInline ? frame_scope : scope);
    }
  }

  void CheckName(const Object& object, const Object& parent, const std::string& path,
                 Scope& scope) {
    if (object.name.empty()) return;
    const auto [first, added] =
        scope.emplace(UpperCased(object.name), FirstUse{object.line, path, &object, &parent});
    if (added || IsSubcomponentAgain(*first->second.object, *first->second.parent, object, parent)) {
      return;
    }
    const std::string first_place = first->second.line > 0
                                        ? "line " + std::to_string(first->second.line)
                                        : first->second.path;
    Add(Where(object.line, path),
        "component name " + object.name + " used twice (first at " + first_place + ")");
  }

  void CheckProperties(const std::vector<Property>& properties, std::int32_t object_line,
                       const std::string& path, const std::string& within) {
    std::map<std::string, std::int32_t> seen;  // upper-cased name, first line
    for (const Property& property : properties) {
      const auto [first, added] = seen.emplace(UpperCased(property.name), property.line);
      if (!added) {
        std::string message = "property " + property.name + " set twice" + within;
        if (first->second > 0) message += " (first at line " + std::to_string(first->second) + ")";
        Add(Where(property.line > 0 ? property.line : object_line, path), message);
      }
      CheckItems(property, path);
    }
  }

  void CheckItems(const Property& property, const std::string& path) {
    if (property.value.kind != Value::Kind::kCollection) return;
    for (std::size_t i = 0; i < property.value.items.size(); ++i) {
      const CollectionItem& item = property.value.items[i];
      CheckProperties(item.properties, property.line, path,
                      " in item " + std::to_string(i) + " of " + property.name);
    }
  }

  void Add(std::string place, std::string message) {
    findings_.push_back({std::move(place), std::move(message)});
  }

  std::vector<Finding>& findings_;
};

std::int64_t LineNumber(std::string_view place) {
  std::int64_t number = 0;
  for (char digit : place) {
    if (!IsAsciiDigit(digit)) return 0;
    number = number * 10 + (digit - '0');
  }
  return number;
}

// The object path the text writer had reached in `partial`, the text it wrote before a
// failure: the names of the headings not yet closed by their "end".
std::string OpenObjectPath(std::string_view partial) {
  std::vector<std::string> path;
  while (!partial.empty()) {
    const std::size_t end = std::min(partial.find('\n'), partial.size());
    std::string_view line = partial.substr(0, end);
    partial.remove_prefix(std::min(end + 1, partial.size()));
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "end") {
      if (!path.empty()) path.pop_back();
      continue;
    }
    for (std::string_view word : {"object ", "inherited ", "inline "}) {
      if (!line.starts_with(word)) continue;
      std::string_view heading = line.substr(word.size());
      const std::size_t colon = heading.find(": ");
      heading = colon == std::string_view::npos ? heading.substr(0, heading.find(' '))
                                                : heading.substr(0, colon);
      path.emplace_back(heading);
      break;
    }
  }
  std::string joined;
  for (const std::string& step : path) joined.append(joined.empty() ? "" : ".").append(step);
  return joined;
}

// Where and why a form does not read: a text form at the line its parser names, a binary
// form at the object it was reading.
Finding Unreadable(std::string_view file, const Exception& failure) {
  if (dynamic_cast<const EParserError*>(&failure) != nullptr) {
    return {failure.Argument(), failure.Message() + " (" + failure.ClassName() + ")"};
  }
  TMemoryStream input(file);
  TMemoryStream partial;
  std::int64_t position = 0;
  try {
    ConvertFormFile(input, partial);
  } catch (const Exception&) {
    position = input.Position();
  }
  return {OpenObjectPath(partial.Data()), failure.Message() + " (" + failure.ClassName() +
                                              " at byte " + std::to_string(position) + ")"};
}

}  // namespace

std::vector<ConflictMarker> ConflictMarkers(std::string_view file) {
  std::vector<ConflictMarker> markers;
  if (file.find('\0') != std::string_view::npos) return markers;
  std::int32_t line = 1;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = file.size();
    if (IsConflictMarker(file.substr(start, end - start))) markers.push_back({line, file[start]});
    start = end + (file.substr(end).starts_with("\r\n") ? 2 : 1);
    ++line;
  }
  return markers;
}

std::vector<Finding> FindFormProblems(std::string_view file) {
  std::vector<Finding> findings;
  const std::vector<ConflictMarker> markers = ConflictMarkers(file);
  if (!markers.empty()) {
    // The form around the markers would fail to read only because of them.
    for (const ConflictMarker& marker : markers) {
      findings.push_back({std::to_string(marker.line),
                          "conflict marker " + std::string(kMarkerLength, marker.mark)});
    }
    return findings;
  }
  std::optional<FormTree> tree;
  try {
    tree = ReadFormTree(file);
  } catch (const Exception& failure) {
    findings.push_back(Unreadable(file, failure));
    return findings;
  }
  // Text after the root object's end is refused by the text reader, naming its line.
  TreeCheck(findings).Check(tree->root);
  if (tree->storage == StorageKind::kText) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
      return LineNumber(a.place) < LineNumber(b.place);
    });
  }
  return findings;
}

}  // namespace lintark
