// A stand-in for the comparison tool in the end-to-end tests of the Windows program. It
// records its exact command line (command_line.txt) and keeps copies of the two files it was
// given (first.txt, second.txt) in the folder that LINTARK_RECORD_DIR names, then ends with
// the exit status it was built with. Without LINTARK_RECORD_DIR it records nothing and ends
// with 99.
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

}  // namespace

int main(int argc, char** argv) {
  char folder[MAX_PATH + 1] = {};
  if (GetEnvironmentVariableA("LINTARK_RECORD_DIR", folder, sizeof folder) == 0) return 99;
  const std::string record = std::string(folder) + "\\";
  WriteWholeFile(record + "command_line.txt", GetCommandLineA());
  if (argc > 1) CopyFileA(argv[1], (record + "first.txt").c_str(), FALSE);
  if (argc > 2) CopyFileA(argv[2], (record + "second.txt").c_str(), FALSE);
  return LINTARK_TOOL_EXIT_STATUS;
}
