/*
 * Plays the platform for driver tests from tables and flags that a test sets beforehand and reads
 * afterwards. Streams, registry keys and processes handed out here keep references into the fake,
 * so it must outlive them. Written bytes reach the file table only when their stream is destroyed,
 * so a file has to be closed before it is renamed or read back. Failures are signalled by a null
 * or empty result, in many cases with last_error_text set as well. RunProgramWith joins it all by
 * running the whole program on the fake.
 */
#include "fake_platform.h"

#include <new>
#include <utility>

#include "base/ascii.h"
#include "driver/program.h"
#include "test_code_page.h"

namespace lintark {
namespace {

// A file of the fake's file table, opened as a memory stream; closing it is logged.
class FakeFileStream : public TMemoryStream {
 public:
  // The base is initialised first, so it copies the bytes while `path` is still intact; the move
  // into path_ comes after. Indexing the table would add a missing path, so callers make sure the
  // entry exists before they open it.
  FakeFileStream(FakePlatform& platform, std::string path, bool writes_back,
                 bool loses_last_byte = false)
      : TMemoryStream(platform.files[path]),
        platform_(platform),
        path_(std::move(path)),
        writes_back_(writes_back),
        loses_last_byte_(loses_last_byte) {
    // Only readers are registered; CreateTextFile refuses a path as long as one is open.
    if (!writes_back_) platform_.files_being_read.insert(path_);
  }
  ~FakeFileStream() override {
    if (writes_back_) platform_.files[path_] = Data();
    // Bytes "abc" end up stored as "ab". The check for empty data is needed because pop_back on an
    // empty string is undefined.
    if (loses_last_byte_ && !Data().empty()) platform_.files[path_].pop_back();
    // Erasing by iterator removes one entry; erasing by value would drop other readers of the same
    // path too. The constructor's insert guarantees that find succeeds.
    if (!writes_back_) platform_.files_being_read.erase(platform_.files_being_read.find(path_));
    platform_.calls.push_back("CloseFile " + path_);
  }

 private:
  FakePlatform& platform_;
  std::string path_;
  bool writes_back_;
  bool loses_last_byte_;
};

// A pipe: it reads on and cannot move back, so seeking does nothing.
class OneWayStream : public TMemoryStream {
 public:
  explicit OneWayStream(std::string_view data) : TMemoryStream(data) {}
  void SeekRelative(std::int64_t) override {}
};

class FakeKey : public RegistryKey {
 public:
  // The key is a reference into the registry map. Adding other keys leaves it valid, but erasing
  // this entry while the key is open would not.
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
    // The requested size is logged, so a test can compare it with the size that QueryValueInfo
    // gave.
    calls_.push_back("QueryValueData " + name + " " + std::to_string(size));
    const auto value = key_.values.find(name);
    // With data_query_fails set, the size query still succeeds and only this second step fails.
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
  // No process runs. The hook acts in its place, for example by putting output into the file
  // table, and the status is read after it, so the hook may set that as well.
  std::uint32_t Wait() override {
    platform_.calls.push_back("Wait");
    if (platform_.while_tool_runs) platform_.while_tool_runs();
    return platform_.tool_exit_status;
  }

