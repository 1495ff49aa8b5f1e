/*
 * Splits three texts into lines, merges them as sequences and writes each chunk from the version
 * it resolves to. The lines are views into the callers' texts, which have to live until the merge
 * returns, while the result owns its text. A conflict is counted whether it ends up between
 * markers or settled to a side.
 */
#include "merge/line_merge.h"

#include <utility>
#include <vector>

#include "formtree/sequence_merge.h"

namespace lintark {
namespace {

// The lines of `text`, each with its line end; the last one may have none.
SequenceKeys Lines(std::string_view text) {
  SequenceKeys lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

// The first newline alone decides, so "a\r\nb\n" gives "\r\n".
std::string_view LineEndOf(std::string_view text) {
  const std::size_t end = text.find('\n');
  if (end != std::string_view::npos && end > 0 && text[end - 1] == '\r') return "\r\n";
  return "\n";
}

// Gathers the output of one merge. It keeps a reference to the markers and a view of the line end,
// so both must outlive it.
class LineMergeWriter {
 public:
  LineMergeWriter(const ConflictMarkers& markers, std::string_view line_end)
      : markers_(markers), line_end_(line_end) {}

  void Append(const SequenceKeys& lines, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) result_.text.append(lines[i]);
  }

  // A side of a conflict ends with a line end, so that the marker after it starts a line.
  void AppendSide(const SequenceKeys& lines, std::size_t begin, std::size_t end) {
    Append(lines, begin, end);
    if (end > begin && !lines[end - 1].ends_with('\n')) result_.text.append(line_end_);
  }

  void Marker(char mark, const std::string& label) {
    result_.text.append(static_cast<std::size_t>(markers_.size), mark);
    if (!label.empty()) result_.text.append(" ").append(label);
    result_.text.append(line_end_);
  }

  LineMergeResult& Result() { return result_; }

 private:
  const ConflictMarkers& markers_;
  std::string_view line_end_;
  LineMergeResult result_;
};

}  // namespace

LineMergeResult MergeLines(std::string_view base_text, std::string_view ours_text,
                           std::string_view theirs_text, const ConflictMarkers& markers,
                           std::optional<ConflictSide> side) {
  const SequenceKeys base = Lines(base_text);
  const SequenceKeys ours = Lines(ours_text);
  const SequenceKeys theirs = Lines(theirs_text);
  LineMergeWriter writer(markers, LineEndOf(ours_text));
  for (const MergeChunk& chunk : MergeSequences(base, ours, theirs)) {
    // A stable chunk has the same lines in all three versions, so it needs no resolving and is
    // copied from ours.
    const ChunkOutcome outcome =
        chunk.stable ? ChunkOutcome::kOurs : ResolveChunk(chunk, base, ours, theirs);
    switch (outcome) {
      case ChunkOutcome::kOurs:
        writer.Append(ours, chunk.ours_begin, chunk.ours_end);
        break;
      case ChunkOutcome::kTheirs:
        writer.Append(theirs, chunk.theirs_begin, chunk.theirs_end);
        break;
      case ChunkOutcome::kConflict:
        ++writer.Result().conflicts;
        if (side) {
          // Ours needs a closing line end here because theirs' lines follow directly: ours "x" and
          // theirs "y\n" come out as "x\ny\n", not "xy\n". A side that stands alone is copied as
          // it is, so a missing last line end stays missing.
          if (*side == ConflictSide::kUnion) {
            writer.AppendSide(ours, chunk.ours_begin, chunk.ours_end);
          } else if (*side == ConflictSide::kOurs) {
            writer.Append(ours, chunk.ours_begin, chunk.ours_end);
          }
          if (*side != ConflictSide::kOurs) {
            writer.Append(theirs, chunk.theirs_begin, chunk.theirs_end);
          }
          break;
        }
        writer.Marker('<', markers.ours);
        writer.AppendSide(ours, chunk.ours_begin, chunk.ours_end);
        writer.Marker('|', markers.base);
        writer.AppendSide(base, chunk.base_begin, chunk.base_end);
        writer.Marker('=', "");
        writer.AppendSide(theirs, chunk.theirs_begin, chunk.theirs_end);
        writer.Marker('>', markers.theirs);
        break;
    }
  }
  // Result() gives a reference, so without the move the whole text would be copied.
  return std::move(writer.Result());
}

}  // namespace lintark
