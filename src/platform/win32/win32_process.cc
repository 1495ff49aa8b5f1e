#include "platform/win32/win32_process.h"

#include <string>
#include <vector>

#include "platform/win32/windows_api.h"

namespace lintark {
namespace {

// "Inherit handles" is passed as true with all 32 bits set.
constexpr BOOL kInheritHandles = -1;

// The startup record's size field, 68 on 32-bit Windows, is the only field set.
static_assert(sizeof(void*) != 4 || sizeof(STARTUPINFOA) == 68);

}  // namespace

std::unique_ptr<Win32Process> Win32Process::Start(const ToolLaunch& launch) {
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> command_line(launch.command_line.begin(), launch.command_line.end());
  command_line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(launch.application.c_str(), command_line.data(), nullptr, nullptr,
                      kInheritHandles, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup,
                      &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return std::make_unique<Win32Process>(process.hProcess);
}

Win32Process::~Win32Process() { CloseHandle(process_); }

std::uint32_t Win32Process::Wait() {
  WaitForSingleObject(process_, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process_, &status);
  return status;
}

}  // namespace lintark
