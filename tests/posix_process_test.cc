/*
 * Starts real shell scripts from a temporary folder and checks that arguments arrive unsplit and
 * unexpanded, that exit status and output come back whole, and that a file which cannot be run
 * gives null.
 */
#include "platform/posix/posix_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "posix_test_folder.h"

namespace lintark {
namespace {

ToolLaunch LaunchOf(const std::string& tool, const std::string& first, const std::string& second) {
  return ToolLaunch{tool, "\"" + tool + "\" \"" + first + "\" \"" + second + "\"",
                    {tool, first, second}};
}

// Writes a shell script and makes it executable, which a newly written file is not.
std::string Script(const TestFolder& folder, const std::string& name, const std::string& body) {
  const std::string path = folder.Write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(PosixProcessTest, StartPassesEachArgumentWholeAndWaitGivesTheExitStatus) {
  TestFolder folder;
  const std::string record = folder / "args";
  // printf repeats its format for each argument, so the bars show where one ends and the next
  // begins. The script finds the record's path in the environment, so RECORD must be set before
  // Start.
  const std::string tool = Script(folder, "my tool", "printf '%s|' \"$@\" > \"$RECORD\"\nexit 3\n");
  ::setenv("RECORD", record.c_str(), 1);
  std::unique_ptr<Process> process =
      PosixProcess::Start(LaunchOf(tool, "/tmp/a b.~fm", "$(touch x) 'q'"));
  ASSERT_TRUE(process);
  EXPECT_EQ(process->Wait(), 3u);
  EXPECT_EQ(ReadFile(record), "/tmp/a b.~fm|$(touch x) 'q'|");
}

TEST(PosixProcessTest, RunCapturingGivesTheStandardOutputAndTheExitStatus) {
  TestFolder folder;
  // 100000 bytes are more than a pipe usually holds, so the output must be read while the tool
  // still runs; waiting for its end first would block both sides.
  const std::string tool =
      Script(folder, "git", "printf '%s|' \"$@\"\nhead -c 100000 /dev/zero\nexit 4\n");
  const std::optional<CommandOutput> output =
      PosixProcess::RunCapturing(LaunchOf(tool, "a b", "$(touch x)"));
  ASSERT_TRUE(output);
  EXPECT_EQ(output->exit_status, 4u);
  EXPECT_EQ(output->standard_output, "a b|$(touch x)|" + std::string(100000, '\0'));
  EXPECT_FALSE(PosixProcess::RunCapturing(LaunchOf(folder / "missing", "a", "b")));
}

TEST(PosixProcessTest, StartIsNullForWhatIsNoProgram) {
  TestFolder folder;
  const std::string not_executable = folder.Write("plain", "#!/bin/sh\nexit 0\n");
  const std::string garbage = folder.Write("garbage", "\x7f" "ELF nonsense");
  ::chmod(garbage.c_str(), 0755);
  // The bare name sh is refused too: a tool is not searched for in PATH.
  for (const std::string& tool :
       {folder / "missing", folder / "", not_executable, garbage, std::string("sh"),
        std::string("/System/Murrelix.EXE")}) {
    EXPECT_FALSE(PosixProcess::Start(LaunchOf(tool, "a", "b"))) << tool;
  }
}

}  // namespace
}  // namespace lintark
