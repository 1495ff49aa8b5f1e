// The comparison tool Murrelix: found through the registry value of the revision-control
// product it comes with, started on the two text files, awaited, and the text files removed.
#ifndef LINTARK_DRIVER_TOOL_H_
#define LINTARK_DRIVER_TOOL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lintark {

inline constexpr std::string_view kToolKeyPath = "Software\\Quorvane\\Veldrake";
inline constexpr std::string_view kToolValueName = "ProgramBase";
inline constexpr std::string_view kCouldNotLocateTool = "Lintark: Could not locate Murrelix";
inline constexpr std::string_view kCreateProcessFailed = "Lintark: CreateProcess failed!";
inline constexpr std::string_view kCannotReadRegistryData = "Konnte Daten für '%s' nicht holen";
inline constexpr std::string_view kInvalidRegistryType = "Ungültiger Datentyp für '%s'";

/// The tool's path: the value "ProgramBase" of the product's key below the local machine,
/// unexpanded and cut at its first NUL, followed by "<delimiter>System<delimiter>Murrelix.EXE".
/// Raises ERegistryException when the value cannot be read or is no string, and Exception
/// "Lintark: Could not locate Murrelix" when the key cannot be opened.
std::string LocateComparisonTool(Platform& platform);

/// What starting the tool on the two text files takes: the tool path as the application, the
/// command line of the three paths each in double quotes, and the three paths as argv.
ToolLaunch ComparisonToolLaunch(const std::string& tool, const std::string& first_text_file,
                                const std::string& second_text_file);

/// Starts the tool on the two text files. Raises Exception "Lintark: CreateProcess failed!".
std::unique_ptr<Process> LaunchComparisonTool(Platform& platform, const std::string& tool,
                                              const std::string& first_text_file,
                                              const std::string& second_text_file);

/// Returns the tool's exit status once its process has ended, whatever that status is.
std::uint32_t AwaitToolExit(Process& tool);

/// Deletes the file when it exists as a file; raises nothing.
void RemoveTextFile(Platform& platform, const std::string& path);

}  // namespace lintark

#endif  // LINTARK_DRIVER_TOOL_H_
