// The whole merge of three versions of a form file as version control calls for it: a base
// that holds conflict markers (git's merge of two merge bases) is taken as the base sections of
// its conflicts; what one side did not change is the other side's, byte for byte; versions
// that read as forms merge as trees, a clean result stored as the merged form's storage kind
// says and one with conflicts as a text form with markers, or settled to a side; versions that
// are all text but do not all read (one that holds conflict markers already, for instance)
// merge line by line; else nothing is written.
#ifndef LINTARK_MERGE_FORM_FILE_MERGE_H_
#define LINTARK_MERGE_FORM_FILE_MERGE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/conflict_sides.h"
#include "merge/merge_text_writer.h"

namespace lintark {

/// One version of the form: its bytes, and where they came from for the messages.
struct FormFileVersion {
  std::string_view path;
  std::string_view bytes;  // empty for a base that does not exist (both sides added the form)
};

/// How conflicts come out: marked, or with a side every one of them settled to that side.
struct ConflictHandling {
  ConflictMarkers markers;
  std::optional<ConflictSide> side;
};

/// What the merge gives.
struct FormFileMergeResult {
  /// The merged file; nullopt when nothing is to be written (ours stays as it is).
  std::optional<std::string> merged;
  /// True when no conflict is left in `merged` and it reads as a form where it had to be
  /// merged line by line.
  bool clean = false;
  /// What the user is told, one line each without the line end: how the base was taken, each
  /// conflict's place and what happened there, a version that does not read and why, how the
  /// merge went.
  std::vector<std::string> messages;
};

/// Merges what ours and theirs changed against the base.
FormFileMergeResult MergeFormFiles(const FormFileVersion& base, const FormFileVersion& ours,
                                   const FormFileVersion& theirs,
                                   const ConflictHandling& handling);

/// The base of a merge as MergeFormFiles takes it: a text holding conflict markers as the
/// base sections of its conflicts, saying so in `messages`; any other bytes as they are.
std::string MergeBaseOf(std::string_view base, std::vector<std::string>& messages);

}  // namespace lintark

#endif  // LINTARK_MERGE_FORM_FILE_MERGE_H_
