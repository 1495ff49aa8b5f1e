/*
 * Keeps, in process-wide tables, the files being read and the files written, and deletes the
 * written ones when a signal ends the process. Functions that change a table first block the
 * handled signals, because the handler walks the same memory. Files are compared by identity,
 * while release and lookup go by the path last held. A file therefore has to be held again under
 * its new path before it can be released there.
 */
#include "platform/posix/held_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintark {
namespace {

// Both the blocking and the installing of the handler use this one list: a signal handled but not
// blocked could interrupt a table change.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

struct HeldTextFile {
  std::string path;
  FileIdentity identity;
  int fd = -1;  // a duplicate that keeps the lock
};

std::vector<FileIdentity> files_being_read;
std::vector<HeldTextFile> held_text_files;

// The folder the handler removes; a fixed buffer, since the handler may not allocate.
char folder_to_remove[4096] = {};

// Only async-signal-safe calls: lstat, unlink, rmdir, sigaction, sigprocmask, raise.
void RemoveHeldTextFilesAndEnd(int signal) {
  for (const HeldTextFile& file : held_text_files) {
    struct stat status;
    // Only the file this process wrote: a file put at the path since is not ours to remove.
    if (::lstat(file.path.c_str(), &status) == 0 && IdentityOf(status) == file.identity) {
      ::unlink(file.path.c_str());
    }
  }
  // rmdir fails on a folder that still has entries, so other files in it survive.
  if (folder_to_remove[0] != '\0') ::rmdir(folder_to_remove);
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  // The signal is blocked while its own handler runs, so raise alone would leave it pending. With
  // the default action already set, unblocking it lets raise end the process.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

}  // namespace

InterruptsBlocked::InterruptsBlocked() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kInterrupts) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

// Restoring the saved mask, not unblocking, lets these objects nest: HoldTextFile inside Create
// leaves the signals blocked for Create.
InterruptsBlocked::~InterruptsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void BeginReading(FileIdentity file) {
  InterruptsBlocked blocked;
  files_being_read.push_back(file);
}

void EndReading(FileIdentity file) {
  InterruptsBlocked blocked;
  const auto noted = std::find(files_being_read.begin(), files_being_read.end(), file);
  if (noted != files_being_read.end()) files_being_read.erase(noted);
}

bool IsBeingRead(FileIdentity file) {
  return std::find(files_being_read.begin(), files_being_read.end(), file) !=
         files_being_read.end();
}

void HoldTextFile(const std::string& path, int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return;
  const FileIdentity identity = IdentityOf(status);
  InterruptsBlocked blocked;
  for (HeldTextFile& held : held_text_files) {
    if (held.identity == identity) {
      held.path = path;
      return;
    }
  }
  // A duplicate shares the open file, so the flock lock outlives the stream's close. Should
  // duplicating fail, the entry stays with -1 and an interrupt still removes the file.
  const int duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  held_text_files.push_back({path, identity, duplicate});
}

std::optional<FileIdentity> HeldFileAt(const std::string& path) {
  for (const HeldTextFile& held : held_text_files) {
    if (held.path == path) return held.identity;
  }
  return std::nullopt;
}

bool IsHeldTextFile(FileIdentity file) {
  return std::any_of(held_text_files.begin(), held_text_files.end(),
                     [&](const HeldTextFile& held) { return held.identity == file; });
}

void ReleaseTextFile(const std::string& path) {
  InterruptsBlocked blocked;
  const auto held = std::find_if(held_text_files.begin(), held_text_files.end(),
                                 [&](const HeldTextFile& file) { return file.path == path; });
  if (held == held_text_files.end()) return;
  if (held->fd >= 0) ::close(held->fd);
  held_text_files.erase(held);
}

void RemoveFolderOnInterrupt(const std::string& path) {
  InterruptsBlocked blocked;
  // The ending zero needs a byte: 4095 bytes fit, while 4096 give length 0 and clear any earlier
  // folder.
  const std::size_t length = path.size() < sizeof folder_to_remove ? path.size() : 0;
  path.copy(folder_to_remove, length);
  folder_to_remove[length] = '\0';
}

void RemoveHeldTextFilesOnInterrupt() {
  for (int signal : kInterrupts) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = RemoveHeldTextFilesAndEnd;
    sigemptyset(&action.sa_mask);
    // Blocking the other signals too keeps a second one from starting the handler again midway.
    for (int other : kInterrupts) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace lintark
