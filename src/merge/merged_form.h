// The result of a three-way merge of form trees: a form tree in which a property, or a whole
// object, may be a conflict that holds what ours, the base and theirs have in its place. A
// merge without conflicts becomes an ordinary FormTree again.
#ifndef LINTARK_MERGE_MERGED_FORM_H_
#define LINTARK_MERGE_MERGED_FORM_H_

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formtree/form_tree.h"

namespace lintark {

/// One conflict as the user is told of it: the place ("Form1.Panel1.OKBtn.Caption") and what
/// happened there ("changed on both sides").
struct MergeConflict {
  std::string place;
  std::string description;
};

/// What the three versions hold in the place of one conflict; an empty side holds nothing
/// there (a deletion, or no such node before it was added).
template <typename Node>
struct Alternatives {
  MergeConflict reason;
  std::vector<Node> ours;
  std::vector<Node> base;
  std::vector<Node> theirs;
};

/// An optional value held on the heap, copied as std::optional copies: the size of a pointer
/// where it is empty, as the conflict of nearly every place of a merge is.
template <typename T>
class OptionalBox {
 public:
  OptionalBox() = default;
  OptionalBox(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: as optional
  OptionalBox(const OptionalBox& other)
      : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  OptionalBox(OptionalBox&&) noexcept = default;
  OptionalBox& operator=(const OptionalBox& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  OptionalBox& operator=(OptionalBox&&) noexcept = default;
  ~OptionalBox() = default;

  explicit operator bool() const { return value_ != nullptr; }
  bool has_value() const { return value_ != nullptr; }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_.get(); }
  void reset() { value_.reset(); }

 private:
  std::unique_ptr<T> value_;
};

/// A property of the merged form, or a conflict in its place.
struct MergedProperty {
  Property property;  // when there is no conflict
  OptionalBox<Alternatives<Property>> conflict;
};

struct MergedChild;

/// An object of the merged form: its heading (the Object's properties and children stay
/// empty), its properties and its children.
struct MergedObject {
  Object heading;
  std::vector<MergedProperty> properties;
  std::vector<MergedChild> children;
};

/// An object of the merged form, or a conflict in its place.
struct MergedChild {
  MergedObject object;  // when there is no conflict
  OptionalBox<Alternatives<Object>> conflict;
};

/// The whole merged form, with the storage kind and resource header it is to be written with.
struct MergedForm {
  StorageKind storage = StorageKind::kBinary;
  std::string resource_header;
  std::string line_end = "\r\n";
  /// What follows the root's end in the side the storage kind is taken from.
  std::string trailing;
  MergedChild root;
  /// Every conflict, in the order of the form.
  std::vector<MergeConflict> conflicts;
  /// The buffers of the versions, which the merged nodes view (FormTree::buffers).
  std::vector<std::shared_ptr<const std::string>> buffers;
};

/// The conflicts of a merged object and all below it, in the order of the form.
void CollectConflicts(const MergedChild& child, std::vector<MergeConflict>& conflicts);

/// The merged form as a form tree; only for a merge without conflicts (a conflict's place is
/// left out). The second form takes the nodes over instead of copying them.
FormTree MergedFormTree(const MergedForm& merged);
FormTree MergedFormTree(MergedForm&& merged);

/// The object of a merged object without conflicts (those are left out).
Object MergedObjectTree(const MergedObject& merged);

}  // namespace lintark

#endif  // LINTARK_MERGE_MERGED_FORM_H_
