/*
 * Draws random edits on form trees, applies them, and pairs two edit scripts drawn from one base
 * so that they either keep clear of each other or clash in one chosen way. Objects are addressed
 * by dotted paths, which FindObject resolves and AddressableObjects hands out. TreeEditor proposes
 * an edit against the tree as it stands, drops it if its places overlap those of edits to avoid,
 * and then changes the tree through ApplyEdit. A script therefore has to be replayed in order,
 * from a copy of the tree it was drawn on, because later paths and indexes count on the earlier
 * edits.
 */
#include "tree_edits.h"

#include <algorithm>
#include <functional>
#include <set>

#include "formtree/tree_values.h"

namespace lintark {
namespace {

// Bounds the retries of a random pick that turns out unsuitable, so that a form without a fitting
// place ends in no edit instead of an endless loop.
constexpr int kAttempts = 24;

// A root without a name has the empty path, so its children's paths are their bare names, with no
// leading dot.
std::string Join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "." + name;
}

// The path up to the last dot: "Form1.Panel1.Label1" gives "Form1.Panel1". A path without a dot
// gives the empty path, which FindObject resolves only when the root has no name.
std::string ParentPath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

// True for `outer` itself and for paths below it. The dot after the prefix matters:
// "Form1.Panel10" starts with "Form1.Panel1" but does not lie within it.
bool Within(const std::string& path, const std::string& outer) {
  return path == outer || (path.size() > outer.size() && path.starts_with(outer) &&
                           path[outer.size()] == '.');
}

// Returns the first property of that name, or null. The pointer goes into the vector, so it is
// good only until the vector is next inserted into or erased from.
Property* FindProperty(std::vector<Property>& properties, const std::string& name) {
  for (Property& property : properties) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

// The places an edit touches. An object's subtree covers every place in or below it.
struct Place {
  // kObject stands for the object merely being there, kChildren for the arrangement of its
  // children, and kName for a newly given name, which is compared across the whole form and so has
  // no path.
  enum Kind { kSubtree, kObject, kProperty, kChildren, kName };
  Kind kind;
  std::string path;
  std::string name;  // the property, or the new name
};

// Lists what an edit depends on as well as what it changes, because EditsCollide sees nothing
// else. A new edit kind that falls to the default is taken to touch one property of one object.
std::vector<Place> PlacesOf(const Edit& edit) {
  const std::string& path = edit.path;
  switch (edit.kind) {
    case EditKind::kPropertyAdded:
      // The property it is added after counts as touched, since the edit cannot be applied once
      // that one is deleted. An addition at the front has an empty `after`, so two additions at
      // the front of one object overlap too.
      return {{Place::kObject, path, ""},
              {Place::kProperty, path, edit.property},
              {Place::kProperty, path, edit.after}};
    case EditKind::kComponentAdded:
      return {{Place::kObject, path, ""},
              {Place::kChildren, path, ""},
              {Place::kSubtree, Join(path, edit.component.name), ""},
              {Place::kName, "", edit.component.name}};
    case EditKind::kComponentDeleted:
      return {{Place::kSubtree, path, ""}, {Place::kChildren, ParentPath(path), ""}};
    case EditKind::kComponentMoved: {
      const std::string name = path.substr(path.rfind('.') + 1);
      // A move touches the old place, the child lists at both ends, the target object, which must
      // not be deleted, and the path the component gets there.
      return {{Place::kSubtree, path, ""},
              {Place::kChildren, ParentPath(path), ""},
              {Place::kChildren, edit.target, ""},
              {Place::kObject, edit.target, ""},
              {Place::kSubtree, Join(edit.target, name), ""}};
    }
    case EditKind::kComponentReordered:
      return {{Place::kSubtree, path, ""}, {Place::kChildren, ParentPath(path), ""}};
    case EditKind::kReferenceItemAdded:
      // The target is the component the item names. As kObject it overlaps a deletion, move or
      // rename of that component or of one around it, but not a change to its properties.
      return {{Place::kObject, path, ""},
              {Place::kProperty, path, edit.property},
              {Place::kObject, edit.target, ""}};
    case EditKind::kComponentRenamed:
    case EditKind::kComponentRenamedAndEdited:
      // A rename is told from a deletion and an addition by its place among its siblings, so
      // it does not go together with a reorder of them.
      return {{Place::kSubtree, path, ""},
              {Place::kChildren, ParentPath(path), ""},
              {Place::kSubtree, Join(ParentPath(path), edit.target), ""},
              {Place::kName, "", edit.target}};
    default:
      return {{Place::kObject, path, ""}, {Place::kProperty, path, edit.property}};
  }
}

// Gives the same answer whichever way round the places come. For example, the subtree "F.A"
// overlaps a property of "F.A.B", but not a property of "F".
bool Overlap(const Place& a, const Place& b) {
  // New names clash only with equal new names, wherever in the form they are given.
  if (a.kind == Place::kName || b.kind == Place::kName) {
    return a.kind == b.kind && a.name == b.name;
  }
  if (a.kind == Place::kSubtree) return Within(b.path, a.path) || (b.kind == Place::kSubtree && Within(a.path, b.path));
  if (b.kind == Place::kSubtree) return Within(a.path, b.path);
  if (a.kind != b.kind || a.path != b.path) return false;
  if (a.kind == Place::kProperty) return a.name == b.name;
  // Two edits may both need the same object to be there, so kObject does not overlap kObject; two
  // changes to one child list do overlap.
  return a.kind == Place::kChildren;
}

// Every object whose path names it alone (no earlier sibling on the way has its name), with
// its path.
void AddressableObjects(Object& object, const std::string& path,
                        std::vector<std::pair<std::string, Object*>>& out) {
  // The object goes in before its children, so the root is always the first entry; picks that must
  // not take the root rely on this. The pointers hold only while no child vector on the way to
  // them changes.
  out.emplace_back(path, &object);
  std::set<std::string_view> names;
  for (Object& child : object.children) {
    // A name with a dot would be split by FindObject, and a repeated one would resolve to the
    // earlier sibling. Such a child is left out together with everything below it.
    if (!child.name.empty() && child.name.find('.') == std::string::npos &&
        names.insert(child.name).second) {
      AddressableObjects(child, Join(path, child.name), out);
    }
  }
}

// The atom texts of the whole form, which may name components.
void CollectAtomTexts(const std::vector<Property>& properties, std::set<std::string>& out);
// Goes down through list elements and collection items, whose properties hold values again. This
// mutual recursion is why the overload for properties is declared ahead.
void CollectAtomTexts(const Value& value, std::set<std::string>& out) {
  if (value.kind == Value::Kind::kAtom) out.insert(value.Text());
  for (const Value& element : value.elements()) CollectAtomTexts(element, out);
  for (const CollectionItem& item : value.items()) CollectAtomTexts(item.properties, out);
}
void CollectAtomTexts(const std::vector<Property>& properties, std::set<std::string>& out) {
  for (const Property& property : properties) CollectAtomTexts(property.value, out);
}
void CollectAtomTexts(const Object& object, std::set<std::string>& out) {
  CollectAtomTexts(object.properties, out);
  for (const Object& child : object.children) CollectAtomTexts(child, out);
}

// True when a value of the form names the object or one inside it, as an identifier does.
bool IsNamed(const Object& object, const std::set<std::string>& texts) {
  if (texts.contains(object.name)) return true;
  return std::any_of(object.children.begin(), object.children.end(),
                     [&](const Object& child) { return IsNamed(child, texts); });
}

// Leaves out atoms whose text starts with a brace, which the edits treat as binary data with a
// kind of its own.
bool IsPlainAtom(const Value& value) {
  return value.kind == Value::Kind::kAtom && !value.Text().starts_with("{");
}

// An empty list passes, so lines can be inserted into it; a proposal to delete lines has to ask
// for a filled list itself.
bool IsLineList(const Value& value) {
  return value.kind == Value::Kind::kList &&
         std::all_of(value.elements().begin(), value.elements().end(),
                     [](const Value& element) { return element.kind == Value::Kind::kAtom; });
}

const char* KindName(EditKind kind) {
  switch (kind) {
    case EditKind::kPropertyChanged: return "property changed";
    case EditKind::kPropertyAdded: return "property added";
    case EditKind::kPropertyDeleted: return "property deleted";
    case EditKind::kComponentAdded: return "component added";
    case EditKind::kComponentDeleted: return "component deleted";
    case EditKind::kComponentMoved: return "component moved";
    case EditKind::kComponentRenamed: return "component renamed";
    case EditKind::kComponentReordered: return "component reordered";
    case EditKind::kComponentRenamedAndEdited: return "component renamed and edited";
    case EditKind::kReferenceItemAdded: return "item naming a component added";
    case EditKind::kListLinesInserted: return "list lines inserted";
    case EditKind::kListLinesDeleted: return "list lines deleted";
    case EditKind::kItemAdded: return "item added";
    case EditKind::kItemDeleted: return "item deleted";
    case EditKind::kItemChanged: return "item changed";
    case EditKind::kItemsSwapped: return "items swapped";
    case EditKind::kBinaryChanged: return "binary data changed";
  }
  return "edit";
}

}  // namespace

// Makes one line for a test's messages, such as "component moved Form1.A to Form1.B at 2". For
// swapped items `count` is the distance between them, so index 1 and count 2 read "at 1 and 3".
std::string Describe(const Edit& edit) {
  std::string line = KindName(edit.kind);
  line += ' ';
  switch (edit.kind) {
    case EditKind::kComponentAdded:
      return line + Join(edit.path, edit.component.name) + " at " + std::to_string(edit.index);
    case EditKind::kComponentDeleted:
      return line + edit.path;
    case EditKind::kComponentMoved:
    case EditKind::kComponentReordered:
      return line + edit.path + " to " + edit.target + " at " + std::to_string(edit.index);
    case EditKind::kComponentRenamed:
      return line + edit.path + " to " + edit.target;
    case EditKind::kComponentRenamedAndEdited:
      return line + edit.path + " to " + edit.target + ", " + edit.property + " changed";
    default:
      break;
  }
  line += edit.path + "." + edit.property;
  if (edit.kind == EditKind::kListLinesInserted || edit.kind == EditKind::kListLinesDeleted ||
      edit.kind == EditKind::kItemAdded || edit.kind == EditKind::kItemDeleted ||
      edit.kind == EditKind::kReferenceItemAdded || edit.kind == EditKind::kItemChanged ||
      edit.kind == EditKind::kItemsSwapped) {
    line += " at " + std::to_string(edit.index);
  }
  if (edit.kind == EditKind::kItemsSwapped) line += " and " + std::to_string(edit.index + edit.count);
  if (edit.kind == EditKind::kItemChanged) line += " " + edit.item_property;
  return line;
}

// Walks the path one name at a time, taking the first child of each name, and returns null as soon
// as a step fails. An empty path finds the root only if the root has no name.
Object* FindObject(Object& root, const std::string& path) {
  if (path == root.name) return &root;
  std::string rest = path;
  if (!root.name.empty()) {
    // Below a named root each path begins with the root's name and a dot, which are cut off before
    // the children are searched.
    if (!path.starts_with(root.name + ".")) return nullptr;
    rest = path.substr(root.name.size() + 1);
  }
  Object* object = &root;
  std::size_t at = 0;
  for (;;) {
    const std::size_t dot = rest.find('.', at);
    // On the last name `dot` is npos, so the length is larger than what is left and substr stops
    // at the end. For "Panel1.Label1" the rounds take 0 to 6, then 7 to the end.
    const std::string name = rest.substr(at, dot - at);
    auto child = std::find_if(object->children.begin(), object->children.end(),
                              [&](const Object& c) { return c.name == name; });
    // An empty name comes from a doubled or trailing dot and would otherwise match a child that
    // has no name.
    if (name.empty() || child == object->children.end()) return nullptr;
    object = &*child;
    if (dot == std::string::npos) return object;
    at = dot + 1;
  }
}

// Returns false when the edit does not fit the tree: a missing object or property, an index out of
// range, a value of the wrong kind. Edits of whole objects and added or deleted properties return
// from within their case; edits inside a value go on to the end, where the kept source text is
// dropped.
bool ApplyEdit(FormTree& tree, const Edit& edit) {
  Object* object = FindObject(tree.root, edit.path);
  if (object == nullptr) return false;
  switch (edit.kind) {
    case EditKind::kComponentAdded: {
      // An index equal to the number of children is allowed and appends.
      if (edit.index < 0 || edit.index > static_cast<int>(object->children.size())) return false;
      object->children.insert(object->children.begin() + edit.index, edit.component);
      return true;
    }
    case EditKind::kComponentDeleted:
    case EditKind::kComponentMoved:
    case EditKind::kComponentReordered: {
      Object* parent = FindObject(tree.root, ParentPath(edit.path));
      // The path of an unnamed root is its own parent path, so a parent is found even for the
      // root, and the second test is what turns it away.
      if (parent == nullptr || object == &tree.root) return false;
      const bool moving = edit.kind != EditKind::kComponentDeleted;
      if (moving) {
        Object* target = FindObject(tree.root, edit.target);
        // A target inside the moved object would leave the tree together with it, and there would
        // be nowhere to insert.
        if (target == nullptr || Within(edit.target, edit.path)) return false;
        // The index counts positions after the object has been taken out, so its own parent offers
        // one fewer. With children A, B, C, moving A to index 2 gives B, C, A, and 3 is out of
        // range.
        const int size = static_cast<int>(target->children.size()) - (target == parent ? 1 : 0);
        if (edit.index < 0 || edit.index > size) return false;
      }
      Object moved = std::move(*object);
      // The object's distance from the start of the vector is its index. It is moved out first,
      // since erasing destroys or overwrites the element it was in.
      parent->children.erase(parent->children.begin() + (object - parent->children.data()));
      if (moving) {
        ForgetSources(moved);
        // The erase shifts later siblings down, so a target found before it may now be a different
        // object; it has to be looked up again by path.
        Object* target = FindObject(tree.root, edit.target);
        target->children.insert(target->children.begin() + edit.index, std::move(moved));
      }
      return true;
    }
    case EditKind::kComponentRenamed:
      if (object == &tree.root) return false;
      object->name = edit.target;
      // The heading kept from the source belongs to the old name, so it is cleared with the
      // rename.
      object->source_heading.clear();
      return true;
    case EditKind::kComponentRenamedAndEdited: {
      Property* property = FindProperty(object->properties, edit.property);
      // Everything is checked before the name is touched, so a refused edit leaves the object with
      // its old name.
      if (object == &tree.root || property == nullptr) return false;
      object->name = edit.target;
      object->source_heading.clear();
      property->value = edit.value;
      property->source.clear();
      return true;
    }
    case EditKind::kPropertyAdded: {
      auto& properties = object->properties;
      // Names are kept unique among the properties, because FindProperty would never reach a
      // second one.
      if (FindProperty(properties, edit.property) != nullptr) return false;
      std::size_t at = 0;
      if (!edit.after.empty()) {
        const Property* after = FindProperty(properties, edit.after);
        if (after == nullptr) return false;
        // An empty `after` leaves position 0, the front. Otherwise the new property goes right
        // behind the named one: if that is at index 2, the new one lands at 3.
        at = static_cast<std::size_t>(after - properties.data()) + 1;
      }
      Property added;
      added.name = edit.property;
      added.value = edit.value;
      properties.insert(properties.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
      return true;
    }
    default:
      break;
  }
  Property* property = FindProperty(object->properties, edit.property);
  if (property == nullptr) return false;
  Value& value = property->value;
  // A negative index becomes a huge unsigned number here, so the checks against the size in the
  // cases below refuse it as well.
  const auto index = static_cast<std::size_t>(edit.index);
  switch (edit.kind) {
    case EditKind::kPropertyDeleted:
      // Returns at once, since `property` no longer points at the edited property after the erase
      // and the steps after the switch would use it.
      object->properties.erase(object->properties.begin() + (property - object->properties.data()));
      return true;
    case EditKind::kPropertyChanged:
    case EditKind::kBinaryChanged:
      value = edit.value;
      break;
    case EditKind::kListLinesInserted:
    case EditKind::kListLinesDeleted: {
      // An index equal to the size passes, since lines may be inserted behind the last one.
      if (value.kind != Value::Kind::kList || index > value.elements().size()) return false;
      std::vector<Value> elements = std::move(value.mutable_elements());
      if (edit.kind == EditKind::kListLinesInserted) {
        elements.insert(elements.begin() + edit.index, edit.lines.begin(), edit.lines.end());
      } else {
        if (index + static_cast<std::size_t>(edit.count) > elements.size()) return false;
        elements.erase(elements.begin() + edit.index, elements.begin() + edit.index + edit.count);
      }
      value = ListValue(std::move(elements));
      break;
    }
    case EditKind::kItemAdded:
    case EditKind::kReferenceItemAdded:
    case EditKind::kItemDeleted:
    case EditKind::kItemChanged:
    case EditKind::kItemsSwapped: {
      if (value.kind != Value::Kind::kCollection || index > value.items().size()) return false;
      const std::size_t second = index + static_cast<std::size_t>(edit.count);
      // `count` is the distance from the first item to the second. Below 1 it would name the same
      // item or an earlier one, and the second item must lie inside the collection.
      if (edit.kind == EditKind::kItemsSwapped && (edit.count < 1 || second >= value.items().size())) {
        return false;
      }
      std::vector<CollectionItem> items = std::move(value.mutable_items());
      if (edit.kind == EditKind::kItemAdded || edit.kind == EditKind::kReferenceItemAdded) {
        items.insert(items.begin() + edit.index, edit.item);
      } else if (index == items.size()) {
        value.mutable_items() = std::move(items);
        return false;
      } else if (edit.kind == EditKind::kItemsSwapped) {
        std::swap(items[index], items[second]);
      } else if (edit.kind == EditKind::kItemDeleted) {
        items.erase(items.begin() + edit.index);
      } else {
        Property* changed = FindProperty(items[index].properties, edit.item_property);
        if (changed == nullptr) {
          // As above, the moved-out items go back so that the refused edit does not leave an empty
          // collection.
          value.mutable_items() = std::move(items);
          return false;
        }
        changed->value = edit.value;
      }
      value = CollectionValue(std::move(items));
      break;
    }
    default:
      return false;
  }
  // The value and its property no longer match the source text kept with them, so both forget it.
  ForgetSources(value);
  property->source.clear();
  return true;
}

// Two edits collide as soon as one place of the first overlaps one of the second. The order of the
// arguments does not matter.
bool EditsCollide(const Edit& a, const Edit& b) {
  const std::vector<Place> places = PlacesOf(b);
  for (const Place& p : PlacesOf(a)) {
    for (const Place& q : places) {
      if (Overlap(p, q)) return true;
    }
  }
  return false;
}

TreeEditor::TreeEditor(std::uint64_t seed, std::string tag) : random_(seed), tag_(std::move(tag)) {}

// The counter also numbers new values and moves on for proposals that are dropped, so names have
// gaps but do not repeat within an editor. The tag keeps two editors' names apart.
std::string TreeEditor::NewName() { return "Lintark" + tag_ + std::to_string(++made_); }

// Makes a value of the same sort as the old text, judged by its first characters, and different
// from it. Text that fits no sort, such as an identifier, is replaced by a quoted string.
Value TreeEditor::NewValueLike(const std::string& old_text) {
  const int n = ++made_;
  std::string text;
  if (old_text.starts_with("{")) {
    text = "{";
    // Counts hex digits, from 8 to 47, despite its name. Two digits make a byte, so an odd count
    // gets a closing 0: 11 digits become 12, or 6 bytes.
    const std::size_t bytes = 8 + Pick(40);
    for (std::size_t i = 0; i < bytes; ++i) text += "0123456789ABCDEF"[Pick(16)];
    text += bytes % 2 == 0 ? "}" : "0}";
  } else if (old_text == "True" || old_text == "False") {
    text = old_text == "True" ? "False" : "True";
  } else if (!old_text.empty() && (old_text[0] == '-' || (old_text[0] >= '0' && old_text[0] <= '9'))) {
    // The tag's hash gives the thousands and the counter the rest: a remainder of 417 and n = 5
    // make 417005. This keeps editors with different tags apart unless their remainders agree.
    text = std::to_string(static_cast<int>(std::hash<std::string>()(tag_) % 1000) * 1000 + n);
  } else if (old_text.starts_with("[")) {
    text = old_text == "[]" ? "[lintark" + tag_ + "]" : "[]";
  } else {
    text = "'lintark " + tag_ + " " + std::to_string(n) + "'";
  }
  Value value = ReadValue(text);
  // A value that reads back as the old text would make the edit change nothing, so a numbered
  // string takes its place.
  if (value.Text() == old_text) value = ReadValue("'lintark " + tag_ + " " + std::to_string(n) + "'");
  return value;
}

// Changes one given atom and applies the change at once; lists and collections are refused.
// `unlike` is the text the other side has written, which the new value must not repeat.
std::optional<Edit> TreeEditor::Change(FormTree& tree, const std::string& path,
                                       const std::string& property, const std::string& unlike) {
  Object* object = FindObject(tree.root, path);
  if (object == nullptr) return std::nullopt;
  Property* found = FindProperty(object->properties, property);
  if (found == nullptr || found->value.kind != Value::Kind::kAtom) return std::nullopt;
  Edit edit;
  edit.kind = found->value.Text().starts_with("{") ? EditKind::kBinaryChanged : EditKind::kPropertyChanged;
  edit.path = path;
  edit.property = property;
  edit.old_text = found->value.Text();
  edit.value = NewValueLike(edit.old_text);
  // Booleans and sets have few replacements, so both sides may arrive at the same one. If both
  // turn True into False, this side writes a numbered string instead, and the two changes still
  // differ.
  if (edit.value.Text() == unlike) edit.value = NewValueLike("''");
  edit.new_text = edit.value.Text();
  if (!ApplyEdit(tree, edit)) return std::nullopt;
  return edit;
}

// Draws an edit of the kind without changing the tree, so the pointers in `objects` stay good
// throughout. No edit means that the form has no place for it or that this pick did not suit; Draw
// then tries again.
std::optional<Edit> TreeEditor::Propose(FormTree& tree, EditKind kind) {
  std::vector<std::pair<std::string, Object*>> objects;
  AddressableObjects(tree.root, tree.root.name, objects);
  Edit edit;
  edit.kind = kind;
  // The properties of addressable objects that `accepts`, as (object, index).
  auto properties_where = [&](auto accepts) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t o = 0; o < objects.size(); ++o) {
      const auto& properties = objects[o].second->properties;
      for (std::size_t p = 0; p < properties.size(); ++p) {
        if (accepts(properties[p].value)) found.emplace_back(o, p);
      }
    }
    return found;
  };
  // Besides returning the property, it fills in the edit's path and property name.
  auto pick_property = [&](auto accepts) -> Property* {
    const auto found = properties_where(accepts);
    if (found.empty()) return nullptr;
    const auto [o, p] = found[Pick(found.size())];
    edit.path = objects[o].first;
    Property* property = &objects[o].second->properties[p];
    edit.property = property->name;
    return property;
  };
  auto non_root = [&]() -> std::pair<std::string, Object*> {
    if (objects.size() < 2) return {"", nullptr};
    // Entry 0 is the root, so the pick starts at 1; with two objects it always takes entry 1.
    return objects[1 + Pick(objects.size() - 1)];
  };
  std::set<std::string> texts;
  // Only these kinds take a name away from the form. Objects whose name a value uses are passed
  // over, as that value would be left naming nothing.
  if (kind == EditKind::kComponentDeleted || kind == EditKind::kComponentRenamed ||
      kind == EditKind::kComponentRenamedAndEdited) {
    CollectAtomTexts(tree.root, texts);
  }
  switch (kind) {
    case EditKind::kPropertyChanged:
    case EditKind::kBinaryChanged: {
      const bool binary = kind == EditKind::kBinaryChanged;
      Property* property = pick_property([&](const Value& v) {
        // The comparison with `binary` serves both kinds: binary atoms for kBinaryChanged, all
        // other atoms for kPropertyChanged.
        return v.kind == Value::Kind::kAtom && v.Text().starts_with("{") == binary;
      });
      if (property == nullptr) return std::nullopt;
      edit.old_text = property->value.Text();
      edit.value = NewValueLike(edit.old_text);
      edit.new_text = edit.value.Text();
      break;
    }
    case EditKind::kPropertyAdded: {
      const auto& [path, object] = objects[Pick(objects.size())];
      edit.path = path;
      edit.property = NewName();
      const std::size_t at = Pick(object->properties.size() + 1);
      // Positions run from 0 to the number of properties. Position 0 has nothing before it and
      // leaves `after` empty; position 2 comes after the property at index 1.
      edit.after = at == 0 ? std::string() : object->properties[at - 1].name.str();
      edit.value = NewValueLike("0");
      edit.new_text = edit.value.Text();
      break;
    }
    case EditKind::kPropertyDeleted: {
      Property* property = pick_property([](const Value&) { return true; });
      if (property == nullptr) return std::nullopt;
      edit.old_text = property->value.Text();
      break;
    }
    case EditKind::kComponentAdded: {
      const auto& [path, object] = objects[Pick(objects.size())];
      edit.path = path;
      edit.index = static_cast<int>(Pick(object->children.size() + 1));
      edit.component.name = NewName();
      edit.component.class_name = "TLintarkBox";
      for (const char* name : {"Left", "Top"}) {
        Property property;
        property.name = name;
        // Gives multiples of 8 from 8 to 320.
        property.value = ReadValue(std::to_string(8 * (1 + Pick(40))));
        edit.component.properties.push_back(std::move(property));
      }
      break;
    }
    case EditKind::kComponentDeleted:
    case EditKind::kComponentRenamed: {
      const auto [path, object] = non_root();
      if (object == nullptr) return std::nullopt;
      // A deletion takes the descendants' names away too, so the whole subtree is checked. A
      // rename leaves them as they are, so only the object's own name counts.
      if (kind == EditKind::kComponentDeleted ? IsNamed(*object, texts) : texts.contains(object->name)) {
        return std::nullopt;
      }
      edit.path = path;
      if (kind == EditKind::kComponentRenamed) edit.target = NewName();
      break;
    }
    case EditKind::kComponentReordered: {
      const auto [path, object] = non_root();
      if (object == nullptr) return std::nullopt;
      const Object* parent = FindObject(tree.root, ParentPath(path));
      if (parent == nullptr || parent->children.size() < 2) return std::nullopt;
      const auto at = static_cast<std::size_t>(object - parent->children.data());
      edit.path = path;
      edit.target = ParentPath(path);
      edit.index = static_cast<int>(Pick(parent->children.size() - 1));
      // Steps over the object's present position, which would change nothing. With four siblings
      // and the object at 1, the draws 0, 1, 2 become 0, 2, 3.
      if (static_cast<std::size_t>(edit.index) >= at) ++edit.index;
      break;
    }
    case EditKind::kComponentRenamedAndEdited: {
      // Enough of it stays for the rename to be sure: all its children and all its
      // properties but one, of three or more in all.
      const auto [path, object] = non_root();
      if (object == nullptr || texts.contains(object->name) ||
          object->properties.size() + object->children.size() < 3) {
        return std::nullopt;
      }
      std::vector<const Property*> atoms;
      for (const Property& property : object->properties) {
        if (IsPlainAtom(property.value)) atoms.push_back(&property);
      }
      if (atoms.empty()) return std::nullopt;
      const Property& changed = *atoms[Pick(atoms.size())];
      edit.path = path;
      edit.target = NewName();
      edit.property = changed.name;
      edit.old_text = changed.value.Text();
      edit.value = NewValueLike(edit.old_text);
      edit.new_text = edit.value.Text();
      break;
    }
    case EditKind::kReferenceItemAdded: {
      const auto [named_path, named] = non_root();
      if (named == nullptr || named->name.empty()) return std::nullopt;
      Property* property = pick_property([](const Value& v) { return v.kind == Value::Kind::kCollection; });
      if (property == nullptr) return std::nullopt;
      auto& items = property->value.items();
      edit.index = static_cast<int>(Pick(items.size() + 1));
      // Keeping the named component's path as the target lets EditsCollide hold off edits that
      // would take the component away.
      edit.target = named_path;
      Property reference;
      reference.name = NewName();
      reference.value = ReadValue(named->name);
      edit.item.properties.push_back(std::move(reference));
      break;
    }
    case EditKind::kComponentMoved: {
      const auto [path, moved] = non_root();
      Object* object = moved;
      if (object == nullptr) return std::nullopt;
      const auto& [target_path, target] = objects[Pick(objects.size())];
      // An object cannot go into itself or anything below it; ApplyEdit would refuse this too.
      if (Within(target_path, path)) return std::nullopt;
      const bool same_parent = target_path == ParentPath(path);
      const auto& siblings = target->children;
      // A child of the same name in the new parent would make the moved object's path ambiguous,
      // and later edits could reach the wrong one.
      if (!same_parent && std::any_of(siblings.begin(), siblings.end(), [&](const Object& child) {
            return child.name == object->name;
          })) {
        return std::nullopt;
      }
      const std::size_t size = target->children.size() - (same_parent ? 1 : 0);
      edit.path = path;
      edit.target = target_path;
      edit.index = static_cast<int>(Pick(size + 1));
      if (same_parent) {
        const Object* parent = FindObject(tree.root, target_path);
        // Within the same parent, inserting at the old index puts the object back where it was, so
        // this is no edit.
        if (object - parent->children.data() == edit.index) return std::nullopt;
      }
      break;
    }
    case EditKind::kListLinesInserted:
    case EditKind::kListLinesDeleted: {
      const bool inserting = kind == EditKind::kListLinesInserted;
      Property* property = pick_property(
          [&](const Value& v) { return IsLineList(v) && (inserting || !v.elements().empty()); });
      if (property == nullptr) return std::nullopt;
      const std::size_t size = property->value.elements().size();
      if (inserting) {
        edit.index = static_cast<int>(Pick(size + 1));
        const std::size_t lines = 1 + Pick(2);
        for (std::size_t i = 0; i < lines; ++i) {
          edit.lines.push_back(ReadListElement("'lintark " + tag_ + " line " + std::to_string(++made_) + "'"));
        }
      } else {
        edit.index = static_cast<int>(Pick(size));
        // Takes one or two lines but stays inside the list: of 5 lines, index 3 allows two and
        // index 4 only one.
        edit.count = static_cast<int>(1 + Pick(std::min<std::size_t>(2, size - edit.index)));
      }
      break;
    }
    case EditKind::kItemsSwapped: {
      // Two items of different content, so that the swap changes the collection.
      Property* property = pick_property([&](const Value& v) {
        return v.kind == Value::Kind::kCollection && v.items().size() >= 2;
      });
      if (property == nullptr) return std::nullopt;
      const auto& items = property->value.items();
      edit.index = static_cast<int>(Pick(items.size() - 1));
      // The second item lies 1 to 3 places further on, within the collection. With 4 items and
      // index 1 the distance is 1 or 2, so it is item 2 or 3.
      edit.count = static_cast<int>(1 + Pick(std::min<std::size_t>(3, items.size() - 1 - edit.index)));
      const CollectionItem& first = items[static_cast<std::size_t>(edit.index)];
      const CollectionItem& second = items[static_cast<std::size_t>(edit.index + edit.count)];
      if (first.order == second.order && first.properties.size() == second.properties.size() &&
          std::equal(first.properties.begin(), first.properties.end(), second.properties.begin(),
                     [](const Property& a, const Property& b) {
                       return a.name == b.name && SameValue(a.value, b.value);
                     })) {
        return std::nullopt;
      }
      break;
    }
    case EditKind::kItemAdded:
    case EditKind::kItemDeleted:
    case EditKind::kItemChanged: {
      Property* property = pick_property([&](const Value& v) {
        return v.kind == Value::Kind::kCollection && (kind == EditKind::kItemAdded || !v.items().empty());
      });
      if (property == nullptr) return std::nullopt;
      auto& items = property->value.items();
      if (kind == EditKind::kItemAdded) {
        edit.index = static_cast<int>(Pick(items.size() + 1));
        // Copies an existing item, so the new one looks like its neighbours. In an empty
        // collection the item consists of the marker alone.
        if (!items.empty()) edit.item = items[Pick(items.size())];
        ForgetSources(edit.item.properties);
        edit.item.source.clear();
        Property marker;
        marker.name = NewName();
        marker.value = NewValueLike("0");
        // The marker's fresh name makes the item differ from the one it was copied from.
        edit.item.properties.push_back(std::move(marker));
        break;
      }
      edit.index = static_cast<int>(Pick(items.size()));
      if (kind == EditKind::kItemChanged) {
        auto& item_properties = items[static_cast<std::size_t>(edit.index)].properties;
        std::vector<std::size_t> atoms;
        for (std::size_t i = 0; i < item_properties.size(); ++i) {
          if (IsPlainAtom(item_properties[i].value)) atoms.push_back(i);
        }
        if (atoms.empty()) return std::nullopt;
        const Property& changed = item_properties[atoms[Pick(atoms.size())]];
        edit.item_property = changed.name;
        edit.old_text = changed.value.Text();
        edit.value = NewValueLike(edit.old_text);
        edit.new_text = edit.value.Text();
      }
      break;
    }
  }
  return edit;
}

