/*
 * Finds the external comparison tool through the registry, starts it on two text files, waits for
 * it and removes the files. The registry value gives a folder, to which a fixed relative path is
 * appended.
 */
#include "driver/tool.h"

#include <cstdint>

#include "base/exceptions.h"

namespace lintark {
namespace {

// The value as a string: empty when it is missing or of size 0.
std::string ReadStringValue(RegistryKey& key, const std::string& name) {
  // Asks for the size first and then for that many bytes. A value of size 0 returns before its
  // type is looked at.
  const std::optional<RegistryValueInfo> info = key.QueryValueInfo(name);
  if (!info || info->size == 0) return {};
  std::optional<std::string> data = key.QueryValueData(name, info->size);
  if (!data) Raise<ERegistryException>(kCannotReadRegistryData, name);
  if (info->type != kRegSz && info->type != kRegExpandSz) {
    Raise<ERegistryException>(kInvalidRegistryType, name);
  }
  // Registry strings usually carry their terminating NUL in the data; left in, it would cut the
  // path short once the suffix is appended.
  if (const std::size_t nul = data->find('\0'); nul != std::string::npos) data->resize(nul);
  return *std::move(data);
}

// With '\\' this gives "\System\Murrelix.EXE".
std::string ToolSuffix(char delimiter) {
  std::string suffix(1, delimiter);
  suffix.append("System");
  suffix.push_back(delimiter);
  suffix.append("Murrelix.EXE");
  return suffix;
}

// Blank covers control characters as well as spaces, and the empty string. Without the cast, a
// byte such as 0xE9 would be negative where char is signed, and so count as blank.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (static_cast<std::uint8_t>(c) > 32) return false;
  }
  return true;
}

std::string Quoted(const std::string& path) { return '"' + path + '"'; }

}  // namespace

std::string LocateComparisonTool(Platform& platform) {
  std::string tool;
  {
    const std::string key_path(kToolKeyPath);
    std::unique_ptr<RegistryKey> key = platform.OpenLocalMachineKey(key_path, KeyAccess::kAll);
    // Full access may be denied to an ordinary user, while reading is enough here.
    if (!key) key = platform.OpenLocalMachineKey(key_path, KeyAccess::kRead);
    if (key) {
      tool = ReadStringValue(*key, std::string(kToolValueName));
      tool.append(ToolSuffix(platform.FolderDelimiter()));
    }
  }  // the key is closed before the path is tested
  // With no key opened, tool is still empty and is caught here.
  if (IsBlank(tool)) Raise<Exception>(kCouldNotLocateTool);
  return tool;
}

ToolLaunch ComparisonToolLaunch(const std::string& tool, const std::string& first_text_file,
                                const std::string& second_text_file) {
  ToolLaunch launch;
  launch.application = tool;
  // The command line needs quotes to keep paths with spaces whole; argv holds each path as its own
  // element and takes them bare.
  launch.command_line =
      Quoted(tool) + ' ' + Quoted(first_text_file) + ' ' + Quoted(second_text_file);
  launch.argv = {tool, first_text_file, second_text_file};
  return launch;
}

std::unique_ptr<Process> LaunchComparisonTool(Platform& platform, const std::string& tool,
                                              const std::string& first_text_file,
                                              const std::string& second_text_file) {
  std::unique_ptr<Process> process =
      platform.StartProcess(ComparisonToolLaunch(tool, first_text_file, second_text_file));
  if (!process) Raise<Exception>(kCreateProcessFailed);
  return process;
}

std::uint32_t AwaitToolExit(Process& tool) { return tool.Wait(); }

void RemoveTextFile(Platform& platform, const std::string& path) {
  // A file that is already gone is passed over, and the result of the deletion is not looked at.
  if (platform.IsExistingFile(path)) platform.DeleteFile(path);
}

}  // namespace lintark
