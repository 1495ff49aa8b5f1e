#include "driver/merge_mode.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "driver/files.h"
#include "merge/line_merge.h"
#include "driver/program.h"
#include "driver/replacement_file.h"
#include "merge/conflict_split.h"
#include "merge/tree_merge.h"
#include "formtree/tree_reader.h"
#include "formtree/tree_writer.h"

namespace lintark {
namespace {

constexpr int kLargestMarkerSize = 1000;
constexpr std::int32_t kReadBlockSize = 64 * 1024;
constexpr int kConflictExitCode = 1;

std::optional<int> MarkerSize(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int size = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    size = size * 10 + (digit - '0');
  }
  if (size < 1 || size > kLargestMarkerSize) return std::nullopt;
  return size;
}

// Splits "--name=VALUE" into the name and the value; a word without "=" has no value.
std::pair<std::string_view, std::optional<std::string>> SplitWord(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (!word.starts_with("--") || equals == std::string_view::npos) return {word, std::nullopt};
  return {word.substr(0, equals), std::string(word.substr(equals + 1))};
}

std::string ReadWholeFile(Platform& platform, const std::string& path) {
  std::unique_ptr<TStream> input = OpenInputOrRaise(platform, path);
  std::string bytes;
  std::array<char, kReadBlockSize> block;
  for (std::int32_t got; (got = input->Read(block.data(), kReadBlockSize)) > 0;) {
    bytes.append(block.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

// A version of the form as read: its bytes, and its tree unless it is empty or does not read.
struct Version {
  std::string_view role;  // "base", "ours", "theirs"
  std::string path;
  std::string bytes;
  std::optional<FormTree> tree;
  std::string failure;  // why it does not read
};

bool IsPlainText(std::string_view bytes) { return bytes.find('\0') == std::string_view::npos; }

class MergeRun {
 public:
  MergeRun(Platform& platform, const MergeRequest& request)
      : platform_(platform), request_(request) {}

  int Run(MergeVersionBytes bytes) {
    Version& base = versions_[0];
    Version& ours = versions_[1];
    Version& theirs = versions_[2];
    base = {"base", request_.base, {}, {}, {}};
    ours = {"ours", request_.ours, {}, {}, {}};
    theirs = {"theirs", request_.theirs, {}, {}, {}};
    base.bytes = BaseWithoutConflicts(platform_, request_.path, std::move(bytes.base));
    ours.bytes = std::move(bytes.ours);
    theirs.bytes = std::move(bytes.theirs);
    // What one side did not change is the other side's, byte for byte.
    if (ours.bytes == base.bytes) return Finish(theirs.bytes, 0);
    if (theirs.bytes == base.bytes || theirs.bytes == ours.bytes) return Finish(ours.bytes, 0);

    bool all_read = true;
    for (Version& version : versions_) {
      if (&version == &base && version.bytes.empty()) continue;
      all_read = Read(version) && all_read;
    }
    if (!all_read) return MergeUnreadable();

    MergedForm merged =
        MergeFormTrees(base.tree ? &*base.tree : nullptr, *ours.tree, *theirs.tree);
    if (merged.conflicts.empty()) {
      const StorageKind storage = merged.storage;
      const FormTree result = MergedFormTree(std::move(merged));
      TMemoryStream output;
      WriteFormTree(result, storage, output);
      return Finish(output.Data(), 0);
    }
    const std::string settled = request_.side ? "; " + SideName(*request_.side) : "";
    for (const MergeConflict& conflict : merged.conflicts) {
      Tell(conflict.place + " " + conflict.description + settled);
    }
    if (request_.side) {
      TMemoryStream output;
      WriteFormTree(SettledFormTree(merged, *request_.side), merged.storage, output);
      return Finish(output.Data(), 0);
    }
    return Finish(MergedFormText(merged, request_.markers), kConflictExitCode);
  }

 private:
  bool Read(Version& version) {
    try {
      version.tree = ReadFormTree(version.bytes);
      return true;
    } catch (const Exception& failure) {
      version.failure = failure.Message();
      return false;
    }
  }

  // When every version is text, they merge line by line, as a line merge would have; else
  // nothing is written and ours stays as it is.
  int MergeUnreadable() {
    bool all_text = true;
    for (const Version& version : versions_) {
      if (!version.failure.empty()) {
        Tell(std::string(version.role) + " (" + version.path +
             ") does not read as a form: " + version.failure);
      }
      all_text = all_text && IsPlainText(version.bytes);
    }
    if (!all_text) {
      Tell("not merged; ours is left as it was");
      return kConflictExitCode;
    }
    const LineMergeResult lines =
        MergeLines(versions_[0].bytes, versions_[1].bytes, versions_[2].bytes, request_.markers,
                   request_.side);
    const std::string count = std::to_string(lines.conflicts) +
                              (lines.conflicts == 1 ? " conflict" : " conflicts");
    if (lines.conflicts != 0 && !request_.side) {
      Tell("merged line by line, with " + count);
      return Finish(lines.text, kConflictExitCode);
    }
    const std::string settled =
        lines.conflicts == 0 ? std::string() : ", " + count + "; " + SideName(*request_.side);
    // A clean line merge of versions that do not all read may still not read: git would stage
    // it as resolved, so it is written and reported as a conflict.
    Version result{"result", request_.output, lines.text, {}, {}};
    if (!Read(result)) {
      Tell("merged line by line" + settled + ", but the result does not read as a form: " +
           result.failure);
      return Finish(lines.text, kConflictExitCode);
    }
    Tell("merged line by line" + settled);
    return Finish(lines.text, 0);
  }

  void Tell(const std::string& what) {
    platform_.WriteStandardError("lintark: " + request_.path + ": " + what + "\n");
  }

  int Finish(std::string_view result, int exit_code) {
    const bool unchanged = request_.output == request_.ours && result == versions_[1].bytes;
    if (!unchanged) WriteOutputFile(platform_, request_.output, result);
    return exit_code;
  }

  static std::string SideName(ConflictSide side) {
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

  Platform& platform_;
  const MergeRequest& request_;
  std::array<Version, 3> versions_;
};

}  // namespace

std::optional<MergeRequest> ReadMergeRequest(const std::vector<std::string>& words,
                                             std::string& error, std::size_t operand_count) {
  MergeRequest request;
  std::optional<std::string> output;
  std::optional<std::string> path;
  std::vector<std::string> labels, operands;
  bool options_end = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (options_end || word == "-" || !word.starts_with("-")) {
      operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    auto [name, value] = SplitWord(word);
    const std::optional<ConflictSide> side = name == "--ours"     ? ConflictSide::kOurs
                                             : name == "--theirs" ? ConflictSide::kTheirs
                                             : name == "--union"  ? ConflictSide::kUnion
                                                                  : std::optional<ConflictSide>();
    if (side) {
      if (value || (request.side && *request.side != *side)) {
        error = value ? "unknown option " + word : "takes one of --ours, --theirs and --union";
        return std::nullopt;
      }
      request.side = side;
      continue;
    }
    if (name == "-p" || name == "--stdout") {
      if (value) {
        error = "unknown option " + word;
        return std::nullopt;
      }
      output = std::string(kStandardOutputOperand);
      continue;
    }
    const bool known = name == "--marker-size" || name == "--path" || name == "-o" ||
                       name == "--output" || name == "-L" || name == "--label";
    if (!known) {
      error = "unknown option " + word;
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 == words.size()) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      value = words[++i];
    }
    if (name == "--marker-size") {
      const std::optional<int> size = MarkerSize(*value);
      if (!size) {
        error = "--marker-size takes a number from 1 to " + std::to_string(kLargestMarkerSize);
        return std::nullopt;
      }
      request.markers.size = *size;
    } else if (name == "--path") {
      path = *value;
    } else if (name == "-o" || name == "--output") {
      output = *value;
    } else {
      labels.push_back(*value);
    }
  }
  const bool resolving = operand_count == 4;
  if (operands.size() != operand_count ||
      std::any_of(operands.begin(), operands.end(), [](const auto& o) { return o.empty(); })) {
    error = resolving ? "takes four form files, BASE OURS THEIRS RESOLVED"
                      : "takes three form files, BASE OURS THEIRS";
    return std::nullopt;
  }
  if (resolving && request.side) {
    error = "takes no --ours, --theirs or --union";
    return std::nullopt;
  }
  if (labels.size() > 3) {
    error = "takes at most three labels";
    return std::nullopt;
  }
  std::string* label_of[] = {&request.markers.ours, &request.markers.base,
                             &request.markers.theirs};
  for (std::size_t i = 0; i < labels.size(); ++i) *label_of[i] = labels[i];
  request.base = operands[0];
  request.ours = operands[1];
  request.theirs = operands[2];
  if (resolving) request.resolved = operands[3];
  request.output = output.value_or(resolving ? request.resolved : request.ours);
  if (request.output.empty()) {
    error = "the output file has no name";
    return std::nullopt;
  }
  request.path = path.value_or(request.ours);
  return request;
}

int RunMergeMode(Platform& platform, const OptionArguments& arguments) {
  std::string error;
  std::optional<MergeRequest> request = ReadMergeRequest(arguments.operands, error);
  if (!request) {
    platform.WriteStandardError("lintark: " + std::string(kMergeOption) + ": " + error + "\n");
    platform.WriteStandardError(UsageLine(ProgramOptions()));
    return kUsageExitCode;
  }
  MergeVersionBytes bytes;
  if (!platform.IsNullDevice(request->base)) bytes.base = ReadWholeFile(platform, request->base);
  bytes.ours = ReadWholeFile(platform, request->ours);
  bytes.theirs = ReadWholeFile(platform, request->theirs);
  return MergeVersions(platform, *request, std::move(bytes));
}

int MergeVersions(Platform& platform, const MergeRequest& request, MergeVersionBytes bytes) {
  return MergeRun(platform, request).Run(std::move(bytes));
}

std::string BaseWithoutConflicts(Platform& platform, const std::string& path, std::string base) {
  if (!IsPlainText(base)) return base;
  int without_base = 0;
  std::optional<std::string> merged_base = BaseOfConflicts(base, without_base);
  if (!merged_base) return base;
  std::string told = "lintark: " + path +
                     ": the base holds conflict markers (git's merge of two merge bases); each "
                     "conflict is taken as its base section";
  if (without_base > 0) {
    told += ", " + std::to_string(without_base) +
            (without_base == 1 ? " conflict without one as ours'" : " conflicts without one as ours'");
  }
  platform.WriteStandardError(told + "\n");
  return std::move(*merged_base);
}

}  // namespace lintark
