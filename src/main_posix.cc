// The program on Linux and macOS: the run over the POSIX platform.
#include "driver/program.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  lintark::PosixPlatform platform(argc, argv);
  return lintark::RunProgram(platform);
}
