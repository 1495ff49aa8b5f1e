// The lead-byte set of the system's ANSI code page, and the test whether a byte of a text is
// the second byte of a double-byte character. The set is a process-wide setting: filled once at
// start-up, before any conversion, and only read afterwards.
#ifndef LINTARK_BASE_LEAD_BYTES_H_
#define LINTARK_BASE_LEAD_BYTES_H_

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lintark {

class LeadByteSet {
 public:
  /// Adds every value from `first` to `last`, both included; nothing when last < first.
  void AddRange(std::uint8_t first, std::uint8_t last);
  /// True when `byte` is a lead byte of the set.
  bool Contains(std::uint8_t byte) const { return bits_.test(byte); }
  /// True for a code page without double-byte characters.
  bool Empty() const { return bits_.none(); }

  /// The set described by the 12 lead-byte bytes of a code page's information: up to six
  /// (first, last) pairs, ended by the first pair of two zeros.
  static LeadByteSet FromRangePairs(const std::uint8_t (&pairs)[12]);

 private:
  std::bitset<256> bits_;
};

/// The process-wide set; empty until start-up fills it.
const LeadByteSet& ProcessLeadByteSet();
/// Replaces the process-wide set; start-up calls it once, before any conversion.
void SetProcessLeadByteSet(const LeadByteSet& set);

/// True when the byte at `index` (0 to text.size()) of `text` is, or would be, the second byte
/// of a double-byte character under the process-wide set. Only the bytes before `index` are
/// read.
bool IsTrailByte(std::string_view text, std::size_t index);

/// IsTrailByte under the set `lead_bytes` instead of the process-wide one.
bool IsTrailByte(std::string_view text, std::size_t index, const LeadByteSet& lead_bytes);

}  // namespace lintark

#endif  // LINTARK_BASE_LEAD_BYTES_H_