// The edit it returns has already been applied to `tree`. Collisions are checked before that, so a
// rejected proposal leaves no trace in the tree.
std::optional<Edit> TreeEditor::Draw(FormTree& tree, EditKind kind, const std::vector<Edit>& avoid) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::optional<Edit> edit = Propose(tree, kind);
    if (!edit) continue;
    const bool collides = std::any_of(avoid.begin(), avoid.end(),
                                      [&](const Edit& other) { return EditsCollide(*edit, other); });
    if (collides || !ApplyEdit(tree, *edit)) continue;
    return edit;
  }
  return std::nullopt;
}

// Draws edits that collide neither with `avoid` nor with one another. With no kinds given it picks
// from all of them. The script may come out shorter than `count`: for 3 edits it makes at most 12
// draws.
std::vector<Edit> TreeEditor::DrawScript(FormTree& tree, int count, const std::vector<Edit>& avoid,
                                         const std::vector<EditKind>& kinds) {
  std::vector<Edit> taken = avoid;
  std::vector<Edit> script;
  for (int attempt = 0; attempt < 4 * count && static_cast<int>(script.size()) < count; ++attempt) {
    const EditKind kind = kinds.empty() ? kEveryEditKind[Pick(std::size(kEveryEditKind))]
                                        : kinds[Pick(kinds.size())];
    if (std::optional<Edit> edit = Draw(tree, kind, taken)) {
      taken.push_back(*edit);
      script.push_back(std::move(*edit));
    }
  }
  return script;
}

