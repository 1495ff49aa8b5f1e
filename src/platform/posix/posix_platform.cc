/*
 * Carries out on a POSIX system what the program needs from its platform: files, the temporary
 * folder, processes, environment, locale and module addresses. A failed file open, rename or
 * process start leaves its errno and an optional wording in `last_error_` and `last_error_text_`;
 * LastErrorText turns them into words, so ask it before a later failure overwrites them. Replacing
 * an output file takes two calls that share `replaced_targets_`: CreateFileBeside records where
 * the new file belongs, then RenameReplacing puts it there, or DeleteFile drops it. The temporary
 * folder is chosen on request and, if this object made it, removed by the destructor.
 */
#include "platform/posix/posix_platform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "platform/posix/held_files.h"
#include "platform/posix/iconv_code_page.h"
#include "platform/posix/posix_file_stream.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_registry_key.h"
#include "platform/posix/private_folder.h"
#include "platform/posix/file_beside.h"

namespace lintark {
namespace {

/// The load address of the object this code is linked into.
const void* OwnModuleBase() {
  Dl_info info;
  // The function's own address serves as the probe: dladdr() finds the loaded object that contains
  // it. ModuleAt compares the result with other base addresses to recognise the program itself.
  if (::dladdr(reinterpret_cast<const void*>(&OwnModuleBase), &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::optional<std::string> ExecutablePath() {
#if defined(__APPLE__)
  char path[4096];
  std::uint32_t size = sizeof path;
  // `size` goes in as the room in the buffer; a nonzero result means the path did not fit, and
  // ProgramFile then falls back on argv.
  if (_NSGetExecutablePath(path, &size) != 0) return std::nullopt;
  return std::string(path);
#else
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink() cuts a long target silently and adds no terminator, so a result that fills all 4096
  // bytes may be incomplete and is refused; a shorter one is trimmed to its length below.
  if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  return path;
#endif
}

}  // namespace

PosixPlatform::PosixPlatform(int argc, char** argv)
    : argv_(argv, argv + argc),
      standard_output_(std::make_unique<PosixFileStream>(STDOUT_FILENO, false)) {}

PosixPlatform::~PosixPlatform() {
  // Only an empty folder goes: the texts a failed run leaves stay where the user can see them.
  if (!fallback_folder_.empty()) {
    // The empty path takes back the note for the interrupt handler before the folder goes, so a
    // later signal does not act on a folder this object has given up. rmdir() itself fails on a
    // folder with anything in it, which is what keeps leftover texts.
    RemoveFolderOnInterrupt({});
    ::rmdir(fallback_folder_.c_str());
  }
}

char PosixPlatform::LocaleDecimalSeparator() {
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because the next setlocale() call may overwrite the string the pointer refers to; the
  // saved name is needed at the end to restore the locale.
  const std::string saved = current != nullptr ? current : "C";
  char separator = '.';
  // The empty name selects the user's locale from the environment. It applies to the whole
  // process, so number formatting elsewhere would change if it were not put back before returning.
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && *point != '\0') separator = *point;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return separator;
}

LeadByteSet PosixPlatform::SystemLeadByteSet() { return LeadByteSet(); }

std::string PosixPlatform::FixedText(std::string_view utf8) { return std::string(utf8); }

std::unique_ptr<CodePageTable> PosixPlatform::CodePageCharacters(std::uint32_t code_page) {
  return IconvCodePageTable(code_page);
}

char PosixPlatform::FolderDelimiter() { return '/'; }

std::string_view PosixPlatform::PathDelimiters() { return "/"; }

ProgramArguments PosixPlatform::Arguments() {
  ProgramArguments arguments;
  arguments.split = true;
  arguments.argv = argv_;
  return arguments;
}

std::string PosixPlatform::TemporaryFolder() {
  const char* variable = std::getenv("TMPDIR");
  if (variable == nullptr || *variable == '\0') {
    // /tmp is every user's: the texts go into a folder of the user's own below it, made once
    // a run.
    if (private_folder_.empty()) {
      // The folder is remembered for later calls; after a failure `private_folder_` stays empty,
      // so the next call tries again. Only a folder reported as `fresh` is registered for removal,
      // so one that was there before the run outlives it.
      bool fresh = false;
      private_folder_ = PrivateTemporaryFolder("/tmp", ::geteuid(), &fresh);
      if (private_folder_.empty()) NoteFailure(errno);
      if (fresh) {
        fallback_folder_ = private_folder_;
        RemoveFolderOnInterrupt(fallback_folder_);
      }
    }
    return private_folder_;
  }
  std::string folder = variable;
  // Callers get a folder they can append a name to: "/var/tmp" becomes "/var/tmp/", while
  // "/var/tmp/" stays as it is.
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool PosixPlatform::IsNullDevice(const std::string& path) { return path == "/dev/null"; }

// The file streams refuse a pipe, socket or device where a regular file is needed with EINVAL
// (or ENXIO, for a pipe without a reader), which the system words as an invalid argument.
void PosixPlatform::NoteFileFailure(int error) {
  // For any other errno the wording is empty, and LastErrorText then uses the system's own.
  NoteFailure(error, error == EINVAL || error == ENXIO ? kNotARegularFile : std::string_view());
}

std::unique_ptr<TStream> PosixPlatform::OpenFormFile(const std::string& path) {
  std::unique_ptr<TStream> stream = PosixFileStream::OpenForReading(path);
  if (!stream) NoteFileFailure(errno);
  return stream;
}

std::unique_ptr<TStream> PosixPlatform::CreateTextFile(const std::string& path) {
  std::unique_ptr<TStream> stream = PosixFileStream::Create(path);
  if (!stream) NoteFileFailure(errno);
  return stream;
}

std::unique_ptr<TStream> PosixPlatform::CreateFileBeside(const std::string& path,
                                                         std::string& created_path) {
  Replacement replacement;
  std::string refusal;
  const int fd = CreateReplacement(path, replacement, refusal);
  if (fd < 0) {
    NoteFailure(errno, refusal);
    return nullptr;
  }
  created_path = replacement.temporary_path;
  // Keyed by the new file's name, with both the path asked for and the file it reaches. If
  // "out.txt" links to "data/real.txt", the new file is made in "data/" and the entry holds
  // "out.txt" and "data/real.txt".
  replaced_targets_[created_path] = {path, replacement.target};
  return std::make_unique<PosixFileStream>(fd, true);
}

bool PosixPlatform::RenameReplacing(const std::string& from, const std::string& to) {
  // A file made beside `to` replaces the file that `to` led to then, which keeps the links.
  const auto made = replaced_targets_.find(from);
  // The recorded target counts only when `to` is the very path the file was made for; any other
  // destination is used literally. Renaming onto the link's own path would replace the link
  // instead of the file behind it.
  const std::string& target =
      made != replaced_targets_.end() && made->second.first == to ? made->second.second : to;
  if (::rename(from.c_str(), target.c_str()) != 0) {
    NoteFailure(errno);
    return false;
  }
  // Done only after the rename succeeded: on failure the file stays held and its entry stays
  // recorded, so the caller can try again or call DeleteFile.
  ReleaseTextFile(from);
  if (made != replaced_targets_.end()) replaced_targets_.erase(made);
  return true;
}

InputStream PosixPlatform::OpenInputFile(const std::string& path) {
  std::unique_ptr<PosixFileStream> stream = PosixFileStream::OpenForInput(path);
  if (!stream) {
    NoteFailure(errno);
    return {};
  }
  // Asked before the return, because the move there empties `stream`.
  const bool seekable = stream->IsSeekable();
  return {std::move(stream), seekable};
}

InputStream PosixPlatform::StandardInput() {
  // `false` leaves descriptor 0 open when the stream is destroyed, since the process owns it, not
  // the stream.
  auto stream = std::make_unique<PosixFileStream>(STDIN_FILENO, false);
  const bool seekable = stream->IsSeekable();
  return {std::move(stream), seekable};
}

std::string PosixPlatform::LastErrorText() {
  // A wording noted with the failure wins over strerror(), which knows nothing of refusals such as
  // other hard links.
  if (!last_error_text_.empty()) return last_error_text_;
  return last_error_ == 0 ? std::string() : std::string(std::strerror(last_error_));
}

void PosixPlatform::NoteFailure(int error, std::string_view text) {
  last_error_ = error;
  last_error_text_ = text;
}

TStream& PosixPlatform::StandardOutput() { return *standard_output_; }

void PosixPlatform::WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), static_cast<std::int64_t>(text.size()));
}

std::unique_ptr<RegistryKey> PosixPlatform::OpenLocalMachineKey(const std::string& path,
                                                                KeyAccess access) {
  return PosixRegistryKey::OpenLocalMachine(RegistryFilePath(), path, access);
}

std::unique_ptr<Process> PosixPlatform::StartProcess(const ToolLaunch& launch) {
  // Cleared so that a stale errno is not reported as the cause: if the start fails without setting
  // one, ENOEXEC stands in. RunCapturing does the same.
  errno = 0;
  std::unique_ptr<Process> process = PosixProcess::Start(launch);
  if (!process) NoteFailure(errno != 0 ? errno : ENOEXEC, {});
  return process;
}

std::optional<CommandOutput> PosixPlatform::RunCapturing(const ToolLaunch& launch) {
  errno = 0;
  std::optional<CommandOutput> output = PosixProcess::RunCapturing(launch);
  if (!output) NoteFailure(errno != 0 ? errno : ENOEXEC, {});
  return output;
}

std::string PosixPlatform::FindProgram(const std::string& name) {
  const std::string path = EnvironmentVariable("PATH");
  for (std::string_view folders = path; !folders.empty();) {
    // Without a further colon find() gives npos, which min() turns into the remaining length
    // before 1 is added below. For "/usr/bin:/bin" the first round takes 8 characters and drops 9;
    // the second takes "/bin" and leaves nothing, which ends the loop.
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string folder(folders.substr(0, end));
    folders.remove_prefix(std::min(end + 1, folders.size()));
    // Empty and relative entries are skipped, so the result does not depend on the current folder.
    if (!folder.starts_with('/')) continue;
    const std::string candidate = folder + (folder.ends_with('/') ? "" : "/") + name;
    if (IsExistingFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string PosixPlatform::EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

bool PosixPlatform::MakeExecutable(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  // Run by whoever may read it, as chmod +x gives it.
  const mode_t readers = status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  // Shifting the read bits right by two lands them on the execute bits of the same class: mode
  // 0640 has readers 0440, which give 0110, so the file becomes 0750.
  return ::chmod(path.c_str(), status.st_mode | (readers >> 2)) == 0;
}

std::string PosixPlatform::RegistryDescription() {
  const std::string path = RegistryFilePath();
  const char* variable = std::getenv(std::string(kRegistryFileVariable).c_str());
  std::string text = "the registry file " + path;
  if (variable != nullptr && *variable != '\0') {
    text.append(" (named by ").append(kRegistryFileVariable).append(")");
  } else {
    text.append(" (the default; ").append(kRegistryFileVariable).append(" names another)");
  }
  if (::access(path.c_str(), R_OK) != 0) text.append(": ").append(std::strerror(errno));
  return text;
}

bool PosixPlatform::IsExistingFile(const std::string& path) {
  struct stat status;
  // stat() follows symbolic links, so a link to a regular file counts, while a dangling link, a
  // folder or a pipe does not.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void PosixPlatform::DeleteFile(const std::string& path) {
  // A file this process holds is removed only while the path still names it: a file put
  // there since is not the run's to delete.
  const std::optional<FileIdentity> held = HeldFileAt(path);
  struct stat status;
  // lstat() looks at the name itself, so a symbolic link put there since has another identity and
  // is left alone. A path that is not held is unlinked without this check.
  if (!held || (::lstat(path.c_str(), &status) == 0 && IdentityOf(status) == *held)) {
    ::unlink(path.c_str());
  }
  // Comes after the unlink, because releasing ends the lock and another run could otherwise take
  // the file while it still has its name. The hold and the recorded target are dropped even when
  // the file was left in place.
  ReleaseTextFile(path);
  replaced_targets_.erase(path);
}

bool PosixPlatform::IsFolder(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::vector<FolderEntry>> PosixPlatform::ListFolder(const std::string& path) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    last_error_ = errno;
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The kind stays kOther for symbolic links, which are not followed, and for an entry that
    // vanishes before it can be examined.
    FolderEntry listed{name, FolderEntry::Kind::kOther};
    struct stat status;
    if (::fstatat(::dirfd(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISREG(status.st_mode)) listed.kind = FolderEntry::Kind::kFile;
      if (S_ISDIR(status.st_mode)) listed.kind = FolderEntry::Kind::kFolder;
    }
    entries.push_back(std::move(listed));
    // readdir() returns null both at the end and on an error, and only errno tells them apart; it
    // is cleared again because the calls in the loop body may have set it.
    errno = 0;
  }
  // Saved before closedir(), which may change errno.
  const int read_error = errno;
  ::closedir(folder);
  if (read_error != 0) {
    last_error_ = read_error;
    return std::nullopt;
  }
  return entries;
}

std::optional<ModuleInfo> PosixPlatform::ModuleAt(const void* address) {
  Dl_info info;
  // An address outside every loaded object, or a null one, has no module to report.
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fbase == nullptr) {
    return std::nullopt;
  }
  ModuleInfo module;
  module.base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  // For the program itself the C library names the file only as argv[0] gave it.
  if (info.dli_fbase == OwnModuleBase() || info.dli_fname == nullptr) {
    module.file_name = ProgramFile();
  } else {
    module.file_name = info.dli_fname;
  }
  return module;
}

std::string PosixPlatform::ProgramFile() {
  if (std::optional<std::string> path = ExecutablePath()) return *path;
  return argv_.empty() ? std::string() : argv_.front();
}

void PosixPlatform::ShowErrorBox(const std::string& text, const std::string& title) {
  WriteStandardError(title + "\n" + text + "\n");
}

void PosixPlatform::ShowFailureDetail(const std::string& line) { WriteStandardError(line + "\n"); }

}  // namespace lintark
