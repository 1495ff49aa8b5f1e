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

// Starts `launch` with the handles and the default error mode inherited, `flags` added; false
// when CreateProcessA fails (GetLastError tells why).
bool CreateProcessFor(const ToolLaunch& launch, DWORD flags, STARTUPINFOA& startup,
                      PROCESS_INFORMATION& process) {
  // CreateProcessA may write into the command line, so it gets a copy of its own.
  std::vector<char> command_line(launch.command_line.begin(), launch.command_line.end());
  command_line.push_back('\0');
  return CreateProcessA(launch.application.c_str(), command_line.data(), nullptr, nullptr,
                        kInheritHandles, CREATE_DEFAULT_ERROR_MODE | flags, nullptr, nullptr,
                        &startup, &process) != FALSE;
}

}  // namespace

std::unique_ptr<Win32Process> Win32Process::Start(const ToolLaunch& launch) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessFor(launch, 0, startup, process)) return nullptr;
  CloseHandle(process.hThread);
  return std::make_unique<Win32Process>(process.hProcess);
}

std::optional<CommandOutput> Win32Process::RunCapturing(const ToolLaunch& launch) {
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof(inheritable);
  inheritable.bInheritHandle = TRUE;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return std::nullopt;
  // Only the child's end is inherited.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessFor(launch, CREATE_NO_WINDOW, startup, process);
  const DWORD start_error = GetLastError();
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    SetLastError(start_error);
    return std::nullopt;
  }
  CloseHandle(process.hThread);
  CommandOutput output;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(read_end, block, sizeof block, &got, nullptr) && got > 0) {
    output.standard_output.append(block, got);
  }
  CloseHandle(read_end);
  output.exit_status = Win32Process(process.hProcess).Wait();
  return output;
}

Win32Process::~Win32Process() { CloseHandle(process_); }

std::uint32_t Win32Process::Wait() {
  WaitForSingleObject(process_, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process_, &status);
  return status;
}

}  // namespace lintark
