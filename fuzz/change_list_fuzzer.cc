// Reads arbitrary bytes as two form files, split at the first line "----" (without one, the
// second is the first with its last byte dropped), and lists the changes between them. A
// failure of the converter's own classes while reading is an answer. Once both read: a form
// has no change against itself; against no form, each of its objects is added exactly once;
// and the lines and the JSON of any change list can be written. Anything else escaping, a
// crash or a leak is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "changes/change_list.h"
#include "changes/change_text.h"
#include "two_forms.h"

namespace {

using lintark::Check;

std::size_t ObjectCount(const lintark::Object& object) {
  std::size_t count = 1;
  for (const lintark::Object& child : object.children) count += ObjectCount(child);
  return count;
}

void Write(const std::vector<lintark::Change>& changes) {
  std::size_t size = lintark::ChangesJson(changes, nullptr).size();
  for (const lintark::Change& change : changes) size += lintark::ChangeLine(change).size();
  Check(size > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lintark::TwoForms forms =
      lintark::SplitTwoForms(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<lintark::FormTree> old_form = lintark::ReadTreeOrNothing(forms.first);
  if (!old_form) return 0;
  Check(lintark::ListChanges(*old_form, *old_form).empty());
  const std::vector<lintark::Change> added = lintark::ListChanges(nullptr, &*old_form);
  Check(added.size() == ObjectCount(old_form->root));
  for (const lintark::Change& change : added) {
    Check(change.kind == lintark::ChangeKind::kComponentAdded);
  }
  Write(added);
  const std::optional<lintark::FormTree> new_form = lintark::ReadTreeOrNothing(forms.second);
  if (!new_form) return 0;
  Write(lintark::ListChanges(*old_form, *new_form));
  Write(lintark::ListChanges(&*new_form, nullptr));
  return 0;
}
