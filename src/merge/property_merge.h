// The three-way merge of one object's properties: one by one, by name, in the merged order of
// both sides. A string list merges element by element and a collection item by item, each only
// when both sides changed it; every other value is one atom.
#ifndef LINTARK_MERGE_PROPERTY_MERGE_H_
#define LINTARK_MERGE_PROPERTY_MERGE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formtree/form_tree.h"
#include "merge/merged_form.h"

namespace lintark {

/// The version a merge takes a node's stored form from when two versions hold it alike.
enum class MergeSide { kBase, kOurs, kTheirs };

/// How source lines taken from one version are made to fit the merged form: indented `levels`
/// steps of two blanks deeper (fewer for a negative count, as far as the lines have leading
/// blanks), since the object stands that much deeper there; each line ended with `line_end`,
/// the merged form's, when `convert_line_ends` (the version has another); and a node's last
/// line ended with `line_end` when it has none (more followed it on its line).
struct SourceFit {
  int levels = 0;
  bool convert_line_ends = false;
  std::string_view line_end = "\r\n";
};

/// The fit of base's, ours' and theirs' source lines.
using SourceFits = std::array<SourceFit, 3>;

/// The properties of one object in base, ours and theirs (null where that version has no such
/// object). `place` names the object ("Form1.Panel1"); a conflict is placed at
/// "place.Property". Of two equal values the `primary` side's copy is taken, with its source
/// lines, made to fit as `fits` says.
std::vector<MergedProperty> MergeProperties(const std::vector<Property>* base,
                                            const std::vector<Property>* ours,
                                            const std::vector<Property>* theirs,
                                            const std::string& place, MergeSide primary,
                                            const SourceFits& fits = {});

/// Makes the source lines of one node fit as `fit` says; empty ones stay empty.
void FitSource(NodeBytes& source, const SourceFit& fit);

}  // namespace lintark

#endif  // LINTARK_MERGE_PROPERTY_MERGE_H_
