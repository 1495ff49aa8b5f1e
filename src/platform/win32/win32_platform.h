// Win32Platform: the platform of the real Windows program, on the ANSI functions of kernel32,
// advapi32 and user32. Texts pass through as bytes of the ANSI code page; only the program's
// own fixed texts are converted to it.
#ifndef LINTARK_PLATFORM_WIN32_WIN32_PLATFORM_H_
#define LINTARK_PLATFORM_WIN32_WIN32_PLATFORM_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/win32/win32_file_stream.h"

namespace lintark {

class Win32Platform : public Platform {
 public:
  /// Takes the process's standard output and standard error handles as they are now.
  Win32Platform();
  ~Win32Platform() override;

  /// The first character of the user locale's decimal separator; "." if there is none.
  char LocaleDecimalSeparator() override;
  /// Empty unless the system has double-byte text; then the ANSI code page's lead bytes.
  LeadByteSet SystemLeadByteSet() override;
  /// The UTF-8 text in the ANSI code page; unchanged if it cannot be converted.
  std::string FixedText(std::string_view utf8) override;
  /// GetACP.
  std::uint32_t AnsiCodePage() override;
  /// From MultiByteToWideChar and WideCharToMultiByte.
  std::unique_ptr<CodePageTable> CodePageCharacters(std::uint32_t code_page) override;

  char FolderDelimiter() override { return '\\'; }
  /// Windows takes "/" for "\\" too, and programs started from a Unix-like shell, git among
  /// them, write their paths with it.
  std::string_view PathDelimiters() override { return "\\:/"; }
  /// Compared as the file system compares names: each character of the ANSI code page
  /// upper-cased by the system's own table; byte for byte when a path is no valid ANSI text.
  bool IsSamePath(const std::string& first, const std::string& second) override;

  /// The whole command line, unsplit.
  ProgramArguments Arguments() override;
  /// From the wide command line, converted to the ANSI code page without look-alikes.
  UnheldCharactersMarked CommandLineUnheldCharacters() override;
  /// The folder GetTempPathA reports, however long; empty if it reports none.
  std::string TemporaryFolder() override;
  /// "nul" in any letter case, or "/dev/null".
  bool IsNullDevice(const std::string& path) override;
  /// A disk file only: a device (a name such as AUX or COM1) is refused at once.
  std::unique_ptr<TStream> OpenFormFile(const std::string& path) override;
  /// A disk file only, as OpenFormFile.
  std::unique_ptr<TStream> CreateTextFile(const std::string& path) override;
  /// GetTempFileNameA in the folder of `path` (the current folder when it names none), then
  /// that file created afresh.
  std::unique_ptr<TStream> CreateFileBeside(const std::string& path,
                                            std::string& created_path) override;
  /// MoveFileExA, replacing an existing file and writing through.
  bool RenameReplacing(const std::string& from, const std::string& to) override;
  /// The system's message for the failure's GetLastError code.
  std::string LastErrorText() override;
  /// Opened as a form file is; a folder cannot be opened that way.
  InputStream OpenInputFile(const std::string& path) override;
  InputStream StandardInput() override;
  TStream& StandardOutput() override;
  /// The text in the console's output code page when standard error is a console, else its
  /// bytes unchanged.
  void WriteStandardError(std::string_view text) override;

  std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path,
                                                   KeyAccess access) override;
  std::unique_ptr<Process> StartProcess(const ToolLaunch& launch) override;
  std::optional<CommandOutput> RunCapturing(const ToolLaunch& launch) override;
  std::string FindProgram(const std::string& name) override;
  std::string EnvironmentVariable(const std::string& name) override;
  bool IsExistingFile(const std::string& path) override;
  void DeleteFile(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path) override;

  std::optional<ModuleInfo> ModuleAt(const void* address) override;
  std::string ProgramFile() override;
  /// A task-modal MessageBoxA with an OK button and the stop sign.
  void ShowErrorBox(const std::string& text, const std::string& title) override;

 private:
  /// The stream when it reads or writes a file on disk; else null, with the failure noted.
  std::unique_ptr<TStream> DiskFileOnly(std::unique_ptr<Win32FileStream> stream);

  std::unique_ptr<TStream> standard_output_;
  void* standard_error_handle_;
  std::unique_ptr<TStream> standard_error_;
  std::uint32_t last_error_ = 0;  // GetLastError of the last failed open or create
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_WIN32_WIN32_PLATFORM_H_