 private:
  FakePlatform& platform_;
};

// Folds two-byte sequences into one byte, which is right for U+0080 to U+00FF: C3 B6 gives (3 <<
// 6) | 0x36 = F6. Other bytes are copied unchanged, including a lead byte at the very end, where
// there is no second byte to read.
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

// Starts from fresh arguments, so a split list set earlier does not linger beside the new command
// line.
void FakePlatform::SetCommandLine(const std::string& after_program) {
  arguments = ProgramArguments{};
  arguments.command_line = "lintark.exe " + after_program;
}

void FakePlatform::InstallTool(const std::string& program_base, std::uint32_t type) {
  // Indexing creates the key when absent and otherwise keeps its access flags, so a test may deny
  // access before or after this call.
  registry["Software\\Quorvane\\Veldrake"].values["ProgramBase"] = {type, program_base, false};
}

std::vector<std::string> FakePlatform::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  for (const std::string& call : calls) {
    // rfind from position 0 can match only at the start. An empty prefix therefore returns the
    // whole log.
    if (call.rfind(prefix, 0) == 0) matching.push_back(call);
  }
  return matching;
}

char FakePlatform::LocaleDecimalSeparator() { return decimal_separator; }

LeadByteSet FakePlatform::SystemLeadByteSet() { return lead_bytes; }

std::string FakePlatform::FixedText(std::string_view utf8) {
  return fixed_texts_as_latin1 ? Latin1FromUtf8(utf8) : std::string(utf8);
}

std::unique_ptr<CodePageTable> FakePlatform::CodePageCharacters(std::uint32_t code_page) {
  calls.push_back("CodePageCharacters " + std::to_string(code_page));
  return code_page == 1252 ? TestCodePageTable() : nullptr;
}

ProgramArguments FakePlatform::Arguments() {
  calls.push_back("Arguments");
  return arguments;
}

std::string FakePlatform::TemporaryFolder() {
  calls.push_back("TemporaryFolder");
  if (temporary_folder.empty()) last_error_text = "no folder";
  return temporary_folder;
}

bool FakePlatform::IsNullDevice(const std::string& path) {
  return IsSamePath(path, "nul") || path == "/dev/null";
}

std::unique_ptr<TStream> FakePlatform::OpenFormFile(const std::string& path) {
  calls.push_back("OpenFormFile " + path);
  return OpenFromTheFileTable(path);
}

// Callers log the attempt first, so it shows in `calls` even when this throws. A locked path with
// no entry counts as not found, because existence is tested first.
std::unique_ptr<TStream> FakePlatform::OpenFromTheFileTable(const std::string& path) {
  if (memory_runs_out_on_open) throw std::bad_alloc();
  if (files.count(path) == 0) {
    last_error_text = "file not found";
    return nullptr;
  }
  if (locked_files.count(path) != 0) {
    last_error_text = "file in use";
    return nullptr;
  }
  return std::make_unique<FakeFileStream>(*this, path, false);
}

InputStream FakePlatform::OpenInputFile(const std::string& path) {
  calls.push_back("OpenInputFile " + path);
  if (folders.count(path) != 0) {
    last_error_text = "is a folder";
    return {};
  }
  if (pipes.count(path) != 0) return {std::make_unique<OneWayStream>(pipes[path]), false};
  std::unique_ptr<TStream> stream = OpenFromTheFileTable(path);
  // Must be worked out before the move, which leaves `stream` null.
  const bool seekable = stream != nullptr;
  return {std::move(stream), seekable};
}

InputStream FakePlatform::StandardInput() {
  calls.push_back("StandardInput");
  if (standard_input_is_a_pipe) return {std::make_unique<OneWayStream>(standard_input), false};
  return {std::make_unique<TMemoryStream>(standard_input), true};
}

std::unique_ptr<TStream> FakePlatform::CreateTextFile(const std::string& path) {
  calls.push_back("CreateTextFile " + path);
  // A file still open for reading cannot be overwritten, so a driver that writes onto its own
  // input must close the input first.
  if (locked_files.count(path) != 0 || folders.count(path) != 0 ||
      files_being_read.count(path) != 0) {
    last_error_text = folders.count(path) != 0 ? "is a folder" : "file in use";
    return nullptr;
  }
  // The old bytes are gone at once, and the new ones appear only on closing; a reader in between
  // sees an empty file.
  files[path].clear();
  return std::make_unique<FakeFileStream>(*this, path, true);
}

std::unique_ptr<TStream> FakePlatform::CreateFileBeside(const std::string& path,
                                                        std::string& created_path) {
  calls.push_back("CreateFileBeside " + path);
  if (locked_files.count(path) != 0) {
    last_error_text = "folder not writable";
    return nullptr;
  }
  // One counter serves all paths: after "a.dfm.~1", a file beside b.dfm is "b.dfm.~2". A refused
  // call uses up no number.
  created_path = path + ".~" + std::to_string(++files_created_beside_);
  files[created_path].clear();
  return std::make_unique<FakeFileStream>(*this, created_path, true,
                                          files_beside_lose_last_byte);
}

bool FakePlatform::RenameReplacing(const std::string& from, const std::string& to) {
  calls.push_back("RenameReplacing " + from + " " + to);
  // A missing source fails too, with the same text; the target need not exist.
  if (locked_files.count(to) != 0 || files.count(from) == 0) {
    last_error_text = "file in use";
    return false;
  }
  files[to] = files[from];
  files.erase(from);
  return true;
}

void FakePlatform::WriteStandardError(std::string_view text) { standard_error.append(text); }

std::unique_ptr<RegistryKey> FakePlatform::OpenLocalMachineKey(const std::string& path,
                                                               KeyAccess access) {
  const bool all = access == KeyAccess::kAll;
  calls.push_back("OpenKey " + path + (all ? " all" : " read"));
  const auto key = registry.find(path);
  if (key == registry.end()) return nullptr;
  // Each kind of access has its own flag, so a key can refuse full access and then open for
  // reading. An absent key and a refused one both give null.
  const bool granted = all ? key->second.grants_all_access : key->second.grants_read;
  if (!granted) return nullptr;
  return std::make_unique<FakeKey>(key->second, calls);
}

std::unique_ptr<Process> FakePlatform::StartProcess(const ToolLaunch& launch) {
  calls.push_back("StartProcess " + launch.command_line);
  // Recorded before the failure check, so a test can inspect a launch that did not start.
  launches.push_back(launch);
  if (process_start_fails) return nullptr;
  return std::make_unique<FakeProcess>(*this);
}

bool FakePlatform::IsSamePath(const std::string& first, const std::string& second) {
  return EqualsIgnoringAsciiCase(first, second);
}

bool FakePlatform::IsExistingFile(const std::string& path) {
  return files.count(path) != 0 && folders.count(path) == 0;
}

void FakePlatform::DeleteFile(const std::string& path) {
  calls.push_back("DeleteFile " + path);
  // A locked file stays without any error, and deleting an absent one does nothing.
  if (locked_files.count(path) == 0) files.erase(path);
}

namespace {

bool IsFakeDelimiter(char c) { return c == '\\' || c == '/'; }

// The part of `path` below `folder`, when `path` lies below it; else nullopt.
std::optional<std::string> BelowFolder(const std::string& folder, const std::string& path) {
  const bool ends_with_delimiter = !folder.empty() && IsFakeDelimiter(folder.back());
  const std::size_t start = folder.size() + (ends_with_delimiter ? 0 : 1);
  // For folder "C:\Forms" start is 9, so "C:\Forms\a.dfm" gives "a.dfm". The length test rejects
  // the folder itself and also keeps the index in the next check within range.
  if (path.size() <= start || !path.starts_with(folder)) return std::nullopt;
  // Without this, "C:\Forms2\a.dfm" would count as lying below "C:\Forms".
  if (!ends_with_delimiter && !IsFakeDelimiter(path[folder.size()])) return std::nullopt;
  return path.substr(start);
}

}  // namespace

bool FakePlatform::IsFolder(const std::string& path) {
  if (folders.count(path) != 0) return true;
  // Only files imply their parents; a folder that holds nothing but empty folders must be listed
  // itself.
  for (const auto& file : files) {
    if (BelowFolder(path, file.first)) return true;
  }
  return false;
}

std::optional<std::vector<FolderEntry>> FakePlatform::ListFolder(const std::string& path) {
  calls.push_back("ListFolder " + path);
  if (unlistable_folders.count(path) != 0 || !IsFolder(path)) {
    last_error_text = "permission denied";
    return std::nullopt;
  }
  // Keyed by name, so many files below one subfolder yield a single entry, and the result comes
  // out sorted.
  std::map<std::string, FolderEntry::Kind> found;
  auto take = [&](const std::string& entry, bool is_folder) {
    const std::optional<std::string> below = BelowFolder(path, entry);
    if (!below) return;
    const std::size_t delimiter = below->find_first_of("\\/");
    const std::string name = below->substr(0, delimiter);
    // For "C:\Forms\sub\a.dfm" listed from "C:\Forms", `below` has 9 characters and the name 3, so
    // 18 - 9 + 3 = 12 characters remain: "C:\Forms\sub". Links are looked up by this full path.
    const std::string full = entry.substr(0, entry.size() - below->size() + name.size());
    FolderEntry::Kind kind = delimiter != std::string::npos || is_folder
                                 ? FolderEntry::Kind::kFolder
                                 : FolderEntry::Kind::kFile;
    if (links.count(full) != 0) kind = FolderEntry::Kind::kOther;
    found[name] = kind;
  };
  for (const auto& file : files) take(file.first, false);
  // Taken after the files, so a path in both tables is listed as a folder, in line with
  // IsExistingFile.
  for (const std::string& folder : folders) take(folder, true);
  std::vector<FolderEntry> entries;
  for (const auto& [name, kind] : found) entries.push_back({name, kind});
  return entries;
}

std::optional<ModuleInfo> FakePlatform::ModuleAt(const void* address) {
  const auto location = reinterpret_cast<std::uintptr_t>(address);
  for (const FakeModule& module : modules) {
    // Comparing the distance from the base avoids overflow in base + size. The end is exclusive:
    // base 0x400000 with size 0x100000 holds 0x4FFFFF but not 0x500000.
    if (location >= module.base && location - module.base < module.size) {
      return ModuleInfo{module.file_name, module.base};
    }
  }
  return std::nullopt;
}

std::string FakePlatform::ProgramFile() { return program_file; }

void FakePlatform::ShowErrorBox(const std::string& text, const std::string& title) {
  calls.push_back("ShowErrorBox");
  boxes.push_back({text, title});
}

int RunProgramWith(FakePlatform& platform, std::vector<std::string> after_program) {
  after_program.insert(after_program.begin(), "lintark");
  // Replaces any command line set before; the program name comes first in the list, as in argv.
  platform.arguments = ProgramArguments{true, "", std::move(after_program)};
  return RunProgram(platform);
}

}  // namespace lintark
