#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/win32/win32_code_page.h"
#include "platform/win32/win32_file_stream.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_registry_key.h"
#include "platform/win32/windows_api.h"

namespace lintark {
namespace {

// The full path of a module, however long: the buffer grows while GetModuleFileNameA fills it
// to the brim (it then cuts the name). Empty when the call fails.
std::string ModuleFileName(HMODULE module) {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetModuleFileNameA(module, buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

// The folder part of `path`, its last delimiter included; "." when it names none. The path is
// read character by character as the system reads it, so the second byte of a double-byte
// character that equals "\" ends no folder.
std::string FolderPart(const std::string& path, std::string_view delimiters) {
  const char* const start = path.c_str();
  std::size_t name_start = 0;
  for (const char* c = start; *c != '\0'; c = CharNextA(c)) {
    if (delimiters.find(*c) != std::string_view::npos) {
      name_start = static_cast<std::size_t>(c - start) + 1;
    }
  }
  return name_start == 0 ? std::string(".") : path.substr(0, name_start);
}

}  // namespace

Win32Platform::Win32Platform()
    : standard_output_(std::make_unique<Win32FileStream>(GetStdHandle(STD_OUTPUT_HANDLE), false)),
      standard_error_handle_(GetStdHandle(STD_ERROR_HANDLE)),
      standard_error_(std::make_unique<Win32FileStream>(standard_error_handle_, false)) {}

Win32Platform::~Win32Platform() = default;

char Win32Platform::LocaleDecimalSeparator() {
  char separator[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 1) {
    return '.';
  }
  return separator[0];
}

LeadByteSet Win32Platform::SystemLeadByteSet() {
  if (GetSystemMetrics(SM_DBCSENABLED) == 0) return {};
  CPINFO info{};
  if (!GetCPInfo(CP_ACP, &info)) return {};
  return LeadByteSet::FromRangePairs(info.LeadByte);
}

std::string Win32Platform::FixedText(std::string_view utf8) {
  return ConvertCodePage(utf8, CP_UTF8, CP_ACP).value_or(std::string(utf8));
}

std::uint32_t Win32Platform::AnsiCodePage() { return GetACP(); }

std::unique_ptr<CodePageTable> Win32Platform::CodePageCharacters(std::uint32_t code_page) {
  // UTF-8 and UTF-16 are no code pages of one- and two-byte characters.
  if (code_page == CP_UTF8 || !IsValidCodePage(code_page)) return nullptr;
  return CodePageTable::Build([&](std::string_view bytes, bool& incomplete) {
    incomplete = bytes.size() == 1 && IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[0]));
    return incomplete ? std::nullopt : ConvertCodePage(bytes, code_page, CP_UTF8);
  });
}

ProgramArguments Win32Platform::Arguments() {
  ProgramArguments arguments;
  arguments.command_line = GetCommandLineA();
  return arguments;
}

UnheldCharactersMarked Win32Platform::CommandLineUnheldCharacters() {
  // The ANSI command line has a look-alike, or "?", for a character the code page lacks; the
  // wide one tells which. UTF-8 as the code page holds every character.
  const UINT code_page = GetACP();
  if (code_page == CP_UTF8) return {};
  const std::wstring_view wide = GetCommandLineW();
  bool unheld = false;
  std::optional<std::string> as_question = CodePageFromWideExactly(wide, code_page, '?', unheld);
  if (!as_question || !unheld) return {};
  std::optional<std::string> as_star = CodePageFromWideExactly(wide, code_page, '*', unheld);
  return {*std::move(as_question), as_star.value_or(std::string())};
}

std::string Win32Platform::TemporaryFolder() {
  // The first call tells the size the folder needs, NUL included; the folder can change in
  // between, so ask again until it fits.
  DWORD needed = GetTempPathA(0, nullptr);
  while (needed > 0) {
    std::vector<char> buffer(needed);
    const DWORD length = GetTempPathA(needed, buffer.data());
    if (length == 0) break;
    if (length < needed) return std::string(buffer.data());
    needed = length;
  }
  last_error_ = GetLastError();
  return {};
}

bool Win32Platform::IsNullDevice(const std::string& path) {
  // The device's own name, or the name git and Mercurial write on every system.
  return IsSamePath(path, "nul") || path == "/dev/null";
}

std::unique_ptr<TStream> Win32Platform::OpenFormFile(const std::string& path) {
  return DiskFileOnly(Win32FileStream::OpenForReading(path));
}

std::unique_ptr<TStream> Win32Platform::CreateTextFile(const std::string& path) {
  return DiskFileOnly(Win32FileStream::Create(path));
}

std::unique_ptr<TStream> Win32Platform::DiskFileOnly(std::unique_ptr<Win32FileStream> stream) {
  if (!stream) {
    last_error_ = GetLastError();
    return nullptr;
  }
  // A device name such as AUX or COM1, in any folder and with any extension, opens the device,
  // where a read or a write may wait for ever.
  if (!stream->IsSeekable()) {
    last_error_ = ERROR_BAD_FILE_TYPE;
    return nullptr;
  }
  return stream;
}

std::unique_ptr<TStream> Win32Platform::CreateFileBeside(const std::string& path,
                                                         std::string& created_path) {
  const std::string folder = FolderPart(path, PathDelimiters());
  char name[MAX_PATH];
  if (GetTempFileNameA(folder.c_str(), "ltk", 0, name) == 0) {
    last_error_ = GetLastError();
    return nullptr;
  }
  std::unique_ptr<TStream> stream = Win32FileStream::Create(name);
  if (!stream) {
    last_error_ = GetLastError();
    DeleteFileA(name);
    return nullptr;
  }
  created_path = name;
  return stream;
}

bool Win32Platform::RenameReplacing(const std::string& from, const std::string& to) {
  // A read-only file is not replaced, as Windows itself refuses; some file systems would let
  // the move through and drop the attribute with the old file.
  const DWORD attributes = GetFileAttributesA(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    last_error_ = ERROR_ACCESS_DENIED;
    return false;
  }
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  last_error_ = GetLastError();
  return false;
}

InputStream Win32Platform::OpenInputFile(const std::string& path) {
  std::unique_ptr<Win32FileStream> stream = Win32FileStream::OpenForReading(path);
  if (!stream) {
    last_error_ = GetLastError();
    return {};
  }
  const bool seekable = stream->IsSeekable();
  return {std::move(stream), seekable};
}

InputStream Win32Platform::StandardInput() {
  auto stream = std::make_unique<Win32FileStream>(GetStdHandle(STD_INPUT_HANDLE), false);
  const bool seekable = stream->IsSeekable();
  return {std::move(stream), seekable};
}

std::string Win32Platform::LastErrorText() {
  if (last_error_ == 0) return {};
  return SystemMessage(last_error_);
}

TStream& Win32Platform::StandardOutput() { return *standard_output_; }

void Win32Platform::WriteStandardError(std::string_view message) {
  // A console shows the bytes in its own code page, a file or a pipe gets them unchanged.
  const std::string shown = ForConsole(message, standard_error_handle_);
  std::string_view text = shown;
  while (!text.empty()) {
    const std::int32_t count = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
    const std::int32_t taken = standard_error_->Write(text.data(), count);
    if (taken <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(taken));
  }
}

std::unique_ptr<RegistryKey> Win32Platform::OpenLocalMachineKey(const std::string& path,
                                                                KeyAccess access) {
  return Win32RegistryKey::OpenLocalMachine(path, access);
}

std::unique_ptr<Process> Win32Platform::StartProcess(const ToolLaunch& launch) {
  std::unique_ptr<Process> process = Win32Process::Start(launch);
  if (!process) last_error_ = GetLastError();
  return process;
}

std::optional<CommandOutput> Win32Platform::RunCapturing(const ToolLaunch& launch) {
  std::optional<CommandOutput> output = Win32Process::RunCapturing(launch);
  if (!output) last_error_ = GetLastError();
  return output;
}

std::string Win32Platform::FindProgram(const std::string& name) {
  const std::string path = EnvironmentVariable("PATH");
  for (std::string_view folders = path; !folders.empty();) {
    const std::size_t end = std::min(folders.find(';'), folders.size());
    std::string folder(folders.substr(0, end));
    folders.remove_prefix(std::min(end + 1, folders.size()));
    // Only a full path: a drive and a delimiter, or a share.
    const bool full = (folder.size() >= 3 && folder[1] == ':' &&
                       (folder[2] == '\\' || folder[2] == '/')) ||
                      folder.starts_with("\\\\");
    if (!full) continue;
    if (!folder.ends_with('\\') && !folder.ends_with('/')) folder.push_back('\\');
    const std::string candidate = folder + name + ".exe";
    if (IsExistingFile(candidate)) return candidate;
  }
  return {};
}

std::string Win32Platform::EnvironmentVariable(const std::string& name) {
  const DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  const DWORD got = GetEnvironmentVariableA(name.c_str(), value.data(), size);
  if (got == 0 || got >= size) return {};
  value.resize(got);
  return value;
}

bool Win32Platform::IsSamePath(const std::string& first, const std::string& second) {
  const std::optional<std::wstring> wide_first = WideFromCodePage(first, CP_ACP);
  const std::optional<std::wstring> wide_second = WideFromCodePage(second, CP_ACP);
  if (!wide_first || !wide_second) return first == second;
  return CompareStringOrdinal(wide_first->data(), static_cast<int>(wide_first->size()),
                              wide_second->data(), static_cast<int>(wide_second->size()),
                              TRUE) == CSTR_EQUAL;
}

bool Win32Platform::IsExistingFile(const std::string& path) {
  WIN32_FIND_DATAA entry{};
  HANDLE search = FindFirstFileA(path.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // A date that has no DOS form, such as one before 1980, counts as no file.
  FILETIME local{};
  WORD dos_date = 0;
  WORD dos_time = 0;
  return FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local) &&
         FileTimeToDosDateTime(&local, &dos_date, &dos_time);
}

void Win32Platform::DeleteFile(const std::string& path) { DeleteFileA(path.c_str()); }

bool Win32Platform::IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::vector<FolderEntry>> Win32Platform::ListFolder(const std::string& path) {
  std::string pattern = path;
  if (pattern.empty() || PathDelimiters().find(pattern.back()) == std::string_view::npos) {
    pattern.push_back(FolderDelimiter());
  }
  pattern.push_back('*');
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  std::vector<FolderEntry> entries;
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root folder has no "." entry, so an empty one has no entry at all.
    if (GetLastError() == ERROR_FILE_NOT_FOUND && IsFolder(path)) return entries;
    last_error_ = GetLastError();
    return std::nullopt;
  }
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    FolderEntry entry{name, FolderEntry::Kind::kFile};
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      entry.kind = FolderEntry::Kind::kOther;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.kind = FolderEntry::Kind::kFolder;
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileA(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    last_error_ = error;
    return std::nullopt;
  }
  return entries;
}

std::optional<ModuleInfo> Win32Platform::ModuleAt(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(address, &region, sizeof region) == 0) return std::nullopt;
  if (region.State != MEM_COMMIT) return std::nullopt;
  std::string name = ModuleFileName(static_cast<HMODULE>(region.AllocationBase));
  if (name.empty()) return std::nullopt;
  return ModuleInfo{std::move(name), reinterpret_cast<std::uintptr_t>(region.AllocationBase)};
}

std::string Win32Platform::ProgramFile() { return ModuleFileName(nullptr); }

void Win32Platform::ShowErrorBox(const std::string& text, const std::string& title) {
  MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace lintark
