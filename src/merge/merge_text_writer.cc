/*
 * Walks the merged tree depth first and appends to one string: an object's heading, its
 * properties, its children one level deeper, then its end. The text of a single node comes from
 * the tree writer's functions, to which this code adds the order and the conflict markers. A
 * conflict ends the walk at its place, as its alternatives are complete nodes that are written
 * whole.
 */
#include "merge/merge_text_writer.h"

#include <string_view>
#include <utility>

#include "formtree/tree_writer.h"

namespace lintark {
namespace {

class MergeTextWriter {
 public:
  MergeTextWriter(const ConflictMarkers& markers, std::string line_end)
      : markers_(markers), line_end_(std::move(line_end)) {}

  // Moves the text out, so it has to come after the last write.
  std::string Take() { return std::move(text_); }

  void WriteChild(const MergedChild& child, int depth) {
    // With a conflict, `child.object` holds nothing of use and is skipped; the alternatives are
    // written at the depth the merged object would have had.
    if (child.conflict) {
      WriteConflict(*child.conflict,
                    [&](const Object& object) { text_ += ObjectText(object, depth, line_end_); });
      return;
    }
    const MergedObject& object = child.object;
    text_ += ObjectHeadingText(object.heading, depth, line_end_);
    for (const MergedProperty& property : object.properties) {
      if (property.conflict) {
        WriteConflict(*property.conflict, [&](const Property& alternative) {
          text_ += PropertyText(alternative, depth, line_end_);
        });
      } else {
        text_ += PropertyText(property.property, depth, line_end_);
      }
    }
    for (const MergedChild& grandchild : object.children) WriteChild(grandchild, depth + 1);
    text_ += ObjectEndText(object.heading, depth, line_end_);
  }

 private:
  // Serves properties and objects alike through `write`. An empty side writes nothing, so an
  // object deleted in theirs shows as the '=' marker followed at once by the '>' marker.
  template <typename Node, typename WriteNode>
  void WriteConflict(const Alternatives<Node>& alternatives, const WriteNode& write) {
    WriteMarker('<', markers_.ours);
    for (const Node& node : alternatives.ours) write(node);
    WriteMarker('|', markers_.base);
    for (const Node& node : alternatives.base) write(node);
    WriteMarker('=', "");
    for (const Node& node : alternatives.theirs) write(node);
    WriteMarker('>', markers_.theirs);
  }

  // A marker stands on a line of its own, also after source lines that did not end one (the
  // last line of a form, or a value with more on its line).
  void WriteMarker(char mark, const std::string& label) {
    if (!text_.empty() && text_.back() != '\n') text_.append(line_end_);
    text_.append(static_cast<std::size_t>(markers_.size), mark);
    if (!label.empty()) text_.append(" ").append(label);
    text_.append(line_end_);
  }

  const ConflictMarkers& markers_;
  std::string line_end_;
  std::string text_;
};

}  // namespace

std::string MergedFormText(const MergedForm& merged, const ConflictMarkers& markers) {
  MergeTextWriter writer(markers, merged.line_end);
  writer.WriteChild(merged.root, 0);
  return writer.Take();
}

}  // namespace lintark
