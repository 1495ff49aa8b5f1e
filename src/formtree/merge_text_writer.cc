/*
 * Writes a merged form tree as the lines of a text form, in one depth-first pass that appends to a
 * single string: heading, properties, children, then the end line. Where the merge left
 * alternatives, their three sides go out between marker lines. A node that still has its source
 * lines is written from them, with line ends adapted to the result; any other is written anew from
 * its fields, indented by its depth.
 */
#include "formtree/merge_text_writer.h"

#include <string_view>
#include <utility>
#include <vector>

namespace lintark {
namespace {

constexpr std::string_view kStoredLineEnd = "\r\n";

class MergeTextWriter {
 public:
  MergeTextWriter(const ConflictMarkers& markers, std::string line_end)
      : markers_(markers), line_end_(std::move(line_end)) {}

  std::string Take() { return std::move(text_); }

  // Merged objects recurse here, since a conflict may sit at any level below them; the
  // alternatives of a conflict are plain objects and go through WriteObject at the same depth.
  void WriteChild(const MergedChild& child, int depth) {
    if (child.conflict) {
      WriteConflict(*child.conflict, [&](const Object& object) { WriteObject(object, depth); });
      return;
    }
    const MergedObject& object = child.object;
    WriteHeading(object.heading, depth);
    for (const MergedProperty& property : object.properties) {
      if (property.conflict) {
        WriteConflict(*property.conflict,
                      [&](const Property& alternative) { WriteProperty(alternative, depth); });
      } else {
        WriteProperty(property.property, depth);
      }
    }
    for (const MergedChild& grandchild : object.children) WriteChild(grandchild, depth + 1);
    WriteEnd(object.heading, depth);
  }

 private:
  // A side without nodes still gets its marker line, so a child missing from theirs leaves the '='
  // line directly above the '>' line.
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

  void WriteMarker(char mark, const std::string& label) {
    text_.append(static_cast<std::size_t>(markers_.size), mark);
    if (!label.empty()) text_.append(" ").append(label);
    text_.append(line_end_);
  }

  void WriteObject(const Object& object, int depth) {
    WriteHeading(object, depth);
    for (const Property& property : object.properties) WriteProperty(property, depth);
    for (const Object& child : object.children) WriteObject(child, depth + 1);
    WriteEnd(object, depth);
  }

  // Without a source line, a child at depth 1 comes out as "  object Panel1: TPanel [2]"; an
  // unnamed one lacks the "Panel1: " part.
  void WriteHeading(const Object& object, int depth) {
    if (!object.source_heading.empty()) return AppendStored(object.source_heading);
    Indent(depth);
    switch (object.heading) {
      case HeadingKind::kInherited:
        text_.append("inherited ");
        break;
      case HeadingKind::kInline:
        text_.append("inline ");
        break;
      case HeadingKind::kObject:
        text_.append("object ");
        break;
    }
    if (!object.name.empty()) text_.append(object.name).append(": ");
    text_.append(object.class_name);
    if (object.child_position) {
      text_.append(" [").append(std::to_string(*object.child_position)).append("]");
    }
    text_.append(line_end_);
  }

  void WriteEnd(const Object& object, int depth) {
    if (!object.source_end.empty()) return AppendStored(object.source_end);
    Indent(depth);
    text_.append("end").append(line_end_);
  }

  // A new property's name stands at 2 * (depth + 1) spaces, but the value's later lines already
  // hold the root's indent and get just 2 * depth more: at depth 2, 6 spaces before the name and 4
  // added to later lines.
  void WriteProperty(const Property& property, int depth) {
    if (!property.source.empty()) return AppendStored(property.source);
    Indent(depth + 1);
    text_.append(property.name).append(" = ");
    // The value's later lines are indented for a property of the root object.
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::string_view value = property.value.text;
    for (std::size_t end; (end = value.find(kStoredLineEnd)) != std::string_view::npos;) {
      text_.append(value.substr(0, end)).append(line_end_).append(indent);
      value.remove_prefix(end + kStoredLineEnd.size());
    }
    text_.append(value).append(line_end_);
  }

  // A text form's own lines, in the line end of the result.
  void AppendStored(std::string_view lines) {
    // Gives a lone LF its CR and leaves a CR LF as it is: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (line_end_ == kStoredLineEnd) {
      for (std::size_t at = 0; at < lines.size(); ++at) {
        if (lines[at] == '\n' && (at == 0 || lines[at - 1] != '\r')) {
          text_.append(kStoredLineEnd);
        } else {
          text_.push_back(lines[at]);
        }
      }
      return;
    }
    // Drops a CR only where an LF follows it: "a\r\n" becomes "a\n", while a lone CR is kept.
    for (std::size_t at = 0; at < lines.size(); ++at) {
      if (!(lines[at] == '\r' && at + 1 < lines.size() && lines[at + 1] == '\n')) {
        text_.push_back(lines[at]);
      }
    }
  }

  void Indent(int depth) { text_.append(static_cast<std::size_t>(2 * depth), ' '); }

  // Held by reference, so the markers must outlive the writer.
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
