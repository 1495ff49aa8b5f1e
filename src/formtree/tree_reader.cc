#include "formtree/tree_reader.h"

#include <memory>
#include <string>

#include "base/exceptions.h"
#include "base/line_break.h"
#include "base/memory_stream.h"
#include "formconv/binary_reader.h"
#include "formconv/form_file.h"
#include "formconv/text_writer.h"
#include "formtree/binary_values.h"
#include "formtree/text_pieces.h"
#include "formtree/view_stream.h"

namespace lintark {
namespace {

// The line end of a text form's first line: CR LF, LF or a CR alone; CR LF when it has none.
std::string FirstLineEnd(std::string_view text) {
  const std::size_t end = FindLineBreak(text);
  if (end == text.size()) return "\r\n";
  return std::string(text.substr(end, AfterLineBreak(text, end) - end));
}

// Converts a binary form stream to text and keeps none of it: the failures of a tree read are
// those of the conversion, which the values' texts, made later, then never raise.
void CheckConversion(std::string_view form_stream) {
  ViewStream input(form_stream);
  DiscardingStream output;
  ConvertBinaryForm(input, output);
}

// The tree of `file`, whose nodes view it; `tree` holds the buffer that keeps it, if any.
FormTree ReadBinaryFormTree(std::string_view file, FormTree tree) {
  tree.storage = StorageKind::kBinary;
  std::size_t header_size = 0;
  if (!file.starts_with(kFormSignature)) {
    ViewStream stream(file);
    SkipResourceHeader(stream);
    header_size = std::min(static_cast<std::size_t>(stream.Position()), file.size());
  }
  tree.resource_header = file.substr(0, header_size);
  const std::string_view form_stream = file.substr(header_size);
  CheckConversion(form_stream);
  const std::size_t stream_size = ReadBinaryValues(form_stream, tree.root);
  tree.trailing = form_stream.substr(stream_size);
  return tree;
}

FormTree ReadTextFormTree(std::string_view file, FormTree tree) {
  tree.storage = StorageKind::kText;
  tree.line_end = FirstLineEnd(file);
  auto binary = std::make_shared<std::string>();
  tree.root = ReadTextPieces(file, *binary, tree.trailing);
  CheckConversion(*binary);
  AssignBinaryValues(*binary, tree.root);
  tree.buffers.push_back(std::move(binary));
  return tree;
}

FormTree ReadFormTreeOf(std::string_view file, FormTree tree) {
  ViewStream stream(file);
  if (IsTextForm(stream)) return ReadTextFormTree(file, std::move(tree));
  return ReadBinaryFormTree(file, std::move(tree));
}

// A tree that keeps `bytes`, read from them.
FormTree ReadFormTreeKeeping(std::shared_ptr<const std::string> bytes) {
  FormTree tree;
  const std::string_view file = *bytes;
  tree.buffers.push_back(std::move(bytes));
  return ReadFormTreeOf(file, std::move(tree));
}

}  // namespace

FormTree ReadFormTree(std::string_view file) {
  return ReadFormTreeKeeping(std::make_shared<const std::string>(file));
}

FormTree ReadFormTree(TStream& input) {
  return ReadFormTreeKeeping(std::make_shared<const std::string>(ReadToEnd(input)));
}

FormTree ReadFormTreeViewing(std::string_view file) { return ReadFormTreeOf(file, FormTree()); }

}  // namespace lintark
