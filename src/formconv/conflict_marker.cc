/*
 * Measures the run of one repeated marker character at the text's start, then accepts it by its
 * length and the character after it.
 */
#include "formconv/conflict_marker.h"

#include <algorithm>

namespace lintark {

std::size_t ConflictMarkerSize(std::string_view text) {
  if (text.empty() || !IsConflictMarkerCharacter(static_cast<unsigned char>(text[0]))) return 0;
  // A run filling the whole text gives npos, which min turns into the text's size.
  const std::size_t size = std::min(text.find_first_not_of(text[0]), text.size());
  if (size < kShortestConflictMarker) return 0;
  if (size == text.size()) return size;
  const char after = text[size];
  return after == ' ' || after == '\t' || after == '\r' || after == '\n' ? size : 0;
}

}  // namespace lintark
