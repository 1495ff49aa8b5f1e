#include "formtree/form_findings.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/ascii.h"
#include "base/exceptions.h"
#include "base/line_break.h"
#include "base/memory_stream.h"
#include "formconv/conflict_marker.h"
#include "formconv/failure_words.h"
#include "formconv/form_file.h"
#include "formconv/form_kind.h"
#include "formtree/object_matching.h"
#include "formtree/tree_reader.h"

namespace lintark {
namespace {

std::string Where(std::int32_t line, const std::string& path) {
  return line > 0 ? std::to_string(line) : path;
}

// A few components make a child of their own under a fixed name and write it among their
// children (a grid's detail panel "RowDetailData"). That child belongs to its parent, not to
// the form, so each such parent may hold one and the name repeats in the form without harm.
// Which components do this is known only from their code; these are the ones real forms hold.
struct FixedChild {
  std::string_view name;
  std::string_view class_name;
};
constexpr FixedChild kFixedChildren[] = {
    {"RowDetailData", "TRowDetailPanelControlEh"},
};

bool IsFixedChild(const Object& object) {
  for (const FixedChild& fixed : kFixedChildren) {
    if (EqualsIgnoringAsciiCase(object.name, fixed.name) &&
        EqualsIgnoringAsciiCase(object.class_name, fixed.class_name)) {
      return true;
    }
  }
  return false;
}

// The names of one scope (the form, or an inline frame) that may repeat: names that only fixed
// children hold, at most one under each parent. A name that any other component of the scope
// holds as well, or that one parent holds twice, is the designer's to refuse.
class RepeatableNames {
 public:
  /// Walks `scope`'s objects below it, stopping at inline frames, which are scopes of their own.
  explicit RepeatableNames(const Object& scope) { Collect(scope); }

  bool Contains(const std::string& key) const {
    const auto uses = uses_.find(key);
    return uses != uses_.end() && uses->second.repeatable;
  }

 private:
  struct Uses {
    bool repeatable = true;
    std::vector<const Object*> parents;
  };

  void Collect(const Object& object) {
    for (const Object& child : object.children) {
      if (!child.name.empty()) Count(child, object);
      if (child.heading != HeadingKind::kInline) Collect(child);
    }
  }

  void Count(const Object& child, const Object& parent) {
    Uses& uses = uses_[NameKey(child.name)];
    if (!uses.repeatable) return;
    if (!IsFixedChild(child) ||
        std::find(uses.parents.begin(), uses.parents.end(), &parent) != uses.parents.end()) {
      uses.repeatable = false;
      uses.parents.clear();
      return;
    }
    uses.parents.push_back(&parent);
  }

  std::unordered_map<std::string, Uses> uses_;
};

class TreeCheck {
 public:
  explicit TreeCheck(std::vector<Finding>& findings) : findings_(findings) {}

  void Check(const Object& root) {
    Scope scope{RepeatableNames(root), {}};
    CheckObject(root, PathStep(root), scope);
  }

 private:
  // Where a name was first used: its line, or for a form without lines its object path.
  struct FirstUse {
    std::int32_t line = 0;
    std::string path;
  };
  struct Scope {
    RepeatableNames repeatable;
    std::unordered_map<std::string, FirstUse> first_uses;  // by name key
  };

  void CheckObject(const Object& object, const std::string& path, Scope& scope) {
    CheckProperties(object.properties, object.line, path, "");
    for (const Object& child : object.children) {
      const std::string child_path = ChildPath(path, child);
      CheckName(child, child_path, scope);
      // The components inside an inline frame are the frame's own and may repeat names of
      // the form's.
      if (child.heading == HeadingKind::kInline) {
        Scope frame_scope{RepeatableNames(child), {}};
        CheckObject(child, child_path, frame_scope);
      } else {
        CheckObject(child, child_path, scope);
      }
    }
  }

  void CheckName(const Object& object, const std::string& path, Scope& scope) {
    if (object.name.empty()) return;
    const std::string key = NameKey(object.name);
    const auto [first, added] = scope.first_uses.try_emplace(key, FirstUse{object.line, ""});
    if (added && object.line == 0) first->second.path = path;
    if (added || scope.repeatable.Contains(key)) return;
    const std::string first_place = first->second.line > 0
                                        ? "line " + std::to_string(first->second.line)
                                        : first->second.path;
    Add(Where(object.line, path),
        "component name " + object.name + " used twice (first at " + first_place + ")");
  }

  void CheckProperties(const std::vector<Property>& properties, std::int32_t object_line,
                       const std::string& path, const std::string& within) {
    // Most objects have a few properties: those are compared with the ones before them, more
    // are looked up by name key.
    constexpr std::size_t kComparedInRow = 16;
    std::unordered_map<std::string, const Property*> seen;
    for (std::size_t i = 0; i < properties.size(); ++i) {
      const Property& property = properties[i];
      const Property* first = nullptr;
      if (properties.size() <= kComparedInRow) {
        for (std::size_t j = 0; j < i && first == nullptr; ++j) {
          if (EqualsIgnoringAsciiCase(properties[j].name, property.name)) first = &properties[j];
        }
      } else {
        first = seen.try_emplace(NameKey(property.name), &property).first->second;
        if (first == &property) first = nullptr;
      }
      if (first != nullptr) {
        std::string message = "property " + property.name + " set twice" + within;
        if (first->line > 0) message += " (first at line " + std::to_string(first->line) + ")";
        Add(Where(property.line > 0 ? property.line : object_line, path), message);
      }
      CheckItems(property, path);
    }
  }

  void CheckItems(const Property& property, const std::string& path) {
    if (property.value.kind != Value::Kind::kCollection) return;
    for (std::size_t i = 0; i < property.value.items().size(); ++i) {
      const CollectionItem& item = property.value.items()[i];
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
      // An object without a name stands as its class in parentheses, as in every object path.
      if (colon == std::string_view::npos) {
        path.push_back("(" + std::string(heading.substr(0, heading.find(' '))) + ")");
      } else {
        path.emplace_back(heading.substr(0, colon));
      }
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
    return {failure.Argument(), DescribedFailure(failure, LineNamed::kBeside)};
  }
  TMemoryStream input(file);
  TMemoryStream partial;
  std::int64_t position = 0;
  try {
    ConvertFormFile(input, partial);
  } catch (const Exception&) {
    position = input.Position();
  }
  return {OpenObjectPath(partial.Data()),
          DescribedFailure(failure, LineNamed::kBeside, " at byte " + std::to_string(position))};
}

}  // namespace

std::vector<ConflictMarker> ConflictMarkers(std::string_view file) {
  std::vector<ConflictMarker> markers;
  if (!IsPlainText(file)) return markers;
  LineCutter lines(file);
  for (std::string_view line; lines.Next(line);) {
    const std::size_t size = ConflictMarkerSize(line);
    if (size != 0) markers.push_back({lines.Number(), line[0], size});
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
                          "conflict marker " + std::string(marker.size, marker.mark)});
    }
    return findings;
  }
  std::optional<FormTree> tree;
  try {
    tree = ReadFormTreeViewing(file);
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
