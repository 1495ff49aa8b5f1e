// HeldFiles: what this process holds of the files its runs use, so that the POSIX program
// gives the guarantees that share modes give the Windows program. Files are told apart by
// identity (device and inode), not by path.
//
// - A form file is noted while a stream reads it: a text file must not be that file.
// - A text file this process has written stays exclusively locked from its creation until the
//   run deletes it (or the process ends): another run cannot empty or rewrite it while the
//   comparison tool shows it. The lock is flock(), advisory, and every Lintark process honours
//   it.
// - A file written beside an output file is held the same way until it takes the output's
//   place or is deleted, so that an interrupt removes it too.
// - When SIGINT, SIGTERM, SIGHUP or SIGXFSZ (a file grown past `ulimit -f`) ends the process,
//   the files it holds are removed first, then its fallback temporary folder when that is
//   empty, and the process then ends by that same signal.
//
// The program has one thread; the tables are changed with those signals blocked, so that the
// handler never sees them half changed.
#ifndef LINTARK_PLATFORM_POSIX_HELD_FILES_H_
#define LINTARK_PLATFORM_POSIX_HELD_FILES_H_

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace lintark {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file that `status` describes.
inline FileIdentity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

/// Notes that a stream of this process reads the file, until EndReading with the same identity
/// (a file read twice at once is noted twice).
void BeginReading(FileIdentity file);
/// Takes back one BeginReading of the file; nothing when none is noted.
void EndReading(FileIdentity file);
/// True while a stream of this process reads the file.
bool IsBeingRead(FileIdentity file);

/// Blocks the signals that remove the held files for its lifetime, so that a file being made
/// is either not yet made or already held when the handler runs.
class InterruptsBlocked {
 public:
  InterruptsBlocked();
  ~InterruptsBlocked();
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t saved_;
};

/// Holds `fd`, a file just created at `path` (a text file, locked, or a file beside an output),
/// by keeping a duplicate of the descriptor, and so a text file's lock, until ReleaseTextFile.
/// A file held already stays held as it is (its first descriptor keeps the lock), under the
/// new path.
void HoldTextFile(const std::string& path, int fd);
/// The identity of the file held at `path`; nullopt when none is held there.
std::optional<FileIdentity> HeldFileAt(const std::string& path);
/// True when this process holds the file as a text file, and so holds its lock.
bool IsHeldTextFile(FileIdentity file);
/// Gives up the text file at `path`: its lock ends. Call it after the file has been deleted.
void ReleaseTextFile(const std::string& path);

/// Notes the folder that an interrupt removes after the held files, when it is empty by then;
/// an empty `path` notes none. The path is kept in a fixed buffer; a longer one is not noted.
void RemoveFolderOnInterrupt(const std::string& path);

/// From now on SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove the held files and then end the
/// process by the same signal. A signal the process was started with ignored stays ignored.
void RemoveHeldTextFilesOnInterrupt();

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_HELD_FILES_H_
