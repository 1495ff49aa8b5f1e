// ScopedLeadByteSet: a lead-byte set in place as the process-wide one for the length of a
// scope, the set before it restored afterwards; and the set of code page 932 the tests use.
#ifndef LINTARK_TESTS_SCOPED_LEAD_BYTES_H_
#define LINTARK_TESTS_SCOPED_LEAD_BYTES_H_

#include <cstdint>

#include "base/lead_bytes.h"

namespace lintark {

/// The lead bytes of code page 932 (Shift JIS): 81 to 9F and E0 to FC.
inline LeadByteSet ShiftJisLeadBytes() {
  const std::uint8_t pairs[12] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0};
  return LeadByteSet::FromRangePairs(pairs);
}

class ScopedLeadByteSet {
 public:
  explicit ScopedLeadByteSet(const LeadByteSet& set) : saved_(ProcessLeadByteSet()) {
    SetProcessLeadByteSet(set);
  }
  ~ScopedLeadByteSet() { SetProcessLeadByteSet(saved_); }
  ScopedLeadByteSet(const ScopedLeadByteSet&) = delete;
  ScopedLeadByteSet& operator=(const ScopedLeadByteSet&) = delete;

 private:
  LeadByteSet saved_;
};

}  // namespace lintark

#endif  // LINTARK_TESTS_SCOPED_LEAD_BYTES_H_
