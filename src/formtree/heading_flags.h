// An object's heading word and the flags of a binary form's object prefix, one for the other.
#ifndef LINTARK_FORMTREE_HEADING_FLAGS_H_
#define LINTARK_FORMTREE_HEADING_FLAGS_H_

#include <cstdint>

#include "formconv/binary_reader.h"
#include "formtree/form_tree.h"

namespace lintark {

/// The heading word of prefix flags, as the text writer reads them: "inherited" before
/// "inline".
inline HeadingKind HeadingOfFlags(std::uint8_t flags) {
  if ((flags & InheritedFlag) != 0) return HeadingKind::kInherited;
  if ((flags & InlineFlag) != 0) return HeadingKind::kInline;
  return HeadingKind::kObject;
}

/// The prefix flag of a heading word, as the text reader encodes it (0 for "object").
inline std::uint8_t FlagsOfHeading(HeadingKind heading) {
  switch (heading) {
    case HeadingKind::kInherited:
      return InheritedFlag;
    case HeadingKind::kInline:
      return InlineFlag;
    case HeadingKind::kObject:
      break;
  }
  return 0;
}

}  // namespace lintark

#endif  // LINTARK_FORMTREE_HEADING_FLAGS_H_
