// Reads arbitrary bytes as a form tree. A failure of the converter's own classes is an answer;
// when the bytes read, the tree written again in its own storage kind must give them back (a
// binary form file with its header's size set to the stream's), and written in the other kind
// it must read again. Anything else escaping, a crash or a leak is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace {

std::string Written(const lintark::FormTree& tree, lintark::StorageKind kind) {
  lintark::TMemoryStream output;
  lintark::WriteFormTree(tree, kind, output);
  return output.Data();
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lintark::FormTree tree;
  try {
    tree = lintark::ReadFormTree(bytes);
  } catch (const lintark::Exception&) {
    return 0;
  }
  if (tree.storage == lintark::StorageKind::kText) {
    Check(Written(tree, lintark::StorageKind::kText) == bytes);
    // The text reader's encoding always reads.
    lintark::ReadFormTree(Written(tree, lintark::StorageKind::kBinary));
    return 0;
  }
  const std::string binary = Written(tree, lintark::StorageKind::kBinary);
  const std::size_t header = tree.resource_header.size();
  if (header == 0) {
    Check(binary.ends_with(bytes));
  } else {
    // The header's size counts the stream's own bytes, not those that trail it.
    std::string expected(bytes);
    lintark::EncodeFixed32(expected.data() + header - 4,
                           static_cast<std::uint32_t>(size - header - tree.trailing.size()));
    Check(binary == expected);
  }
  return 0;
}