namespace {

// Replays a script; every edit of it must find its place.
bool Replay(FormTree& tree, const std::vector<Edit>& edits) {
  return std::all_of(edits.begin(), edits.end(), [&](const Edit& edit) { return ApplyEdit(tree, edit); });
}

}  // namespace

// Theirs avoids all that ours did, so both scripts can be applied to one tree; `both` holds ours
// followed by theirs. If that replay fails, `both` becomes an empty tree, which the caller can
// tell from a result.
ScriptPair DrawIndependentScripts(const FormTree& base, int count, std::uint64_t seed,
                                  const std::vector<EditKind>& kinds) {
  ScriptPair pair{base, base, base, {}, {}, {}, {}};
  TreeEditor ours(seed, "Ours");
  // The product wraps around at 64 bits. The multiplier is odd, so the result never equals `seed`,
  // and the two editors start from different seeds.
  TreeEditor theirs(seed * 0x9E3779B97F4A7C15u + 1, "Theirs");
  pair.ours_edits = ours.DrawScript(pair.ours, count, {}, kinds);
  pair.theirs_edits = theirs.DrawScript(pair.theirs, count, pair.ours_edits, kinds);
  const bool replayed = Replay(pair.both, pair.ours_edits) && Replay(pair.both, pair.theirs_edits);
  if (!replayed) pair.both = FormTree();
  return pair;
}

