/*
 * Answers registry queries from an export file. Opening a key checks the file's rights, reads and
 * parses the whole file, and moves the values of the one key asked for into the returned object;
 * the rest of the parsed file is dropped. An open key is thus a snapshot: later changes to the
 * file do not show in it, and each new opening reads the file again.
 */
#include "platform/posix/registry_file_key.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/posix/registry_file.h"

namespace lintark {
namespace {

constexpr std::string_view kLocalMachineRoot = "HKEY_LOCAL_MACHINE\\";

class RegistryFileKey : public RegistryKey {
 public:
  explicit RegistryFileKey(RegistryValues values) : values_(std::move(values)) {}

  std::optional<RegistryValueInfo> QueryValueInfo(const std::string& name) override {
    const auto value = values_.find(name);
    if (value == values_.end()) return std::nullopt;
    // The size counts the NUL that the parser adds to a quoted text, so a caller can pass it
    // straight to QueryValueData.
    return RegistryValueInfo{value->second.type,
                             static_cast<std::uint32_t>(value->second.data.size())};
  }

  std::optional<std::string> QueryValueData(const std::string& name,
                                            std::uint32_t size) override {
    const auto value = values_.find(name);
    // `size` is the room the caller has. Data that does not fit gives the same nullopt as a
    // missing value, never a shortened text.
    if (value == values_.end() || value->second.data.size() > size) return std::nullopt;
    return value->second.data;
  }

 private:
  RegistryValues values_;
};

/// Rights beyond reading (setting values, making subkeys, ...) need a writable file.
bool NeedsWriteAccess(std::uint32_t access) { return (access & ~kKeyRead) != 0; }

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  // An empty file sets the fail bit of `content`, not of `file`, so it comes back as an empty
  // string, which the parser then refuses for lack of a header.
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(content).str();
}

}  // namespace

std::string RegistryFilePath() {
  const char* path = std::getenv(kRegistryFileVariable);
  // A variable that is set but empty counts as not set.
  return (path != nullptr && *path != '\0') ? path : kDefaultRegistryFile;
}

std::unique_ptr<RegistryKey> OpenRegistryFileKey(const std::string& file_path,
                                                 const std::string& key_path,
                                                 std::uint32_t access) {
  // A single bit outside kKeyRead is enough to require write permission, although nothing here
  // writes the file.
  const int rights = NeedsWriteAccess(access) ? (R_OK | W_OK) : R_OK;
  if (::access(file_path.c_str(), rights) != 0) return nullptr;
  const std::optional<std::string> content = ReadWholeFile(file_path);
  if (!content) return nullptr;
  const RegistryFile registry = RegistryFile::Parse(*content, file_path);
  std::optional<RegistryValues> values = registry.Key(std::string(kLocalMachineRoot) + key_path);
  if (!values) return nullptr;
  return std::make_unique<RegistryFileKey>(*std::move(values));
}

}  // namespace lintark
