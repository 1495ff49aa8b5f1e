// The program on Linux and macOS: the run over the POSIX platform. An interrupt removes the
// text files the run has written before it ends the program.
#include "driver/program.h"
#include "platform/posix/held_files.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  lintark::RemoveHeldTextFilesOnInterrupt();
  lintark::PosixPlatform platform(argc, argv);
  return lintark::RunProgram(platform);
}
