// The program's arguments. Windows hands over one command line that the program splits by its
// own rules; POSIX hands over the arguments split already, and they are taken as they are.
#ifndef LINTARK_DRIVER_COMMAND_LINE_H_
#define LINTARK_DRIVER_COMMAND_LINE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace lintark {

/// Argument `index` (1 or more) of a whole command line whose first token is the program's
/// path; empty when the command line ends before it. Codes 1 to 32 and empty quote pairs
/// separate tokens; a quoted stretch is taken whole without its quotes. No length limit.
std::string CommandLineArgument(std::string_view command_line, std::size_t index);

/// Every argument after the program's path, split as CommandLineArgument splits them.
std::vector<std::string> CommandLineArguments(std::string_view command_line);

/// Argument `index` (1 or more) as the system handed it over: split from the command line, or
/// argv[index]; empty when missing.
std::string ProgramArgument(const ProgramArguments& arguments, std::size_t index);

/// Every argument after the program's path as the system handed it over.
std::vector<std::string> ProgramArgumentList(const ProgramArguments& arguments);

inline constexpr std::string_view kNameOutsideCodePage =
    "Lintark: The name %s holds characters that the system's code page cannot hold";

/// When the argument `given` (as the system handed it over) holds a character the system's code
/// page cannot hold, that argument with "?" for each such character; else nullopt. The system
/// hands such a name over changed, so that it names another file or none. When the marked
/// command line does not split into as many arguments, every argument counts as changed.
std::optional<std::string> ArgumentOutsideCodePage(const ProgramArguments& arguments,
                                                   const UnheldCharactersMarked& marked,
                                                   std::string_view given);

}  // namespace lintark

#endif  // LINTARK_DRIVER_COMMAND_LINE_H_
