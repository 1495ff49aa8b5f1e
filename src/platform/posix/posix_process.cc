#include "platform/posix/posix_process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace lintark {
namespace {

// Some C libraries report a failed exec only through the child's exit status 127, which
// could not be told apart from the tool's own; so what cannot be started is refused first,
// with errno telling why.
bool IsExecutableFile(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
    return false;
  }
  return ::access(path.c_str(), X_OK) == 0;
}

// Starts `launch.application` with the arguments `launch.argv`, no shell between; the error
// number of posix_spawn.
int Spawn(const ToolLaunch& launch, const posix_spawn_file_actions_t* actions, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& argument : launch.argv) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return ::posix_spawn(&pid, launch.application.c_str(), actions, nullptr, argv.data(), environ);
}

}  // namespace

std::unique_ptr<PosixProcess> PosixProcess::Start(const ToolLaunch& launch) {
  if (!IsExecutableFile(launch.application)) return nullptr;
  pid_t pid = 0;
  const int error = Spawn(launch, nullptr, pid);
  if (error != 0) {
    errno = error;
    return nullptr;
  }
  return std::make_unique<PosixProcess>(pid);
}

std::optional<CommandOutput> PosixProcess::RunCapturing(const ToolLaunch& launch) {
  if (!IsExecutableFile(launch.application)) return std::nullopt;
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  pid_t pid = 0;
  const int error = Spawn(launch, &actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (error != 0) {
    ::close(pipe_ends[0]);
    errno = error;
    return std::nullopt;
  }
  CommandOutput output;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_ends[0], block, sizeof block);
    if (got > 0) {
      output.standard_output.append(block, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipe_ends[0]);
  output.exit_status = PosixProcess(pid).Wait();
  return output;
}

std::uint32_t PosixProcess::Wait() {
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128 + static_cast<std::uint32_t>(WTERMSIG(status));
  return 0;
}

}  // namespace lintark
