// Win32Process: a process started with CreateProcessA, awaited through its process handle.
#ifndef LINTARK_PLATFORM_WIN32_WIN32_PROCESS_H_
#define LINTARK_PLATFORM_WIN32_WIN32_PROCESS_H_

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/platform.h"

namespace lintark {

class Win32Process : public Process {
 public:
  /// Starts `launch.application` with `launch.command_line`, inheriting handles, environment
  /// and current folder, with the default error mode; null when CreateProcessA fails.
  static std::unique_ptr<Win32Process> Start(const ToolLaunch& launch);

  /// Runs `launch` as Start starts it, to its end, its standard output read through a pipe;
  /// nullopt when it cannot be started (GetLastError tells why).
  static std::optional<CommandOutput> RunCapturing(const ToolLaunch& launch);

  /// Takes over a process handle (a Windows HANDLE).
  explicit Win32Process(void* process) : process_(process) {}
  ~Win32Process() override;

  /// Waits on the handle, so a tool whose own exit status is 259 is recognised as ended too.
  std::uint32_t Wait() override;

 private:
  void* process_;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_WIN32_WIN32_PROCESS_H_
