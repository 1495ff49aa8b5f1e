// Merges three arbitrary versions of a form: the input holds base, ours and theirs, separated
// by lines "####". Each may be a text form, a binary form file or anything else.
//
// Invariants: reading fails only with the converter's own failures; the merge of three forms
// that read never fails, nor does the whole merge of any three files as version control calls
// for it, and a result that whole merge calls clean reads as a form; a clean result of the
// trees, written in its storage kind, reads as a form again (a text result where the versions'
// names are ones a text holds).
// Every side of a result with conflicts reads: the marked text with ours or theirs kept of
// each, and the result settled to ours, to theirs and to both. When the three are sound as the
// check finds them, so are a clean result and every side. A binary form whose names the text
// form cannot hold (a NUL in a name, a class with a blank) need not come back from a text, so
// the sides are checked only for forms whose text reads.
//
// Besides libFuzzer's byte mutations, inputs whose three versions read are mutated as a team
// edits a form: a few random edits of the tree edits of the tests (properties, components,
// lines and items added, deleted, moved, changed) on ours or theirs, so that the runs reach
// the three-way cases a byte mutation hardly ever makes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "conflict_sides_of.h"
#include "form_findings_text.h"
#include "form_lines.h"
#include "merge/merge_text_writer.h"
#include "merge/tree_merge.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"
#include "merge/form_file_merge.h"
#include "tree_edits.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace lintark {
namespace {

constexpr std::string_view kSeparator = "\n####\n";

struct ThreeVersions {
  std::string_view base, ours, theirs;
};

std::optional<ThreeVersions> Split(std::string_view input) {
  const std::size_t first = input.find(kSeparator);
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = input.find(kSeparator, first + kSeparator.size());
  if (second == std::string_view::npos) return std::nullopt;
  const std::size_t ours_start = first + kSeparator.size();
  return ThreeVersions{input.substr(0, first), input.substr(ours_start, second - ours_start),
                       input.substr(second + kSeparator.size())};
}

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
    for (const CollectionItem& item : property.value.items()) {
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

// The first finding of the check, or nothing for a sound form.
std::optional<std::string> Unsound(std::string_view bytes) {
  const std::vector<std::string> findings = FindingsText(std::string(bytes));
  if (findings.empty()) return std::nullopt;
  return findings.front();
}

// Every side of the conflicts reads; when the three versions were sound, each side is too.
void CheckSides(const MergedForm& merged, bool inputs_sound) {
  for (const ConflictSideText& side : ConflictSidesOf(merged)) {
    const std::string detail = side.name + ":\n" + side.bytes;
    if (!Read(side.bytes)) Violated("a side of the conflicts does not read", detail);
    if (!inputs_sound) continue;
    if (const std::optional<std::string> finding = Unsound(side.bytes)) {
      Violated("a side of the conflicts is not sound", *finding + "\n" + detail);
    }
  }
}

void Merge(const ThreeVersions& versions) {
  std::optional<FormTree> base;
  if (!versions.base.empty()) {
    base = Read(versions.base);
    if (!base) return;
  }
  const std::optional<FormTree> ours = Read(versions.ours);
  const std::optional<FormTree> theirs = Read(versions.theirs);
  if (!ours || !theirs) return;
  MergedForm merged;
  try {
    merged = MergeFormTrees(base ? &*base : nullptr, *ours, *theirs);
  } catch (const Exception& failure) {
    Violated("the merge of three forms failed", failure.Message());
  }
  const bool inputs_sound = (!base || !Unsound(versions.base)) && !Unsound(versions.ours) &&
                            !Unsound(versions.theirs);
  const bool text_holds = (!base || TextHolds(*base)) && TextHolds(*ours) && TextHolds(*theirs);
  if (merged.conflicts.empty()) {
    TMemoryStream output;
    WriteFormTree(MergedFormTree(merged), merged.storage, output);
    // A text result need not hold a binary version's names that no text holds; the whole
    // merge counts such a result as a conflict (MergeFiles checks that).
    if (!text_holds && merged.storage == StorageKind::kText) return;
    if (!Read(output.Data())) Violated("a clean result does not read", output.Data());
    if (const std::optional<std::string> finding = inputs_sound ? Unsound(output.Data()) : std::nullopt) {
      Violated("a clean result of sound forms is not sound", *finding);
    }
    return;
  }
  if (!text_holds) return;
  CheckSides(merged, inputs_sound);
}

void MergeFiles(const ThreeVersions& versions) {
  try {
    const FormFileMergeResult result =
        MergeFormFiles({"base", versions.base}, {"ours", versions.ours},
                       {"theirs", versions.theirs}, ConflictHandling{});
    if (result.clean && !result.merged) Violated("a clean merge without a result", "");
    // Where one side changed nothing the result is the other side as it is, read or not.
    const bool all_read = (versions.base.empty() || Read(versions.base)) && Read(versions.ours) &&
                          Read(versions.theirs);
    if (result.clean && all_read && !Read(*result.merged)) {
      Violated("a clean merge of the files does not read", *result.merged);
    }
  } catch (const Exception& failure) {
    Violated("the merge of three files failed", failure.Message());
  }
}

// A few tree edits on ours or theirs (or both) of an input whose versions read; nothing when
// they do not, or when the edited input would not fit.
std::optional<std::string> EditedInput(std::string_view input, std::size_t max_size,
                                       unsigned int seed) {
  const std::optional<ThreeVersions> versions = Split(input);
  if (!versions) return std::nullopt;
  std::optional<FormTree> ours = Read(versions->ours);
  std::optional<FormTree> theirs = Read(versions->theirs);
  if (!ours || !theirs || (!versions->base.empty() && !Read(versions->base))) return std::nullopt;
  std::mt19937 random(seed);
  const unsigned int sides = 1 + random() % 3;  // 1 ours, 2 theirs, 3 both
  const int count = 1 + static_cast<int>(random() % 3);
  std::string edited_ours(versions->ours), edited_theirs(versions->theirs);
  try {
    if ((sides & 1) != 0) {
      TreeEditor editor(seed, "O" + std::to_string(seed % 997));
      if (editor.DrawScript(*ours, count).empty()) return std::nullopt;
      edited_ours = Written(*ours, ours->storage);
    }
    if ((sides & 2) != 0) {
      TreeEditor editor(seed ^ 0x5bd1e995u, "T" + std::to_string(seed % 991));
      if (editor.DrawScript(*theirs, count).empty()) return std::nullopt;
      edited_theirs = Written(*theirs, theirs->storage);
    }
  } catch (const Exception&) {
    return std::nullopt;
  }
  std::string result(versions->base);
  result.append(kSeparator).append(edited_ours).append(kSeparator).append(edited_theirs);
  if (result.size() > max_size) return std::nullopt;
  return result;
}

}  // namespace
}  // namespace lintark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const std::optional<lintark::ThreeVersions> versions = lintark::Split(input)) {
    lintark::Merge(*versions);
    lintark::MergeFiles(*versions);
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
  if (seed % 4 != 0) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> edited = lintark::EditedInput(input, max_size, seed)) {
      std::memcpy(data, edited->data(), edited->size());
      return edited->size();
    }
  }
  return LLVMFuzzerMutate(data, size, max_size);
}
