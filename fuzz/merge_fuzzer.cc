// Merges three arbitrary versions of a form: the input holds base, ours and theirs, separated
// by lines "####". Each may be a text form, a binary form file or anything else.
//
// Invariants: reading fails only with the converter's own failures; the merge of three forms
// that read never fails, nor does the whole merge of any three files as version control calls
// for it; a clean result, written in its storage kind, reads as a form again, and so does the
// marked text of a result with conflicts when ours is kept of each, and the result with every
// conflict settled to ours, to theirs or to both. A binary
// form whose names the text form cannot hold (a NUL in a name, a class with a blank) need not
// come back from a text, so the last two are checked only for forms whose text reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "merge/conflict_sides.h"
#include "merge/conflict_split.h"
#include "merge/merge_text_writer.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"
#include "merge/form_file_merge.h"
#include "merge/tree_merge.h"

namespace lintark {
namespace {

constexpr std::string_view kSeparator = "\n####\n";

[[noreturn]] void Violated(const char* invariant, const std::string& detail) {
  std::fprintf(stderr, "invariant violated: %s\n", invariant);
  std::fwrite(detail.data(), 1, detail.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

std::optional<FormTree> Read(std::string_view bytes) {
  try {
    return ReadFormTree(bytes);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

bool IsNameText(std::string_view name) {
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '.') return false;
  }
  return true;
}

bool NamesAreText(const std::vector<Property>& properties) {
  for (const Property& property : properties) {
    if (property.name.empty() || !IsNameText(property.name)) return false;
    for (const CollectionItem& item : property.value.items) {
      if (!NamesAreText(item.properties)) return false;
    }
  }
  return true;
}

bool NamesAreText(const Object& object) {
  if (object.class_name.empty() || !IsNameText(object.class_name) || !IsNameText(object.name) ||
      !NamesAreText(object.properties)) {
    return false;
  }
  for (const Object& child : object.children) {
    if (!NamesAreText(child)) return false;
  }
  return true;
}

// True when every name of the tree is one the text form holds and its own text reads again.
bool TextHolds(const FormTree& tree) {
  return NamesAreText(tree.root) && Read(ObjectText(tree.root, 0, tree.line_end)).has_value();
}

void Merge(std::string_view base_bytes, std::string_view ours_bytes, std::string_view theirs_bytes) {
  std::optional<FormTree> base;
  if (!base_bytes.empty()) {
    base = Read(base_bytes);
    if (!base) return;
  }
  const std::optional<FormTree> ours = Read(ours_bytes);
  const std::optional<FormTree> theirs = Read(theirs_bytes);
  if (!ours || !theirs) return;
  MergedForm merged;
  try {
    merged = MergeFormTrees(base ? &*base : nullptr, *ours, *theirs);
  } catch (const Exception& failure) {
    Violated("the merge of three forms failed", failure.Message());
  }
  if ((base && !TextHolds(*base)) || !TextHolds(*ours) || !TextHolds(*theirs)) return;
  if (merged.conflicts.empty()) {
    TMemoryStream output;
    WriteFormTree(MergedFormTree(merged), merged.storage, output);
    if (!Read(output.Data())) Violated("a clean result does not read", output.Data());
    return;
  }
  std::string error;
  const std::optional<ConflictVersions> sides =
      SplitConflicts(MergedFormText(merged, ConflictMarkers{}), MissingBase::kOurs, error);
  if (!sides) Violated("the marked text does not split into its sides", error);
  if (!Read(sides->ours)) Violated("the result with ours kept does not read", sides->ours);
  for (const ConflictSide side : {ConflictSide::kOurs, ConflictSide::kTheirs, ConflictSide::kUnion}) {
    TMemoryStream output;
    WriteFormTree(SettledFormTree(merged, side), merged.storage, output);
    if (!Read(output.Data())) Violated("a result settled to a side does not read", output.Data());
  }
}

void MergeFiles(std::string_view base, std::string_view ours, std::string_view theirs) {
  try {
    const FormFileMergeResult result =
        MergeFormFiles({"base", base}, {"ours", ours}, {"theirs", theirs}, ConflictHandling{});
    if (result.clean && !result.merged) Violated("a clean merge without a result", "");
  } catch (const Exception& failure) {
    Violated("the merge of three files failed", failure.Message());
  }
}

}  // namespace
}  // namespace lintark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find(lintark::kSeparator);
  if (first == std::string_view::npos) return 0;
  const std::size_t second = input.find(lintark::kSeparator, first + lintark::kSeparator.size());
  if (second == std::string_view::npos) return 0;
  const std::size_t ours_start = first + lintark::kSeparator.size();
  const std::string_view base = input.substr(0, first);
  const std::string_view ours = input.substr(ours_start, second - ours_start);
  const std::string_view theirs = input.substr(second + lintark::kSeparator.size());
  lintark::Merge(base, ours, theirs);
  lintark::MergeFiles(base, ours, theirs);
  return 0;
}
