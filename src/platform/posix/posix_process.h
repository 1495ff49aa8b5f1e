// PosixProcess: the comparison tool started as a child process, awaited with waitpid.
#ifndef LINTARK_PLATFORM_POSIX_POSIX_PROCESS_H_
#define LINTARK_PLATFORM_POSIX_POSIX_PROCESS_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/platform.h"

namespace lintark {

class PosixProcess : public Process {
 public:
  /// Starts `launch.application` itself (never searched for in PATH, no shell) with the
  /// arguments `launch.argv` and this process's environment. Null when the path is no regular
  /// executable file or the start fails, with errno telling why.
  static std::unique_ptr<PosixProcess> Start(const ToolLaunch& launch);

  /// Runs `launch` as Start starts it, to its end, with its standard output read through a
  /// pipe; nullopt when it cannot be started, with errno telling why.
  static std::optional<CommandOutput> RunCapturing(const ToolLaunch& launch);

  /// Takes over a child process to await.
  explicit PosixProcess(pid_t pid) : pid_(pid) {}

  /// The exit status, or 128 plus the signal that ended the process.
  std::uint32_t Wait() override;

 private:
  pid_t pid_;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_POSIX_PROCESS_H_
