// Starting the comparison tool as a child process and waiting for it.
#ifndef LINTARK_PLATFORM_POSIX_POSIX_PROCESS_H_
#define LINTARK_PLATFORM_POSIX_POSIX_PROCESS_H_

#include <memory>

#include "platform/platform.h"

namespace lintark {

/// Starts `launch.application` itself (never searched for in PATH, no shell) with the
/// arguments `launch.argv` and this process's environment. Null when the path is no regular
/// executable file or the start fails.
std::unique_ptr<Process> StartChildProcess(const ToolLaunch& launch);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_POSIX_PROCESS_H_
