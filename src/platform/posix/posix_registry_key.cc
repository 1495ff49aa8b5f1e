#include "platform/posix/posix_registry_key.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace lintark {
namespace {

constexpr std::string_view kLocalMachineRoot = "HKEY_LOCAL_MACHINE\\";

/// Rights beyond reading (setting values, making subkeys, ...) need a writable file.
int FileRightsFor(KeyAccess access) { return access == KeyAccess::kAll ? R_OK | W_OK : R_OK; }

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(content).str();
}

}  // namespace

std::string RegistryFilePath() {
  const char* path = std::getenv(std::string(kRegistryFileVariable).c_str());
  return std::string((path != nullptr && *path != '\0') ? path : kDefaultRegistryFile);
}

std::unique_ptr<PosixRegistryKey> PosixRegistryKey::OpenLocalMachine(
    const std::string& registry_file, const std::string& path, KeyAccess access) {
  if (::access(registry_file.c_str(), FileRightsFor(access)) != 0) return nullptr;
  const std::optional<std::string> content = ReadWholeFile(registry_file);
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
