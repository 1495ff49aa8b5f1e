#include "platform/posix/file_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/posix/held_files.h"

namespace lintark {
namespace {

constexpr std::string_view kPatternSuffix = ".~XXXXXX";
constexpr int kLongestLinkChain = 40;
constexpr std::size_t kLongestLinkTarget = 4096;
constexpr std::size_t kUsualLongestName = 255;

std::string FolderPartOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The file a write to `path` reaches: `path`, or the final target of the symbolic links at its
/// last part, a relative target read from the link's folder. Nullopt with errno set for a chain
/// longer than the system follows (ELOOP) or a link that cannot be read.
std::optional<std::string> FinalTarget(std::string path) {
  for (int hops = 0; hops <= kLongestLinkChain; ++hops) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(kLongestLinkTarget, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) {
      if (length >= 0) errno = ENAMETOOLONG;
      return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderPartOf(path) + target;
  }
  errno = ELOOP;
  return std::nullopt;
}

std::size_t LongestNameIn(const std::string& folder) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : kUsualLongestName;
}

bool IsUtf8ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// Gives the new file the owner and group of the file it replaces where the system allows (the
/// group alone when the owner cannot be given), then its mode, which a change of owner may
/// have reduced. A set-user or set-group bit is kept only with the owner or group it was for.
void TakeOverOwnership(int fd, const struct stat& replaced) {
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
  mode_t mode = replaced.st_mode & 07777;
  struct stat made = {};
  const bool known = ::fstat(fd, &made) == 0;
  if (!known || made.st_uid != replaced.st_uid) mode &= ~S_ISUID;
  if (!known || made.st_gid != replaced.st_gid) mode &= ~S_ISGID;
  (void)::fchmod(fd, mode);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ReplacementPattern(const std::string& target, std::size_t longest_name) {
  const std::string folder = FolderPartOf(target);
  std::string name = target.substr(folder.size());
  const std::size_t room =
      longest_name > kPatternSuffix.size() ? longest_name - kPatternSuffix.size() : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && IsUtf8ContinuationByte(name[cut])) --cut;
    name.resize(cut);
  }
  return folder + name + std::string(kPatternSuffix);
}

int CreateReplacement(const std::string& path, Replacement& replacement, std::string& refusal) {
  refusal.clear();
  std::optional<std::string> target = FinalTarget(path);
  if (!target) return -1;
  struct stat replaced;
  const bool exists = ::stat(target->c_str(), &replaced) == 0;
  if (!exists && errno != ENOENT) return -1;
  if (exists && S_ISDIR(replaced.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (exists && (!S_ISREG(replaced.st_mode) || replaced.st_nlink > 1)) {
    refusal = S_ISREG(replaced.st_mode) ? kOtherHardLinks : kNotARegularFile;
    errno = EPERM;
    return -1;
  }
  std::string temporary = ReplacementPattern(*target, LongestNameIn(FolderPartOf(*target)));
  InterruptsBlocked blocked;
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  HoldTextFile(temporary, fd);
  if (exists) {
    TakeOverOwnership(fd, replaced);
  } else {
    (void)::fchmod(fd, NewFileMode());
  }
  replacement = {std::move(temporary), *std::move(target)};
  return fd;
}

}  // namespace lintark
