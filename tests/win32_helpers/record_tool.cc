// A stand-in for the comparison tool in the end-to-end tests of the Windows program. It
// records its exact command line (command_line.txt) and keeps copies of the two files it was
// given (first.txt, second.txt) in the folder that LINTARK_RECORD_DIR names, then ends with
// the exit status it was built with. Without LINTARK_RECORD_DIR it records nothing and ends
// with 99. When LINTARK_TOOL_WAIT_FOR names a file, the tool then marks that it has taken the
// texts (taken.txt) and runs on until that file exists, for at most 30 seconds.
#include <windows.h>

#include <cstring>
#include <string>

#ifndef LINTARK_TOOL_EXIT_STATUS
#define LINTARK_TOOL_EXIT_STATUS 0
#endif

namespace {

void WriteWholeFile(const std::string& path, const char* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  CloseHandle(file);
}

/// Returns when the file exists, or after 30 seconds.
void AwaitFile(const char* path) {
  for (int i = 0; i < 600 && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
}

}  // namespace

int main(int argc, char** argv) {
  char folder[MAX_PATH + 1] = {};
  if (GetEnvironmentVariableA("LINTARK_RECORD_DIR", folder, sizeof folder) == 0) return 99;
  const std::string record = std::string(folder) + "\\";
  WriteWholeFile(record + "command_line.txt", GetCommandLineA());
  if (argc > 1) CopyFileA(argv[1], (record + "first.txt").c_str(), FALSE);
  if (argc > 2) CopyFileA(argv[2], (record + "second.txt").c_str(), FALSE);
  char release[MAX_PATH + 1] = {};
  if (GetEnvironmentVariableA("LINTARK_TOOL_WAIT_FOR", release, sizeof release) != 0) {
    WriteWholeFile(record + "taken.txt", "");
    AwaitFile(release);
  }
  return LINTARK_TOOL_EXIT_STATUS;
}
