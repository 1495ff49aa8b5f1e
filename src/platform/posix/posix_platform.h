// PosixPlatform: the platform of the program on Linux and macOS. Files are opened by path as
// given, the comparison tool is started as a child process, a registry export file stands in
// for the registry, and the error box is written to standard error. Texts are UTF-8 bytes.
#ifndef LINTARK_PLATFORM_POSIX_POSIX_PLATFORM_H_
#define LINTARK_PLATFORM_POSIX_POSIX_PLATFORM_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace lintark {

class PosixPlatform : public Platform {
 public:
  /// Takes the arguments as main received them.
  PosixPlatform(int argc, char** argv);
  ~PosixPlatform() override;

  /// The first byte of the decimal point of the locale the environment chooses (LC_NUMERIC);
  /// the process's own locale is left as it was.
  char LocaleDecimalSeparator() override;
  /// Empty: UTF-8 has no lead bytes in this sense.
  LeadByteSet SystemLeadByteSet() override;
  /// The UTF-8 text unchanged.
  std::string FixedText(std::string_view utf8) override;
  /// 1252, the code page of most forms.
  std::uint32_t AnsiCodePage() override { return 1252; }
  /// From glibc's iconv.
  std::unique_ptr<CodePageTable> CodePageCharacters(std::uint32_t code_page) override;

  char FolderDelimiter() override;
  std::string_view PathDelimiters() override;
  /// Byte for byte: the file systems the program runs on here tell letter cases apart.
  bool IsSamePath(const std::string& first, const std::string& second) override {
    return first == second;
  }

  ProgramArguments Arguments() override;
  /// $TMPDIR, else the user's own folder below /tmp (see private_folder.h), ending with one
  /// "/". A folder made for this run because the usual name was taken is removed, when empty,
  /// as the platform ends or an interrupt ends the process.
  std::string TemporaryFolder() override;
  /// "/dev/null".
  bool IsNullDevice(const std::string& path) override;
  /// A regular file only, held with a shared lock (see PosixFileStream::OpenForReading).
  std::unique_ptr<TStream> OpenFormFile(const std::string& path) override;
  /// Creates the file with mode 0600, or empties one of the user's own; links, other users'
  /// files and locked files are refused and left as they are (see PosixFileStream::Create).
  std::unique_ptr<TStream> CreateTextFile(const std::string& path) override;
  /// Creates "<name>.~XXXXXX" (a new name, never an existing file, its name part cut to fit)
  /// beside the file `path` reaches through symbolic links, with that file's owner, group (as
  /// far as the system allows) and mode, else 0666 less the umask; refuses a pipe, socket or
  /// device and a file with other hard links (see file_beside.h).
  std::unique_ptr<TStream> CreateFileBeside(const std::string& path,
                                            std::string& created_path) override;
  /// rename(2) onto the file a link at `to` led to when CreateFileBeside made `from`: the link
  /// stays and its target is replaced; any other `to` is replaced as it is.
  bool RenameReplacing(const std::string& from, const std::string& to) override;
  /// strerror of the failure's errno, or the reason of a refusal of CreateFileBeside.
  std::string LastErrorText() override;
  InputStream OpenInputFile(const std::string& path) override;
  InputStream StandardInput() override;
  TStream& StandardOutput() override;
  void WriteStandardError(std::string_view text) override;

  /// Opens a key of the registry file (see posix_registry_key.h).
  std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path,
                                                   KeyAccess access) override;
  std::unique_ptr<Process> StartProcess(const ToolLaunch& launch) override;
  std::optional<CommandOutput> RunCapturing(const ToolLaunch& launch) override;
  std::string FindProgram(const std::string& name) override;
  std::string EnvironmentVariable(const std::string& name) override;
  bool MakeExecutable(const std::string& path) override;
  /// True for a regular file, or a link to one.
  bool IsExistingFile(const std::string& path) override;
  /// Deletes the file, unless it is one this process holds and the path names another file
  /// by now, and ends the lock this process held on it as a text file.
  void DeleteFile(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path) override;

  /// The loaded object (the program or a shared library) whose mapping holds `address`.
  std::optional<ModuleInfo> ModuleAt(const void* address) override;
  /// The program's file from /proc/self/exe, else as argv[0] names it.
  std::string ProgramFile() override;
  /// Writes the title line, the text and a line end to standard error.
  void ShowErrorBox(const std::string& text, const std::string& title) override;
  /// Writes the line to standard error, beneath the box's text.
  void ShowFailureDetail(const std::string& line) override;
  /// "the registry file PATH (named by LINTARK_REGISTRY)", or "(the default; ...)", and the
  /// reason it cannot be read, if any.
  std::string RegistryDescription() override;

 private:
  /// Notes why a call failed: the errno, and a text of its own where no errno says it.
  void NoteFailure(int error, std::string_view text = {});
  /// NoteFailure for an open or create of a file stream, which words a refused type plainly.
  void NoteFileFailure(int error);

  std::vector<std::string> argv_;
  std::unique_ptr<TStream> standard_output_;
  int last_error_ = 0;          // errno of the last failed open or create
  std::string last_error_text_;  // its reason, when no errno names it
  std::string private_folder_;   // the folder below /tmp, once made
  std::string fallback_folder_;  // that folder, when it was made for this run alone
  // Each file made by CreateFileBeside: the path it was made for and the file it replaces.
  std::map<std::string, std::pair<std::string, std::string>> replaced_targets_;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_POSIX_PLATFORM_H_
