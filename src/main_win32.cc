// The Windows program: the run over the Win32 platform. Linked twice from this one entry: as
// the windowed lintark.exe, which opens no window of its own, and as the console program
// lintark.com for the command prompt (the runtime's console start-up calls WinMain as well).
// Its arguments come from the command line, not from WinMain's parameters.
#include "driver/program.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  lintark::Win32Platform platform;
  return lintark::RunProgram(platform);
}
