/*
 * Turns a form tree back into a binary or a text form file. Binary output walks the objects depth
 * first and copies the value bytes as they stand, encoding a heading anew only where the stored
 * one no longer matches the object's fields. Text output takes each node's kept source, or builds
 * the lines from its fields. A property whose value changes while its source stays therefore
 * changes in the binary form but not in the text.
 */
#include "formtree/tree_writer.h"

#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_reader.h"
#include "formconv/binary_writer.h"
#include "formconv/form_file.h"
#include "formconv/text_writer.h"
#include "formtree/heading_flags.h"
#include "number/number_text.h"

namespace lintark {
namespace {

constexpr std::string_view kValueLineEnd = "\r\n";

// Takes at most what a signed 32-bit count holds; an output that accepts fewer bytes than given
// raises.
void Put(TStream& output, std::string_view bytes) {
  if (output.Write(bytes.data(), static_cast<std::int32_t>(bytes.size())) !=
      static_cast<std::int32_t>(bytes.size())) {
    Raise<EWriteError>(kStreamWriteError);
  }
}

// Large writes go in pieces that a 32-bit count holds.
void PutAll(TStream& output, std::string_view bytes) {
  // 3 GiB go out as three writes of 1 GiB each; no bytes make no write at all.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) Put(output, bytes.substr(at, kPiece));
}

void AppendIndent(std::string& out, int depth) { out.append(2 * static_cast<std::size_t>(depth), ' '); }

// Whether the stored heading bytes of `object` still read as its heading.
bool StoredHeadingHolds(const Object& object) {
  if (object.binary_heading.empty()) return false;
  TMemoryStream stream(object.binary_heading);
  TReader reader(stream, kFilerBufferSize);
  std::uint8_t flags = 0;
  std::int32_t child_position = 0;
  reader.ReadObjectPrefix(flags, child_position);
  const std::optional<std::int32_t> position =
      (flags & ChildPositionFlag) != 0 ? std::optional<std::int32_t>(child_position) : std::nullopt;
  // The operands run from left to right, and each ReadShortText moves the reader on: the class
  // name is stored before the name.
  return HeadingOfFlags(flags) == object.heading && position == object.child_position &&
         reader.ReadShortText() == object.class_name && reader.ReadShortText() == object.name;
}

// `writer` and `binary` must share one output, as raw bytes and encoded parts alternate in it. An
// object is its heading, its properties, an end tag, its children and a second end tag; both tags
// are written even when there is nothing before them.
void EncodeObject(const Object& object, TWriter& writer, BinaryFormWriter& binary) {
  if (StoredHeadingHolds(object)) {
    writer.AppendBytes(object.binary_heading.data(),
                       static_cast<std::int32_t>(object.binary_heading.size()));
  } else {
    binary.WriteObjectStart(FlagsOfHeading(object.heading), object.child_position,
                            object.class_name, object.name);
  }
  for (const Property& property : object.properties) {
    binary.WriteShortText(property.name);
    writer.AppendBytes(property.value.binary.data(),
                       static_cast<std::int32_t>(property.value.binary.size()));
  }
  binary.WriteTag(tagEndOfList);
  for (const Object& child : object.children) EncodeObject(child, writer, binary);
  binary.WriteTag(tagEndOfList);
}

void AppendObjectText(std::string& out, const Object& object, int depth,
                      std::string_view line_end) {
  out += ObjectHeadingText(object, depth, line_end);
  for (const Property& property : object.properties) {
    out += PropertyText(property, depth, line_end);
  }
  for (const Object& child : object.children) AppendObjectText(out, child, depth + 1, line_end);
  out += ObjectEndText(object, depth, line_end);
}

void WriteBinaryFile(const FormTree& tree, TStream& output) {
  const std::string form_stream = FormStreamOfTree(tree.root);
  // The size field is the last four bytes of the header, so a shorter header has no room for it
  // and a new one is written.
  if (tree.resource_header.size() < 4) {
    WriteBinaryFormFile(form_stream, output);
  } else {
    std::string header = tree.resource_header;
    // The stream may have changed length since it was read. In a header of 30 bytes, bytes 26 to
    // 29 are replaced, in a copy because the tree is const.
    EncodeFixed32(header.data() + header.size() - 4, static_cast<std::uint32_t>(form_stream.size()));
    PutAll(output, header);
    PutAll(output, form_stream);
  }
  if (tree.storage == StorageKind::kBinary) PutAll(output, tree.trailing);
}

}  // namespace

std::string FormStreamOfTree(const Object& root) {
  TMemoryStream stream;
  TWriter writer(stream, kFilerBufferSize);
  BinaryFormWriter binary(writer);
  binary.WriteSignature();
  EncodeObject(root, writer, binary);
  // Without the flush, bytes still in the writer's buffer would be missing from the result.
  writer.FlushOutput();
  return stream.Data();
}

// A text without a line break comes back unchanged. With one level and LF, "(", CR LF, "  1)"
// becomes "(", LF, "    1)": the blanks a line already has stay behind the added ones.
std::string ReindentedText(std::string_view text, int levels, std::string_view line_end) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(kValueLineEnd, at);
    out.append(text.substr(at, next - at));
    if (next == std::string_view::npos) return out;
    out.append(line_end);
    AppendIndent(out, levels);
    at = next + kValueLineEnd.size();
  }
}

std::string ObjectHeadingText(const Object& object, int depth, std::string_view line_end) {
  // The source is the whole line with its own indent and line end, so `depth` and `line_end` have
  // no effect on it.
  if (!object.source_heading.empty()) return object.source_heading.str();
  std::string out;
  AppendIndent(out, depth);
  switch (object.heading) {
    case HeadingKind::kObject:
      out += "object ";
      break;
    case HeadingKind::kInherited:
      out += "inherited ";
      break;
    case HeadingKind::kInline:
      out += "inline ";
      break;
  }
  // An object without a name gets its class name alone, with no colon: "object TPanel" rather than
  // "object Panel1: TPanel".
  if (!object.name.empty()) {
    out += object.name;
    out += ": ";
  }
  out += object.class_name;
  if (object.child_position) {
    out += " [";
    out += IntegerText(*object.child_position);
    out += ']';
  }
  out += line_end;
  return out;
}

std::string ObjectEndText(const Object& object, int depth, std::string_view line_end) {
  if (!object.source_end.empty()) return object.source_end.str();
  std::string out;
  AppendIndent(out, depth);
  out += "end";
  out += line_end;
  return out;
}

std::string PropertyText(const Property& property, int depth, std::string_view line_end) {
  if (!property.source.empty()) return property.source.str();
  std::string out;
  AppendIndent(out, depth + 1);
  out += property.name;
  out += " = ";
  // The value's text is made as for a property of the root, so its lines already carry that indent
  // and need only `depth` more steps, not `depth` + 1. At depth 1 a line that starts with four
  // blanks gets six, and the property's name four.
  out += ReindentedText(property.value.Text(), depth, line_end);
  out += line_end;
  return out;
}

std::string ObjectText(const Object& object, int depth, std::string_view line_end) {
  std::string out;
  AppendObjectText(out, object, depth, line_end);
  return out;
}

void WriteFormTree(const FormTree& tree, StorageKind kind, TStream& output) {
  if (kind == StorageKind::kBinary) {
    WriteBinaryFile(tree, output);
    return;
  }
  PutAll(output, ObjectText(tree.root, 0, tree.line_end));
  // Trailing bytes read from a binary file are left out of a text form.
  if (tree.storage == StorageKind::kText) PutAll(output, tree.trailing);
}

}  // namespace lintark