namespace {

// The collisions DrawCollidingScripts draws, in turn.
enum class Collision {
  // Each side gives the same property a different value.
  kChangedTwice,
  kChangedAndDeleted,
  kBinaryChangedTwice,
  // Ours deletes a component and theirs changes a property of that component.
  kDeletedAndChangedBelow,
  kDeletedAndReordered,
  // Both sides add a component of the same name at the same place, theirs with one property more.
  kAddedTwiceUnlike,
  kMovedIntoEachOther,
  // Ours deletes a component and theirs adds a collection item that names it.
  kDeletedAndNamedByAnItem,
};
// Has to equal the number of Collision's values: a remainder by it is cast to Collision, so a
// smaller number would leave the last ones undrawn and a larger one would give values without a
// case.
constexpr int kCollisions = 8;

// Two siblings, neither named in the other's children, each moved into the other on one side.
std::optional<std::pair<Edit, Edit>> CrossedMoves(FormTree& ours, FormTree& theirs, std::mt19937_64& random) {
  std::vector<std::pair<std::string, Object*>> objects;
  AddressableObjects(ours.root, ours.root.name, objects);
  // The root and two objects below it are the least that can hold such a pair.
  if (objects.size() < 3) return std::nullopt;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const auto& [path, object] = objects[1 + random() % (objects.size() - 1)];
    const Object* parent = FindObject(ours.root, ParentPath(path));
    if (parent == nullptr || parent->children.size() < 2) continue;
    const Object& other = parent->children[random() % parent->children.size()];
    if (&other == object || other.name.empty()) continue;
    const std::string other_path = Join(ParentPath(path), other.name);
    // An earlier sibling of the same name would be found in place of this one, so the path must
    // lead back to this very object.
    if (FindObject(ours.root, other_path) != &other) continue;
    auto holds = [](const Object& in, const std::string& name) {
      return std::any_of(in.children.begin(), in.children.end(),
                         [&](const Object& child) { return child.name == name; });
    };
    if (holds(other, object->name) || holds(*object, other.name)) continue;
    Edit into_other;
    into_other.kind = EditKind::kComponentMoved;
    into_other.path = path;
    into_other.target = other_path;
    Edit into_object = into_other;
    into_object.path = other_path;
    into_object.target = path;
    if (!ApplyEdit(ours, into_other)) continue;
    // By now ours has been changed and the pointers in `objects` may be stale, so another round is
    // not possible. The caller starts each attempt from fresh copies.
    if (!ApplyEdit(theirs, into_object)) return std::nullopt;
    return std::pair{into_other, into_object};
  }
  return std::nullopt;
}

