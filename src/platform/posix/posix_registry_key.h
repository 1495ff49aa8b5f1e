// PosixRegistryKey: a key of the local machine's registry, which here is a registry export
// file: the file named by the environment variable LINTARK_REGISTRY, else
// /etc/lintark/registry.reg. The file's access rights stand for the key's: a key opens with
// all access only when the user may write the file, and for reading when the user may read it.
// The key holds a copy of its values, taken when it was opened.
#ifndef LINTARK_PLATFORM_POSIX_POSIX_REGISTRY_KEY_H_
#define LINTARK_PLATFORM_POSIX_POSIX_REGISTRY_KEY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/posix/registry_file.h"

namespace lintark {

inline constexpr std::string_view kRegistryFileVariable = "LINTARK_REGISTRY";
inline constexpr std::string_view kDefaultRegistryFile = "/etc/lintark/registry.reg";

/// The largest registry file read; a real export of one product's keys is a few kilobytes.
inline constexpr std::size_t kRegistryFileLimit = 4 * 1024 * 1024;

// The failures of a registry file that is no file to read; %s is the file's path.
inline constexpr std::string_view kRegistryIsFolder =
    "Lintark: registry file %s: the path names a folder, not a file";
inline constexpr std::string_view kRegistryNotRegular =
    "Lintark: registry file %s: the path names a pipe, socket or device, not a regular file";
inline constexpr std::string_view kRegistryTooLarge =
    "Lintark: registry file %s: the file is larger than 4 MiB";

/// The registry file this process uses.
std::string RegistryFilePath();

class PosixRegistryKey : public RegistryKey {
 public:
  /// Opens `path` below HKEY_LOCAL_MACHINE of the registry file at `registry_file` with the
  /// `access` asked for. Null when the file is missing, the user lacks the rights the access
  /// needs, or the key does not exist; a file with bad syntax raises Exception naming the line,
  /// and a folder, a pipe or device, or a file beyond kRegistryFileLimit raises Exception
  /// naming the file. Nothing waits: a pipe at the path is refused, not read.
  static std::unique_ptr<PosixRegistryKey> OpenLocalMachine(const std::string& registry_file,
                                                            const std::string& path,
                                                            KeyAccess access);

  /// A key holding `values`, the copy taken from the registry file.
  explicit PosixRegistryKey(RegistryValues values) : values_(std::move(values)) {}

  std::optional<RegistryValueInfo> QueryValueInfo(const std::string& name) override;
  /// The value's data; nullopt when it is larger than `size`.
  std::optional<std::string> QueryValueData(const std::string& name,
                                            std::uint32_t size) override;

 private:
  RegistryValues values_;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_POSIX_REGISTRY_KEY_H_
