#include "merge/conflict_split.h"

#include <utility>

#include "base/line_break.h"
#include "formconv/conflict_marker.h"

namespace lintark {
namespace {

// A marker line: its character and how many of them lead it.
struct Marker {
  char mark = 0;
  std::size_t size = 0;
};

// The marker `line` is (without its line end), or none (formconv/conflict_marker.h).
std::optional<Marker> MarkerOf(std::string_view line) {
  const std::size_t size = ConflictMarkerSize(line);
  if (size == 0) return std::nullopt;
  return Marker{line[0], size};
}

// What follows a marker's characters and the blank after them, without the line end.
std::string LabelOf(std::string_view line, std::size_t size) {
  line = line.substr(std::min(size + 1, line.size()));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

std::string LinePlace(std::int32_t line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

std::int32_t FirstConflictMarkerLine(std::string_view text) {
  LineCutter lines(text);
  for (std::string_view line; lines.Next(line);) {
    if (MarkerOf(WithoutLineEnd(line))) return lines.Number();
  }
  return 0;
}

std::optional<ConflictVersions> SplitConflicts(std::string_view text, MissingBase missing,
                                               std::string& error) {
  enum class Section { kOutside, kOurs, kBase, kTheirs };
  ConflictVersions versions;
  Section section = Section::kOutside;
  std::size_t size = 0;     // of the open conflict's markers
  bool had_base = false;    // the open conflict has a base section
  std::size_t ours_start = 0;  // where the open conflict's lines begin in versions.ours
  std::int32_t opened = 0;
  LineCutter lines(text);
  for (std::string_view line; lines.Next(line);) {
    const std::optional<Marker> marker = MarkerOf(WithoutLineEnd(line));
    if (marker && versions.conflicts == 0 && (section == Section::kOutside || marker->size == size)) {
      std::string* label = marker->mark == '<'   ? &versions.ours_label
                           : marker->mark == '|' ? &versions.base_label
                           : marker->mark == '>' ? &versions.theirs_label
                                                 : nullptr;
      if (label != nullptr) *label = LabelOf(WithoutLineEnd(line), marker->size);
    }
    const bool ours_size = marker && (section == Section::kOutside || marker->size == size);
    if (!ours_size) {
      if (section != Section::kTheirs && section != Section::kBase) versions.ours.append(line);
      if (section != Section::kOurs && section != Section::kTheirs) versions.base.append(line);
      if (section != Section::kOurs && section != Section::kBase) versions.theirs.append(line);
      continue;
    }
    const char mark = marker->mark;
    if (section == Section::kOutside) {
      if (mark != '<') {
        error = LinePlace(lines.Number()) + "conflict marker outside a conflict";
        return std::nullopt;
      }
      section = Section::kOurs;
      size = marker->size;
      had_base = false;
      ours_start = versions.ours.size();
      opened = lines.Number();
    } else if (mark == '|' && section == Section::kOurs) {
      section = Section::kBase;
      had_base = true;
    } else if (mark == '=' && (section == Section::kOurs || section == Section::kBase)) {
      if (!had_base) {
        ++versions.without_base;
        if (missing == MissingBase::kOurs) versions.base.append(versions.ours, ours_start);
      }
      section = Section::kTheirs;
    } else if (mark == '>' && section == Section::kTheirs) {
      section = Section::kOutside;
      ++versions.conflicts;
    } else {
      error = LinePlace(lines.Number()) + "conflict marker out of order";
      return std::nullopt;
    }
  }
  if (section != Section::kOutside) {
    error = LinePlace(opened) + "conflict without its end marker";
    return std::nullopt;
  }
  return versions;
}

std::optional<std::string> BaseOfConflicts(std::string_view text, int& without_base) {
  without_base = 0;
  std::optional<std::string> base;
  // Each round takes the outermost conflicts apart; a base of a base has markers that are two
  // longer each time, and a text has fewer of them than it has lines.
  for (std::string_view rest = text; FirstConflictMarkerLine(rest) != 0;) {
    std::string error;
    std::optional<ConflictVersions> versions = SplitConflicts(rest, MissingBase::kOurs, error);
    if (!versions || versions->conflicts == 0) break;
    without_base += versions->without_base;
    base = std::move(versions->base);
    rest = *base;
  }
  return base;
}

}  // namespace lintark
