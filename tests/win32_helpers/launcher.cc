// Starts a program with an exact command line, which Wine's own start would rebuild:
//   launcher.exe APPLICATION   with the command line in LINTARK_LAUNCH_COMMAND_LINE
// It waits for the program and ends with its exit code; 98 when the program did not start.
#include <windows.h>

#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 98;
  const DWORD size = GetEnvironmentVariableA("LINTARK_LAUNCH_COMMAND_LINE", nullptr, 0);
  if (size == 0) return 98;
  std::vector<char> command_line(size);
  GetEnvironmentVariableA("LINTARK_LAUNCH_COMMAND_LINE", command_line.data(), size);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 98;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 98;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
