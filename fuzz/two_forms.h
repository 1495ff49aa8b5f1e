// The two form files of one fuzz input, for the targets that compare two forms: the bytes
// before and after the first line "----", or, without one, the input and the input with its
// last byte dropped.
#ifndef LINTARK_FUZZ_TWO_FORMS_H_
#define LINTARK_FUZZ_TWO_FORMS_H_

#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/exceptions.h"
#include "formtree/form_tree.h"
#include "formtree/tree_reader.h"

namespace lintark {

struct TwoForms {
  std::string_view first;
  std::string_view second;
};

/// Splits `bytes` into the two form files it holds.
inline TwoForms SplitTwoForms(std::string_view bytes) {
  constexpr std::string_view kSplit = "\n----\n";
  const std::size_t split = bytes.find(kSplit);
  if (split == std::string_view::npos) {
    return {bytes, bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1)};
  }
  return {bytes.substr(0, split), bytes.substr(split + kSplit.size())};
}

/// The tree of `bytes`, or nothing when a failure of the converter's own classes says they
/// are no form: that is an answer, not a fault.
inline std::optional<FormTree> ReadTreeOrNothing(std::string_view bytes) {
  try {
    return ReadFormTree(bytes);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

/// Ends the run as a fault (a crash libFuzzer reports) unless `holds`.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace lintark

#endif  // LINTARK_FUZZ_TWO_FORMS_H_
