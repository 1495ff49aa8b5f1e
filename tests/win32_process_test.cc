#include "platform/win32/win32_process.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows_api.h"
#include "win32_test_folder.h"

namespace lintark {
namespace {

// Gives the full path in the system folder, so that no search along the path decides which program
// runs.
std::string SystemProgram(const char* name) {
  char folder[MAX_PATH + 1] = {};
  GetSystemDirectoryA(folder, sizeof folder);
  return std::string(folder) + "\\" + name;
}

TEST(Win32ProcessTest, AStartedProcessIsAwaitedWithItsExitStatus) {
  for (std::uint32_t status : {0u, 3u, 259u}) {  // 259 must not read as still running
    ToolLaunch launch;
    launch.application = SystemProgram("cmd.exe");
    // The command line names the program again, in quotes, because by custom its first word is the
    // program itself. For status 3 it ends in /c exit 3.
    launch.command_line = "\"" + launch.application + "\" /c exit " + std::to_string(status);
    auto process = Win32Process::Start(launch);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->Wait(), status);
  }
}

TEST(Win32ProcessTest, RunCapturingGivesTheStandardOutputAndTheExitStatus) {
  ToolLaunch launch;
  launch.application = SystemProgram("cmd.exe");
  launch.command_line = "\"" + launch.application + "\" /c echo one two& exit 5";
  const std::optional<CommandOutput> output = Win32Process::RunCapturing(launch);
  ASSERT_TRUE(output);
  EXPECT_EQ(output->exit_status, 5u);
  EXPECT_EQ(output->standard_output, "one two\r\n");
  launch.application = "\\System\\Murrelix.EXE";
  EXPECT_FALSE(Win32Process::RunCapturing(launch));
}

TEST(Win32ProcessTest, AProgramThatIsNotThereDoesNotStart) {
  Win32TestFolder folder;
  ToolLaunch launch;
  launch.application = "\\System\\Murrelix.EXE";
  launch.command_line = "\"\\System\\Murrelix.EXE\" \"a.~fm\" \"b.~fm\"";
  EXPECT_EQ(Win32Process::Start(launch), nullptr);
  // The first path lacks a drive letter; this one is complete and lies in a folder that exists, so
  // just the file is missing.
  launch.application = folder.File("Murrelix.EXE");
  EXPECT_EQ(Win32Process::Start(launch), nullptr);
}

}  // namespace
}  // namespace lintark
