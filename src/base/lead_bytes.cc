#include "base/lead_bytes.h"

namespace lintark {
namespace {

LeadByteSet& MutableProcessLeadByteSet() {
  static LeadByteSet set;
  return set;
}

}  // namespace

void LeadByteSet::AddRange(std::uint8_t first, std::uint8_t last) {
  for (unsigned byte = first; byte <= last; ++byte) bits_.set(byte);
}

LeadByteSet LeadByteSet::FromRangePairs(const std::uint8_t (&pairs)[12]) {
  LeadByteSet set;
  for (int pair = 0; pair < 6; ++pair) {
    const std::uint8_t first = pairs[2 * pair];
    const std::uint8_t last = pairs[2 * pair + 1];
    if (first == 0 && last == 0) break;
    set.AddRange(first, last);
  }
  return set;
}

const LeadByteSet& ProcessLeadByteSet() { return MutableProcessLeadByteSet(); }

void SetProcessLeadByteSet(const LeadByteSet& set) { MutableProcessLeadByteSet() = set; }

bool IsTrailByte(std::string_view text, std::size_t index) {
  return IsTrailByte(text, index, ProcessLeadByteSet());
}

bool IsTrailByte(std::string_view text, std::size_t index, const LeadByteSet& lead_bytes) {
  if (lead_bytes.Empty()) return false;
  // Only the run of lead-set bytes right before the index decides: an odd count means the
  // byte before the index opened a character that the byte at the index completes.
  std::size_t count = 0;
  for (std::size_t before = index; before > 0; --before) {
    if (!lead_bytes.Contains(static_cast<std::uint8_t>(text[before - 1]))) break;
    ++count;
  }
  return count % 2 == 1;
}

}  // namespace lintark
