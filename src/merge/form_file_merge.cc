/*
 * Merges two changed versions of a form against their base and reports whether the result can
 * stand as resolved. Where one side equals the base, or both sides are equal, the bytes are taken
 * without parsing. Otherwise the versions are read as trees: if all read, the trees merge, and if
 * any fails, the texts merge line by line, provided all are plain text. Messages gather in one
 * result along the way, starting with what is said about the base's own conflict markers, and that
 * result is moved out at the end.
 */
#include "merge/form_file_merge.h"

#include <array>
#include <utility>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/failure_words.h"
#include "formconv/form_kind.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"
#include "merge/conflict_split.h"
#include "merge/line_merge.h"
#include "merge/tree_merge.h"

namespace lintark {
namespace {

// A version as read: its tree unless it is an absent base or does not read.
struct ReadVersion {
  std::string_view role;  // "base", "ours", "theirs"
  std::string_view path;
  std::string_view bytes;
  std::optional<FormTree> tree;
  std::string failure;  // why it does not read
};

// A failure becomes data here: the tree stays empty and the reason is kept for a message, so the
// caller can go on to the next version. Exceptions of other types pass through.
bool Read(ReadVersion& version) {
  try {
    // The versions' bytes outlive the merge and every tree it makes.
    version.tree = ReadFormTreeViewing(version.bytes);
    return true;
  } catch (const Exception& failure) {
    version.failure = DescribedFailure(failure, LineNamed::kInWords);
    return false;
  }
}

// The words follow "; " in a message, so they stay lower case and without a full stop.
std::string SideName(ConflictSide side) {
  switch (side) {
    case ConflictSide::kOurs:
      return "ours taken";
    case ConflictSide::kTheirs:
      return "theirs taken";
    case ConflictSide::kUnion:
      return "both taken where both can stand, else ours";
  }
  return {};
}

std::string Written(const FormTree& tree, StorageKind storage) {
  TMemoryStream output;
  WriteFormTree(tree, storage, output);
  return std::string(output.Data());
}

class FormFileMerge {
 public:
  FormFileMerge(const FormFileVersion& base, const FormFileVersion& ours,
                const FormFileVersion& theirs, const ConflictHandling& handling)
      : handling_(handling) {
    // The base is cleaned of markers before anything compares or reads it. versions_[0] then views
    // base_, not the caller's bytes, so base_ must be filled first and left unchanged afterwards.
    base_ = MergeBaseOf(base.bytes, result_.messages);
    versions_[0] = {"base", base.path, base_, {}, {}};
    versions_[1] = {"ours", ours.path, ours.bytes, {}, {}};
    versions_[2] = {"theirs", theirs.path, theirs.bytes, {}, {}};
  }

  FormFileMergeResult Run() && {
    const std::string_view base = versions_[0].bytes;
    const std::string_view ours = versions_[1].bytes;
    const std::string_view theirs = versions_[2].bytes;
    // Plain byte comparison, so it also serves versions that would not read as forms. With base
    // "A", ours "A" and theirs "B" the result is "B", and it is clean.
    if (ours == base) return Done(std::string(theirs), true);
    if (theirs == base || theirs == ours) return Done(std::string(ours), true);
    bool all_read = true;
    for (ReadVersion& version : versions_) {
      // An empty base means there is none: it gets neither a tree nor a failure, and does not
      // force the line merge. An empty ours or theirs is still read.
      if (&version == &versions_[0] && version.bytes.empty()) continue;
      // Read stands left of && so that it runs even after an earlier failure; swapped, the later
      // versions would be skipped and their failures never told.
      all_read = Read(version) && all_read;
    }
    return all_read ? MergeTrees() : MergeUnreadable();
  }

 private:
  FormFileMergeResult Done(std::string merged, bool clean) {
    result_.merged = std::move(merged);
    result_.clean = clean;
    return std::move(result_);
  }

  void Tell(std::string what) { result_.messages.push_back(std::move(what)); }

