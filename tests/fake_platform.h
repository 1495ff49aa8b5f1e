// FakePlatform: the platform of a run held in memory, so the driver is tested without a disk,
// a registry or a second process. Every call the driver makes is written to `calls` in order,
// e.g. "TemporaryFolder", "OpenFormFile C:\\a.dfm", "CloseFile C:\\Temp\\a.~fm". An open file
// is a memory stream over a copy of the file's bytes; a text file's bytes go back into `files`
// when it is closed.
#ifndef LINTARK_TESTS_FAKE_PLATFORM_H_
#define LINTARK_TESTS_FAKE_PLATFORM_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "platform/platform.h"

namespace lintark {

struct FakeRegistryValue {
  std::uint32_t type = kRegSz;
  std::string data;
  bool data_query_fails = false;
};

struct FakeRegistryKey {
  bool grants_all_access = true;
  bool grants_read = true;
  std::map<std::string, FakeRegistryValue> values;
};

struct FakeModule {
  std::string file_name;
  std::uintptr_t base = 0;
  std::uintptr_t size = 0;
};

struct ShownBox {
  std::string text;
  std::string title;
};

class FakePlatform : public Platform {
 public:
  FakePlatform();

  /// Sets the Windows command line "lintark.exe" followed by the given text.
  void SetCommandLine(const std::string& after_program);
  /// Puts the product's key with "ProgramBase" = `program_base` of the given type in place.
  void InstallTool(const std::string& program_base, std::uint32_t type = kRegSz);
  /// The calls whose text begins with `prefix`, in order.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

  // What the fake holds; tests set it up and read it back.
  char decimal_separator = ',';
  LeadByteSet lead_bytes;
  std::uint32_t ansi_code_page = 1252;
  bool fixed_texts_as_latin1 = false;   // FixedText re-encodes UTF-8 to one byte per character
  ProgramArguments arguments;
  UnheldCharactersMarked unheld_characters;
  std::string temporary_folder = "C:\\Temp\\";
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::set<std::string> locked_files;   // neither opened nor created
  std::set<std::string> links;          // listed as kOther
  std::set<std::string> unlistable_folders;
  std::multiset<std::string> files_being_read;  // open for reading: not created, as on Windows
  bool files_beside_lose_last_byte = false;  // a disk that drops what was written last
  std::map<std::string, std::string> pipes;  // inputs that read on and never seek
  std::string standard_input;
  bool standard_input_is_a_pipe = true;
  std::string last_error_text;          // why the last open or create failed
  bool memory_runs_out_on_open = false;  // OpenFormFile throws std::bad_alloc
  std::map<std::string, FakeRegistryKey> registry;
  bool process_start_fails = false;
  std::uint32_t tool_exit_status = 0;
  std::function<void()> while_tool_runs;
  std::vector<ToolLaunch> launches;
  std::vector<FakeModule> modules;
  std::string program_file = "C:\\Programme\\Lintark\\Lintark.exe";
  std::vector<ShownBox> boxes;
  std::vector<std::string> failure_details;  // the lines shown beneath the boxes
  std::string registry_description;
  TMemoryStream standard_output;
  std::string standard_error;
  std::vector<std::string> calls;

  char LocaleDecimalSeparator() override;
  LeadByteSet SystemLeadByteSet() override;
  std::string FixedText(std::string_view utf8) override;
  std::uint32_t AnsiCodePage() override { return ansi_code_page; }
  /// The tests' code page (test_code_page.h) as 1252; null for any other.
  std::unique_ptr<CodePageTable> CodePageCharacters(std::uint32_t code_page) override;
  char FolderDelimiter() override { return '\\'; }
  std::string_view PathDelimiters() override { return "\\:/"; }
  /// As on Windows: a to z and A to Z count as the same letter.
  bool IsSamePath(const std::string& first, const std::string& second) override;
  ProgramArguments Arguments() override;
  UnheldCharactersMarked CommandLineUnheldCharacters() override { return unheld_characters; }
  /// `temporary_folder`; when that is empty, `last_error_text` becomes "no folder".
  std::string TemporaryFolder() override;
  /// As on Windows: "nul" in any letter case, or "/dev/null".
  bool IsNullDevice(const std::string& path) override;
  std::unique_ptr<TStream> OpenFormFile(const std::string& path) override;
  /// Fails for a path in `locked_files` or `files_being_read`, or a folder.
  std::unique_ptr<TStream> CreateTextFile(const std::string& path) override;
  /// "<path>.~1", "<path>.~2" and so on; fails for a path in `locked_files`.
  std::unique_ptr<TStream> CreateFileBeside(const std::string& path,
                                            std::string& created_path) override;
  /// Moves the bytes; fails for a `to` in `locked_files`.
  bool RenameReplacing(const std::string& from, const std::string& to) override;
  std::string LastErrorText() override { return last_error_text; }
  /// A pipe, a folder (which fails), else as OpenFormFile.
  InputStream OpenInputFile(const std::string& path) override;
  InputStream StandardInput() override;
  TStream& StandardOutput() override { return standard_output; }
  void WriteStandardError(std::string_view text) override;
  std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path,
                                                   KeyAccess access) override;
  std::unique_ptr<Process> StartProcess(const ToolLaunch& launch) override;
  bool IsExistingFile(const std::string& path) override;
  void DeleteFile(const std::string& path) override;
  /// In `folders`, or the folder part of a path in `files`.
  bool IsFolder(const std::string& path) override;
  /// The files and folders one delimiter ("\\" or "/") below `path`, sorted by name; fails
  /// for a folder in `unlistable_folders` or a path that is no folder.
  std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path) override;
  std::optional<ModuleInfo> ModuleAt(const void* address) override;
  std::string ProgramFile() override;
  void ShowErrorBox(const std::string& text, const std::string& title) override;
  void ShowFailureDetail(const std::string& line) override { failure_details.push_back(line); }
  std::string RegistryDescription() override { return registry_description; }

 private:
  std::unique_ptr<TStream> OpenFromTheFileTable(const std::string& path);

  int files_created_beside_ = 0;
};

/// Sets the split arguments "lintark" followed by `after_program` and runs the program on
/// `platform`; returns its exit code.
int RunProgramWith(FakePlatform& platform, std::vector<std::string> after_program);

}  // namespace lintark

#endif  // LINTARK_TESTS_FAKE_PLATFORM_H_
