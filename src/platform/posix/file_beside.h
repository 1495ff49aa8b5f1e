// The file that replaces an output file: made beside the file the output path reaches, under a
// name of its own that fits any name the folder accepts, with the owner, group and mode of the
// file it replaces, so that renaming it over that file changes the content and nothing else.
// A symbolic link at the output path is written through: its final target is the file
// replaced, and the link stays. What cannot be replaced by a rename without harm is refused: a
// pipe, socket or device (it would become a regular file) and a file with other hard links
// (they would keep the old content).
#ifndef LINTARK_PLATFORM_POSIX_FILE_BESIDE_H_
#define LINTARK_PLATFORM_POSIX_FILE_BESIDE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lintark {

inline constexpr std::string_view kNotARegularFile =
    "the path names a pipe, socket or device, not a regular file";
inline constexpr std::string_view kOtherHardLinks =
    "the file has other hard links, which would keep the old content";

/// The new file and the file it is to replace.
struct Replacement {
  std::string temporary_path;  // the new file, in the folder of `target`
  std::string target;          // the output path, or the file its symbolic links lead to
};

/// Creates the new, empty file for writing the output at `path`, and holds it (see
/// held_files.h) so that an interrupt removes it. The descriptor, or -1 with errno telling why;
/// for a refusal no errno names (see above), `refusal` then holds the reason.
int CreateReplacement(const std::string& path, Replacement& replacement, std::string& refusal);

/// "<name>.~XXXXXX" beside `target`, for mkstemp: the file name cut, at a character boundary,
/// so that the whole name takes at most `longest_name` bytes.
std::string ReplacementPattern(const std::string& target, std::size_t longest_name);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_FILE_BESIDE_H_
