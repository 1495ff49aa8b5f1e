// The git set-up mode: one command that writes the recipes a team needs for forms into git's
// settings (the text diff, the comparison tool as difftool, the merge driver, the mergetool,
// the change-list, review and resolve aliases) and the attribute lines that name the forms,
// for the repository or, with --global, for every repository of the user. It runs git itself,
// by its full path and an argument vector, never through a shell.
#ifndef LINTARK_DRIVER_SETUP_GIT_MODE_H_
#define LINTARK_DRIVER_SETUP_GIT_MODE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"
#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kSetupGitOption = "--setup-git";
inline constexpr std::string_view kGlobalModifier = "--global";
inline constexpr std::string_view kHookModifier = "--hook";

/// The attribute line that gives the forms (".dfm" in any letter case) their diff and merge
/// driver.
inline constexpr std::string_view kFormAttributes =
    "*.[dD][fF][mM] diff=dfm merge=dfm whitespace=cr-at-eol";

/// One setting of git's: its name and value.
struct GitSetting {
  std::string name;
  std::string value;
};

/// The settings the set-up writes. `program` is how the recipes start Lintark ("lintark", or
/// its full path quoted for the shell git runs them in); `scripts` the folder of the installed
/// scripts (lintark-resolve, lintark-review, lintark-mergetool), empty when PATH finds them by
/// name; without it, the recipes that use them are left out.
std::vector<GitSetting> GitRecipeSettings(const std::string& program,
                                          const std::optional<std::string>& scripts);

/// `argv` as one Windows command line that the C runtime splits into `argv` again.
std::string WindowsCommandLine(const std::vector<std::string>& argv);

/// Writes what it changed on standard output, one line a change, or that nothing was to be
/// changed. Returns 0, or 1 when git cannot be run or fails, or a file cannot be written.
int RunSetupGitMode(Platform& platform, const OptionArguments& arguments);

}  // namespace lintark

#endif  // LINTARK_DRIVER_SETUP_GIT_MODE_H_