// An item, added to a collection outside the object at `path`, that names the object.
std::optional<Edit> ItemNaming(FormTree& tree, const std::string& path, const std::string& tag) {
  std::vector<std::pair<std::string, Object*>> objects;
  AddressableObjects(tree.root, tree.root.name, objects);
  const Object* named = FindObject(tree.root, path);
  if (named == nullptr) return std::nullopt;
  for (const auto& [object_path, object] : objects) {
    if (Within(object_path, path)) continue;
    for (const Property& property : object->properties) {
      if (property.value.kind != Value::Kind::kCollection) continue;
      Edit edit;
      edit.kind = EditKind::kReferenceItemAdded;
      edit.path = object_path;
      edit.property = property.name;
      edit.target = path;
      edit.index = static_cast<int>(property.value.items().size());
      Property reference;
      reference.name = "Lintark" + tag + "Reference";
      reference.value = ReadValue(named->name);
      edit.item.properties.push_back(std::move(reference));
      // Returns whether or not the edit applied, since ApplyEdit may have changed the very
      // collection the loops are looking at.
      if (ApplyEdit(tree, edit)) return edit;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

// The first edit of each script makes the clash, and the rest collide with nothing on either side.
// Gives nothing if no attempt finds a clash. `both` is not filled here.
std::optional<ScriptPair> DrawCollidingScripts(const FormTree& base, int count, std::uint64_t seed) {
  ScriptPair pair{base, base, FormTree(), {}, {}, {}, {}};
  TreeEditor ours(seed, "Ours");
  TreeEditor theirs(seed * 0x9E3779B97F4A7C15u + 1, "Theirs");
  std::mt19937_64 random(seed);
  // The kind turns with the seed and the form, so that few seeds on many forms draw all.
  const std::size_t first_kind = seed + std::hash<std::string>()(base.root.name);
  for (int attempt = 0; attempt < kAttempts && pair.theirs_edits.empty(); ++attempt) {
    // A failed attempt may have left one side edited, so both start again from the base.
    pair.ours = base;
    pair.theirs = base;
    // The attempts take the kinds in turn: if the first is 6, then 7, 0, 1 and so on follow. The
    // 24 attempts go round all eight three times.
    const auto collision_kind = static_cast<Collision>((first_kind + static_cast<std::size_t>(attempt)) % kCollisions);
    std::optional<Edit> first, collision;
    switch (collision_kind) {
      case Collision::kChangedTwice:
      case Collision::kChangedAndDeleted:
      case Collision::kBinaryChangedTwice: {
        const EditKind kind = collision_kind == Collision::kChangedTwice       ? EditKind::kPropertyChanged
                              : collision_kind == Collision::kChangedAndDeleted ? EditKind::kPropertyDeleted
                                                                                : EditKind::kBinaryChanged;
        first = ours.Draw(pair.ours, kind);
        // Theirs still equals the base, so the path and property ours used are found there too.
        // Change refuses a list or collection, and a deletion of such a property ends this
        // attempt.
        if (first) collision = theirs.Change(pair.theirs, first->path, first->property, first->new_text);
        if (collision) pair.conflict_property = collision->property;
        break;
      }
      case Collision::kDeletedAndChangedBelow: {
        first = ours.Draw(pair.ours, EditKind::kComponentDeleted);
        if (!first) break;
        // Never null here: the path was found in a copy of the base, and theirs is still one.
        Object* object = FindObject(pair.theirs.root, first->path);
        for (const Property& property : object->properties) {
          if (IsPlainAtom(property.value)) {
            collision = theirs.Change(pair.theirs, first->path, property.name.str());
            break;
          }
        }
        if (collision) pair.conflict_property = collision->property;
        break;
      }
      case Collision::kDeletedAndReordered: {
        first = ours.Draw(pair.ours, EditKind::kComponentDeleted);
        if (!first) break;
        const Object* parent = FindObject(pair.theirs.root, ParentPath(first->path));
        if (parent == nullptr || parent->children.size() < 2) break;
        Edit reorder;
        reorder.kind = EditKind::kComponentReordered;
        reorder.path = first->path;
        reorder.target = ParentPath(first->path);
        const auto at = static_cast<int>(FindObject(pair.theirs.root, first->path) - parent->children.data());
        // Sends the object to the far end of its siblings: of three, the first goes to index 2 and
        // the others to 0. With two or more siblings this is always a new position.
        reorder.index = at == 0 ? static_cast<int>(parent->children.size()) - 1 : 0;
        if (ApplyEdit(pair.theirs, reorder)) collision = reorder;
        break;
      }
      case Collision::kAddedTwiceUnlike: {
        first = ours.Draw(pair.ours, EditKind::kComponentAdded);
        if (!first) break;
        Edit unlike = *first;
        Property tag;
        tag.name = "Tag";
        tag.value = ReadValue("77");
        unlike.component.properties.push_back(std::move(tag));
        if (ApplyEdit(pair.theirs, unlike)) collision = unlike;
        if (collision) pair.conflict_path = Join(first->path, first->component.name);
        break;
      }
      case Collision::kMovedIntoEachOther:
        if (auto moves = CrossedMoves(pair.ours, pair.theirs, random)) {
          first = moves->first;
          collision = moves->second;
          // Ours' arrangement has the one ours moved the other into on top.
          pair.conflict_path = first->target;
        }
        break;
      case Collision::kDeletedAndNamedByAnItem:
        first = ours.Draw(pair.ours, EditKind::kComponentDeleted);
        // If a later sibling has the same name, the path still finds an object after the deletion
        // and the item would name something that exists. Such a draw is dropped.
        if (first && !FindObject(pair.ours.root, first->path)) {
          collision = ItemNaming(pair.theirs, first->path, "Theirs");
        }
        if (collision) {
          // Here the clash is reported at the collection that got the item, not at the deleted
          // component.
          pair.conflict_path = collision->path;
          pair.conflict_property = collision->property;
        }
        break;
    }
    if (!first || !collision) {
      // Cleared so that the next attempt does not inherit them; an empty path is also what selects
      // the default below.
      pair.conflict_path.clear();
      pair.conflict_property.clear();
      continue;
    }
    // Cases that set no path of their own report the clash at the object of ours' first edit.
    if (pair.conflict_path.empty()) pair.conflict_path = first->path;
    pair.ours_edits = {*first};
    // Filling theirs' script is also what ends the loop.
    pair.theirs_edits = {*collision};
  }
  if (pair.theirs_edits.empty()) return std::nullopt;
  const std::vector<Edit> taken = {pair.ours_edits[0], pair.theirs_edits[0]};
  // Ours avoids both clashing edits, and theirs below avoids the whole of ours as well as its own
  // first edit, so the planned clash stays the only one. With a count of 1 nothing is added.
  for (Edit& edit : ours.DrawScript(pair.ours, count - 1, taken)) pair.ours_edits.push_back(std::move(edit));
  std::vector<Edit> avoid = pair.ours_edits;
  avoid.push_back(pair.theirs_edits[0]);
  for (Edit& edit : theirs.DrawScript(pair.theirs, count - 1, avoid)) pair.theirs_edits.push_back(std::move(edit));
  return pair;
}

}  // namespace lintark
