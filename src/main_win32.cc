// The Windows program: the run over the Win32 platform. A windowed program that opens no
// window of its own; its arguments come from the command line, not from WinMain's parameters.
#include "driver/program.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  lintark::Win32Platform platform;
  return lintark::RunProgram(platform);
}
