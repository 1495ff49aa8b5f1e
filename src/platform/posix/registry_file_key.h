// The registry of the local machine as a registry export file: the file named by the
// environment variable LINTARK_REGISTRY, else /etc/lintark/registry.reg. The file's access
// rights stand for the key's: a key opens with all access only when the user may write the
// file, and for reading when the user may read it.
#ifndef LINTARK_PLATFORM_POSIX_REGISTRY_FILE_KEY_H_
#define LINTARK_PLATFORM_POSIX_REGISTRY_FILE_KEY_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace lintark {

inline constexpr const char* kRegistryFileVariable = "LINTARK_REGISTRY";
inline constexpr const char* kDefaultRegistryFile = "/etc/lintark/registry.reg";

/// The registry file this process uses.
std::string RegistryFilePath();

/// Opens `key_path` below HKEY_LOCAL_MACHINE of the registry file at `file_path` with the
/// `access` asked for. Null when the file is missing, the user lacks the rights the access
/// needs, or the key does not exist; a file with bad syntax raises Exception naming the line.
std::unique_ptr<RegistryKey> OpenRegistryFileKey(const std::string& file_path,
                                                 const std::string& key_path,
                                                 std::uint32_t access);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_REGISTRY_FILE_KEY_H_
