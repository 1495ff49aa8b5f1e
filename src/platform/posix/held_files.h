// HeldFiles: what this process holds of the files its runs use, so that the POSIX program
// gives the guarantees that share modes give the Windows program. Files are told apart by
// identity (device and inode), not by path.
//
// - A form file is noted while a stream reads it: a text file must not be that file.
// - A text file this process has written stays exclusively locked from its creation until the
//   run deletes it (or the process ends): another run cannot empty or rewrite it while the
//   comparison tool shows it. The lock is flock(), advisory, and every Lintark process honours
//   it.
// - When SIGINT, SIGTERM or SIGHUP ends the process, the text files it holds are removed first,
//   and the process then ends by that same signal.
//
// The program has one thread; the tables are changed with those signals blocked, so that the
// handler never sees them half changed.
#ifndef LINTARK_PLATFORM_POSIX_HELD_FILES_H_
#define LINTARK_PLATFORM_POSIX_HELD_FILES_H_

#include <sys/stat.h>
#include <sys/types.h>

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

/// Keeps the exclusive lock of `fd`, a text file just created at `path`, by keeping a
/// duplicate of the descriptor open until ReleaseTextFile. A file held already stays held as
/// it is (its first descriptor keeps the lock).
void HoldTextFile(const std::string& path, int fd);
/// True when this process holds the file as a text file, and so holds its lock.
bool IsHeldTextFile(FileIdentity file);
/// Gives up the text file at `path`: its lock ends. Call it after the file has been deleted.
void ReleaseTextFile(const std::string& path);

/// From now on SIGINT, SIGTERM and SIGHUP remove the held text files and then end the process
/// by the same signal. A signal the process was started with ignored stays ignored.
void RemoveHeldTextFilesOnInterrupt();

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_HELD_FILES_H_
