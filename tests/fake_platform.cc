#include "fake_platform.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/exceptions.h"

namespace lintark {
namespace {

// A file stream on an entry of the fake's file table; closing it is logged.
class FakeFileStream : public TStream {
 public:
  FakeFileStream(std::string& data, std::string path, std::vector<std::string>& calls)
      : data_(data), path_(std::move(path)), calls_(calls) {}
  ~FakeFileStream() override { calls_.push_back("CloseFile " + path_); }

  std::int32_t Read(void* destination, std::int32_t count) override {
    if (position_ >= static_cast<std::int64_t>(data_.size())) return 0;
    const auto delivered = static_cast<std::int32_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(data_.size()) - position_));
    std::copy_n(data_.data() + position_, delivered, static_cast<char*>(destination));
    position_ += delivered;
    return delivered;
  }

  std::int32_t Write(const void* source, std::int32_t count) override {
    const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
    if (data_.size() < end) data_.resize(end);
    std::copy_n(static_cast<const char*>(source), count, data_.data() + position_);
    position_ += count;
    return count;
  }

  void SeekRelative(std::int64_t offset) override {
    position_ = std::max<std::int64_t>(0, position_ + offset);
  }

 private:
  std::string& data_;
  std::string path_;
  std::vector<std::string>& calls_;
  std::int64_t position_ = 0;
};

class FakeKey : public RegistryKey {
 public:
  FakeKey(const FakeRegistryKey& key, std::vector<std::string>& calls)
      : key_(key), calls_(calls) {}
  ~FakeKey() override { calls_.push_back("CloseKey"); }

  std::optional<RegistryValueInfo> QueryValueInfo(const std::string& name) override {
    calls_.push_back("QueryValueInfo " + name);
    const auto value = key_.values.find(name);
    if (value == key_.values.end()) return std::nullopt;
    return RegistryValueInfo{value->second.type,
                             static_cast<std::uint32_t>(value->second.data.size())};
  }

  std::optional<std::string> QueryValueData(const std::string& name,
                                            std::uint32_t size) override {
    calls_.push_back("QueryValueData " + name + " " + std::to_string(size));
    const auto value = key_.values.find(name);
    if (value == key_.values.end() || value->second.data_query_fails) return std::nullopt;
    return value->second.data.substr(0, size);
  }

 private:
  const FakeRegistryKey& key_;
  std::vector<std::string>& calls_;
};

class FakeProcess : public Process {
 public:
  explicit FakeProcess(FakePlatform& platform) : platform_(platform) {}
  std::uint32_t Wait() override {
    platform_.calls.push_back("Wait");
    if (platform_.while_tool_runs) platform_.while_tool_runs();
    return platform_.tool_exit_status;
  }

 private:
  FakePlatform& platform_;
};

std::string Latin1FromUtf8(std::string_view utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      text.push_back(static_cast<char>(((byte & 0x1F) << 6) | (utf8[++i] & 0x3F)));
    } else {
      text.push_back(static_cast<char>(byte));
    }
  }
  return text;
}

}  // namespace

FakePlatform::FakePlatform() { SetCommandLine(""); }

void FakePlatform::SetCommandLine(const std::string& after_program) {
  arguments = ProgramArguments{};
  arguments.command_line = "lintark.exe " + after_program;
}

void FakePlatform::InstallTool(const std::string& program_base, std::uint32_t type) {
  registry["Software\\Quorvane\\Veldrake"].values["ProgramBase"] = {type, program_base, false};
}

std::vector<std::string> FakePlatform::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  for (const std::string& call : calls) {
    if (call.rfind(prefix, 0) == 0) matching.push_back(call);
  }
  return matching;
}

char FakePlatform::LocaleDecimalSeparator() { return decimal_separator; }

LeadByteSet FakePlatform::SystemLeadByteSet() { return lead_bytes; }

std::string FakePlatform::FixedText(std::string_view utf8) {
  return fixed_texts_as_latin1 ? Latin1FromUtf8(utf8) : std::string(utf8);
}

ProgramArguments FakePlatform::Arguments() {
  calls.push_back("Arguments");
  return arguments;
}

std::string FakePlatform::TemporaryFolder() {
  calls.push_back("TemporaryFolder");
  return temporary_folder;
}

std::unique_ptr<TStream> FakePlatform::OpenFormFile(const std::string& path) {
  calls.push_back("OpenFormFile " + path);
  if (memory_runs_out_on_open) throw std::bad_alloc();
  const auto file = files.find(path);
  if (file == files.end() || locked_files.count(path) != 0) {
    Raise<EFOpenError>(kCannotOpenFile, path);
  }
  return std::make_unique<FakeFileStream>(file->second, path, calls);
}

std::unique_ptr<TStream> FakePlatform::CreateTextFile(const std::string& path) {
  calls.push_back("CreateTextFile " + path);
  if (locked_files.count(path) != 0 || folders.count(path) != 0) {
    Raise<EFCreateError>(kCannotCreateFile, path);
  }
  std::string& data = files[path];
  data.clear();
  return std::make_unique<FakeFileStream>(data, path, calls);
}

void FakePlatform::WriteStandardError(std::string_view text) { standard_error.append(text); }

std::unique_ptr<RegistryKey> FakePlatform::OpenLocalMachineKey(const std::string& path,
                                                               std::uint32_t access) {
  calls.push_back("OpenKey " + path + (access == kKeyAllAccess ? " all" : " read"));
  const auto key = registry.find(path);
  if (key == registry.end()) return nullptr;
  const bool granted = access == kKeyAllAccess ? key->second.grants_all_access
                                               : access == kKeyRead && key->second.grants_read;
  if (!granted) return nullptr;
  return std::make_unique<FakeKey>(key->second, calls);
}

std::unique_ptr<Process> FakePlatform::StartProcess(const ToolLaunch& launch) {
  calls.push_back("StartProcess " + launch.command_line);
  launches.push_back(launch);
  if (process_start_fails) return nullptr;
  return std::make_unique<FakeProcess>(*this);
}

bool FakePlatform::IsExistingFile(const std::string& path) {
  return files.count(path) != 0 && folders.count(path) == 0;
}

void FakePlatform::DeleteFile(const std::string& path) {
  calls.push_back("DeleteFile " + path);
  if (locked_files.count(path) == 0) files.erase(path);
}

std::optional<ModuleInfo> FakePlatform::ModuleAt(const void* address) {
  const auto location = reinterpret_cast<std::uintptr_t>(address);
  for (const FakeModule& module : modules) {
    if (location >= module.base && location - module.base < module.size) {
      return ModuleInfo{module.file_name, module.base};
    }
  }
  return std::nullopt;
}

std::string FakePlatform::ProgramFile() { return program_file; }

void FakePlatform::ShowErrorBox(const std::string& text, const std::string& title,
                                std::uint32_t flags) {
  calls.push_back("ShowErrorBox");
  boxes.push_back({text, title, flags});
}

}  // namespace lintark