  FormFileMergeResult MergeTrees() {
    const std::optional<FormTree>& base = versions_[0].tree;
    MergedForm merged =
        MergeFormTrees(base ? &*base : nullptr, *versions_[1].tree, *versions_[2].tree);
    if (merged.conflicts.empty()) {
      // Copied out first, because merged is moved from in the next statement.
      const StorageKind storage = merged.storage;
      std::string written = Written(MergedFormTree(std::move(merged)), storage);
      // A name that a binary version holds (a byte no identifier has) may not stand in a text
      // form: version control would take the result for resolved, so it counts as a conflict.
      ReadVersion result{"result", {}, written, {}, {}};
      if (storage == StorageKind::kText && !Read(result)) {
        Tell("merged, but the result does not read as a text form: " + result.failure);
        return Done(std::move(written), false);
      }
      return Done(std::move(written), true);
    }
    const std::optional<ConflictSide>& side = handling_.side;
    const std::string settled = side ? "; " + SideName(*side) : "";
    for (const MergeConflict& conflict : merged.conflicts) {
      Tell(conflict.place + " " + conflict.description + settled);
    }
    // Conflicts settled to a side count as clean, though each was still told above. Without a side
    // the text keeps its markers and is not clean.
    if (side) return Done(Written(SettledFormTree(merged, *side), merged.storage), true);
    return Done(MergedFormText(merged, handling_.markers), false);
  }

  // When every version is text, they merge line by line, as a line merge would have; else
  // nothing is written.
  FormFileMergeResult MergeUnreadable() {
    bool all_text = true;
    for (const ReadVersion& version : versions_) {
      if (!version.failure.empty()) {
        Tell(std::string(version.role) + " (" + std::string(version.path) +
             ") does not read as a form: " + version.failure);
      }
      // Every version has to pass, also those that did read as forms, since the line merge takes
      // all three.
      all_text = all_text && IsPlainText(version.bytes);
    }
    if (!all_text) {
      Tell("not merged; ours is left as it was");
      result_.clean = false;
      return std::move(result_);
    }
    LineMergeResult lines = MergeLines(versions_[0].bytes, versions_[1].bytes,
                                       versions_[2].bytes, handling_.markers, handling_.side);
    const std::string count = std::to_string(lines.conflicts) +
                              (lines.conflicts == 1 ? " conflict" : " conflicts");
    if (lines.conflicts != 0 && !handling_.side) {
      Tell("merged line by line, with " + count);
      return Done(std::move(lines.text), false);
    }
    // Past the return above, conflicts remain only when a side is set, so the dereference holds.
    // Two conflicts settled to ours give ", 2 conflicts; ours taken".
    const std::string settled = lines.conflicts == 0
                                    ? std::string()
                                    : ", " + count + "; " + SideName(*handling_.side);
    // A clean line merge of versions that do not all read may still not read: version
    // control would take it as resolved, so it is written and counts as a conflict.
    ReadVersion result{"result", {}, lines.text, {}, {}};
    if (!Read(result)) {
      Tell("merged line by line" + settled + ", but the result does not read as a form: " +
           result.failure);
      return Done(std::move(lines.text), false);
    }
    Tell("merged line by line" + settled);
    return Done(std::move(lines.text), true);
  }

  const ConflictHandling& handling_;
  FormFileMergeResult result_;
  std::string base_;
  // These hold views into base_ and the callers' bytes, so moving or copying the whole object
  // could leave versions_[0] pointing at the old one's text.
  std::array<ReadVersion, 3> versions_;
};

}  // namespace

FormFileMergeResult MergeFormFiles(const FormFileVersion& base, const FormFileVersion& ours,
                                   const FormFileVersion& theirs,
                                   const ConflictHandling& handling) {
  return FormFileMerge(base, ours, theirs, handling).Run();
}

// A base that is not plain text, or holds no whole conflict, comes back unchanged and adds no
// message.
std::string MergeBaseOf(std::string_view base, std::vector<std::string>& messages) {
  if (!IsPlainText(base)) return std::string(base);
  int without_base = 0;
  std::optional<std::string> merged_base = BaseOfConflicts(base, without_base);
  if (!merged_base) return std::string(base);
  std::string told =
      "the base holds conflict markers (git's merge of two merge bases); each conflict is "
      "taken as its base section";
  if (without_base > 0) {
    told += ", " + std::to_string(without_base) +
            (without_base == 1 ? " conflict without one as ours'"
                               : " conflicts without one as ours'");
  }
  messages.push_back(std::move(told));
  return std::move(*merged_base);
}

}  // namespace lintark
