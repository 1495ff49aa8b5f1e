/*
 * Holds one registry handle from opening to RegCloseKey and reads a value in two queries: the
 * first passes no buffer and gets only the type and size, the second fills a buffer of the size
 * the caller passes. A failed open gives null, a failed query an empty optional.
 */
#include "platform/win32/win32_registry_key.h"

#include "platform/win32/windows_api.h"

namespace lintark {

std::unique_ptr<Win32RegistryKey> Win32RegistryKey::OpenLocalMachine(const std::string& path,
                                                                     KeyAccess access) {
  const REGSAM rights = access == KeyAccess::kAll ? KEY_ALL_ACCESS : KEY_READ;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, rights, &key) != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<Win32RegistryKey>(key);
}

Win32RegistryKey::~Win32RegistryKey() { RegCloseKey(static_cast<HKEY>(key_)); }

std::optional<RegistryValueInfo> Win32RegistryKey::QueryValueInfo(const std::string& name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(static_cast<HKEY>(key_), name.c_str(), nullptr, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return RegistryValueInfo{type, size};
}

std::optional<std::string> Win32RegistryKey::QueryValueData(const std::string& name,
                                                            std::uint32_t size) {
  std::string data(size, '\0');
  DWORD type = 0;
  DWORD filled = size;
  if (RegQueryValueExA(static_cast<HKEY>(key_), name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &filled) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The value may have shrunk since its size was asked: with size 10 and 6 bytes filled, 6 remain.
  // One that has grown past the buffer already failed above with ERROR_MORE_DATA.
  data.resize(filled < size ? filled : size);
  return data;
}

}  // namespace lintark
