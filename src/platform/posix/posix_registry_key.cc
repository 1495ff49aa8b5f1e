#include "platform/posix/posix_registry_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/exceptions.h"

namespace lintark {
namespace {

constexpr std::string_view kLocalMachineRoot = "HKEY_LOCAL_MACHINE\\";

/// Rights beyond reading (setting values, making subkeys, ...) need a writable file.
int FileRightsFor(KeyAccess access) { return access == KeyAccess::kAll ? R_OK | W_OK : R_OK; }

/// Raises the failure `format` naming the registry file.
[[noreturn]] void RefuseRegistryFile(std::string_view format, const std::string& path) {
  Raise<Exception>(format, path);
}

/// The whole content of the registry file; nullopt when it cannot be opened or read. It is
/// opened without waiting, so a pipe at its path cannot hold up the run, and only a regular
/// file of at most kRegistryFileLimit bytes is read.
std::optional<std::string> ReadRegistryFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status;
  const bool known = ::fstat(fd, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    ::close(fd);
    if (!known) return std::nullopt;
    RefuseRegistryFile(S_ISDIR(status.st_mode) ? kRegistryIsFolder : kRegistryNotRegular, path);
  }
  std::string content;
  char chunk[64 * 1024];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      if (got < 0) return std::nullopt;
      return content;
    }
    content.append(chunk, static_cast<std::size_t>(got));
    if (content.size() > kRegistryFileLimit) {
      ::close(fd);
      RefuseRegistryFile(kRegistryTooLarge, path);
    }
  }
}

}  // namespace

std::string RegistryFilePath() {
  const char* path = std::getenv(std::string(kRegistryFileVariable).c_str());
  return std::string((path != nullptr && *path != '\0') ? path : kDefaultRegistryFile);
}

std::unique_ptr<PosixRegistryKey> PosixRegistryKey::OpenLocalMachine(
    const std::string& registry_file, const std::string& path, KeyAccess access) {
  if (::access(registry_file.c_str(), FileRightsFor(access)) != 0) return nullptr;
  const std::optional<std::string> content = ReadRegistryFile(registry_file);
  if (!content) return nullptr;
  const RegistryFile registry = RegistryFile::Parse(*content, registry_file);
  std::optional<RegistryValues> values = registry.Key(std::string(kLocalMachineRoot) + path);
  if (!values) return nullptr;
  return std::make_unique<PosixRegistryKey>(*std::move(values));
}

std::optional<RegistryValueInfo> PosixRegistryKey::QueryValueInfo(const std::string& name) {
  const auto value = values_.find(name);
  if (value == values_.end()) return std::nullopt;
  return RegistryValueInfo{value->second.type,
                           static_cast<std::uint32_t>(value->second.data.size())};
}

std::optional<std::string> PosixRegistryKey::QueryValueData(const std::string& name,
                                                            std::uint32_t size) {
  const auto value = values_.find(name);
  if (value == values_.end() || value->second.data.size() > size) return std::nullopt;
  return value->second.data;
}

}  // namespace lintark
