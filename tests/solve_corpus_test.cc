// What git's own line merge (git merge-file --diff3) leaves of independent edits of the real
// forms, finished as --solve finishes it: the three versions taken apart from the markers and
// merged as forms. Measured against the known answer, both sides' edits applied.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "base/exceptions.h"
#include "corpus_forms.h"
#include "form_lines.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_values.h"
#include "merge/conflict_split.h"
#include "merge/merged_form.h"
#include "merge/tree_merge.h"
#include "tree_edits.h"

namespace lintark {
namespace {

constexpr int kScriptLength = 6;
constexpr double kLeastShareSolved = 0.95;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text a line merge gives, or nullopt when git cannot be run.
std::optional<std::string> GitMergeFile(const std::filesystem::path& folder, const std::string& base,
                                        const std::string& ours, const std::string& theirs) {
  WriteFile(folder / "base", base);
  WriteFile(folder / "ours", ours);
  WriteFile(folder / "theirs", theirs);
  const std::string command = "git merge-file --diff3 -p '" + (folder / "ours").string() + "' '" +
                              (folder / "base").string() + "' '" + (folder / "theirs").string() +
                              "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char block[4096];
  for (std::size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
  const int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 127) return std::nullopt;
  return text;
}

// The edits of the scripts here. A component reordered among its siblings is a block of
// lines deleted and inserted elsewhere to git's line merge, which may merge it with the other
// side's edits clean and wrong: the leftovers solved here are of the edits it can follow.
std::vector<EditKind> LineMergeableKinds() {
  std::vector<EditKind> kinds;
  for (EditKind kind : kEveryEditKind) {
    if (kind != EditKind::kComponentReordered) kinds.push_back(kind);
  }
  return kinds;
}

// A tree's text in the writer's notation, whatever lines its nodes came with.
std::string Canonical(FormTree tree) {
  ForgetSources(tree.root);
  return Written(tree, StorageKind::kText);
}

TEST(SolveCorpusTest, GitsDiff3LeftoversSolveToTheKnownAnswer) {
  char folder_template[] = "/tmp/lintark-solve-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder = folder_template;
  int cases = 0, solved = 0, conflicts = 0, wrong = 0, git_clean = 0;
  for (const std::filesystem::path& path : CorpusForms()) {
    FormTree base;
    try {
      base = ReadFormTree(Written(ReadFormTree(ReadCorpusFile(path)), StorageKind::kText));
    } catch (const Exception&) {
      continue;
    }
    const ScriptPair scripts = DrawIndependentScripts(base, kScriptLength, 1, LineMergeableKinds());
    const std::optional<std::string> marked =
        GitMergeFile(folder, Written(base, StorageKind::kText),
                     Written(scripts.ours, StorageKind::kText),
                     Written(scripts.theirs, StorageKind::kText));
    if (!marked) GTEST_SKIP() << "git merge-file cannot be run";
    ++cases;
    std::string error;
    const std::optional<ConflictVersions> versions =
        SplitConflicts(*marked, MissingBase::kNothing, error);
    if (versions && versions->conflicts == 0) ++git_clean;
    try {
      if (!versions) throw std::runtime_error(error);
      const FormTree b = ReadFormTree(versions->base), o = ReadFormTree(versions->ours),
                     t = ReadFormTree(versions->theirs);
      const MergedForm merged = MergeFormTrees(&b, o, t);
      if (!merged.conflicts.empty()) {
        ++conflicts;
        continue;
      }
      if (Canonical(MergedFormTree(merged)) == Canonical(scripts.both)) {
        ++solved;
      } else {
        ++wrong;
        std::cout << "solved otherwise than known: " << path.filename().string() << "\n";
      }
    } catch (const std::exception&) {
      ++conflicts;
    }
  }
  std::filesystem::remove_all(folder);
  std::cout << "three-way cases: " << cases << "; git's line merge clean: " << git_clean
            << "; solved to the known answer: " << solved << "; conflicts left: " << conflicts
            << "; otherwise: " << wrong << "\n";
  ASSERT_GT(cases, 100);
  EXPECT_GE(solved, kLeastShareSolved * cases);
}

}  // namespace
}  // namespace lintark
