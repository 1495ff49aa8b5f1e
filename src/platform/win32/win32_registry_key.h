// Win32RegistryKey: an open key of the Windows registry, read through the ANSI functions.
// The key is closed when the object is destroyed.
#ifndef LINTARK_PLATFORM_WIN32_WIN32_REGISTRY_KEY_H_
#define LINTARK_PLATFORM_WIN32_WIN32_REGISTRY_KEY_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace lintark {

class Win32RegistryKey : public RegistryKey {
 public:
  /// Opens `path` below HKEY_LOCAL_MACHINE with `access`, creating nothing; null on failure.
  static std::unique_ptr<Win32RegistryKey> OpenLocalMachine(const std::string& path,
                                                           KeyAccess access);

  /// Takes over an open key (a Windows HKEY).
  explicit Win32RegistryKey(void* key) : key_(key) {}
  ~Win32RegistryKey() override;

  std::optional<RegistryValueInfo> QueryValueInfo(const std::string& name) override;
  /// The bytes the query filled in, at most `size` of them.
  std::optional<std::string> QueryValueData(const std::string& name,
                                            std::uint32_t size) override;

 private:
  void* key_;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_WIN32_WIN32_REGISTRY_KEY_H_
