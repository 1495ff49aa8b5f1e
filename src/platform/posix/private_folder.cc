#include "platform/posix/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lintark {
namespace {

constexpr mode_t kOwnerOnly = 0700;

// True when `path` is a folder of `user`'s own reached without a link, with no rights left
// to anyone else. The folder is opened, not merely looked at, so the checks and the change of
// mode apply to the same folder.
bool IsOwnFolder(const std::string& path, uid_t user) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  bool own = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user;
  if (own && (status.st_mode & 07777) != kOwnerOnly) own = ::fchmod(fd, kOwnerOnly) == 0;
  ::close(fd);
  return own;
}

}  // namespace

std::string PrivateTemporaryFolder(const std::string& shared, uid_t user, bool* fresh) {
  if (fresh != nullptr) *fresh = false;
  std::string base = shared;
  if (base.empty() || base.back() != '/') base += '/';
  const std::string folder = base + "lintark-" + std::to_string(user);
  if (::mkdir(folder.c_str(), kOwnerOnly) != 0 && errno != EEXIST) return std::string();
  if (IsOwnFolder(folder, user)) return folder + '/';

  // The name is taken by something that is not ours: a folder of a name never used before.
  std::string made = folder + ".XXXXXX";
  if (::mkdtemp(made.data()) == nullptr) return std::string();
  if (fresh != nullptr) *fresh = true;
  return made + '/';
}

}  // namespace lintark
