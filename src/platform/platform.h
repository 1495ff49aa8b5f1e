// Platform: the handful of operating-system operations a run of Lintark needs, behind one
// interface. The run is written against it alone; `win32` is the real Windows program, `posix`
// a stand-in of our own for Linux and macOS, and the tests drive the run with a fake.
//
// Every text here is a byte string in the system's code page, passed on unchanged.
#ifndef LINTARK_PLATFORM_PLATFORM_H_
#define LINTARK_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page_table.h"
#include "base/lead_bytes.h"
#include "base/stream.h"

namespace lintark {

// Registry value types, with their Windows values.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

/// What a registry key is opened for: everything (reading, setting values, making subkeys) or
/// reading only.
enum class KeyAccess { kAll, kRead };

struct RegistryValueInfo {
  std::uint32_t type = 0;
  std::uint32_t size = 0;
};

/// An open registry key; destroying it closes the key.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  virtual ~RegistryKey() = default;
  /// The value's type and data size (a query without a buffer); nullopt when the query fails,
  /// for instance because the value does not exist.
  virtual std::optional<RegistryValueInfo> QueryValueInfo(const std::string& name) = 0;
  /// The value's data, queried with a buffer of exactly `size` bytes; nullopt when that fails.
  virtual std::optional<std::string> QueryValueData(const std::string& name,
                                                    std::uint32_t size) = 0;
};

/// A started process; destroying it releases its handles, not the process.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  virtual ~Process() = default;
  /// Returns when the process has ended, with its exit status.
  virtual std::uint32_t Wait() = 0;
};

/// How the system hands over the program's arguments: Windows gives one command line that the
/// program splits itself, POSIX gives them split already.
struct ProgramArguments {
  bool split = false;
  std::string command_line;        // when !split: the whole command line, program path included
  std::vector<std::string> argv;   // when split: argv[0] is the program, then the arguments
};

/// The command line in the system's code page with each character the code page cannot hold
/// (the system hands over a look-alike or "?" in its place) as "?", and again as "*". Neither
/// can be part of a file name, so an argument that differs between the two holds such a
/// character. Both empty when the command line holds none.
struct UnheldCharactersMarked {
  std::string as_question;
  std::string as_star;
};

/// What starting the comparison tool takes, in both forms the systems want.
struct ToolLaunch {
  std::string application;          // started from exactly this path, never searched for
  std::string command_line;         // Windows: the three quoted paths
  std::vector<std::string> argv;    // POSIX: tool, first text file, second text file
};

/// What a program run to its end gave: its exit status and its standard output.
struct CommandOutput {
  std::uint32_t exit_status = 0;
  std::string standard_output;
};

/// The module that holds an address of the program's code.
struct ModuleInfo {
  std::string file_name;            // full path
  std::uintptr_t base = 0;          // load address
};

/// An input of the text mode: a file, a pipe, a device or standard input.
struct InputStream {
  std::unique_ptr<TStream> stream;  // null when it could not be opened
  bool seekable = false;            // a file on disk; anything else only reads on
};

/// One entry of a folder, as a listing of it gives it.
struct FolderEntry {
  /// A link counts as kOther whatever it points to, so a walk never follows one.
  enum class Kind { kFile, kFolder, kOther };
  std::string name;  // without the folder part
  Kind kind = Kind::kOther;
};

class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // Start-up settings.
  /// The decimal separator of the user's locale.
  virtual char LocaleDecimalSeparator() = 0;
  /// The lead bytes of the system's code page; empty on a system without double-byte text.
  virtual LeadByteSet SystemLeadByteSet() = 0;
  /// One of the program's fixed texts (UTF-8 in the source) in the encoding the system shows.
  virtual std::string FixedText(std::string_view utf8) = 0;
  /// The code page a form's 8-bit text is taken to be in when none is named: the system's
  /// ANSI code page on Windows, 1252 elsewhere.
  virtual std::uint32_t AnsiCodePage() = 0;
  /// The characters of the code page in UTF-8, from the system's own conversion; null when
  /// the system cannot convert it.
  virtual std::unique_ptr<CodePageTable> CodePageCharacters(std::uint32_t code_page) = 0;

  // Paths.
  /// The folder delimiter that ends a folder and precedes a file name ("\" or "/").
  virtual char FolderDelimiter() = 0;
  /// Every byte that ends a folder or drive part of a path ("\:" or "/").
  virtual std::string_view PathDelimiters() = 0;
  /// True when the file system takes the two paths for the same name: byte for byte on
  /// POSIX, without regard to letter case on Windows.
  virtual bool IsSamePath(const std::string& first, const std::string& second) = 0;

  // The run.
  /// The program's arguments as the system hands them over, program path included; the
  /// same on every call.
  virtual ProgramArguments Arguments() = 0;
  /// Where the command line holds characters the system's code page cannot hold; none on a
  /// system that hands over the arguments as they were given.
  virtual UnheldCharactersMarked CommandLineUnheldCharacters() { return {}; }
  /// The system's temporary folder, ending with the folder delimiter; empty when no folder
  /// can safely be used (LastErrorText then tells why).
  virtual std::string TemporaryFolder() = 0;
  /// True when the path names the null device, as version control hands over the missing side
  /// of an added or deleted file.
  virtual bool IsNullDevice(const std::string& path) = 0;
  /// Opens an existing file for reading, others may read and write it; null when it cannot
  /// be opened (LastErrorText then tells why).
  virtual std::unique_ptr<TStream> OpenFormFile(const std::string& path) = 0;
  /// Creates or empties a file for writing, not shared; null when that fails (LastErrorText
  /// then tells why).
  virtual std::unique_ptr<TStream> CreateTextFile(const std::string& path) = 0;
  /// Creates a new, empty file for writing under a name of its own in the folder of `path`,
  /// and puts that name into `created_path`; null when that fails (LastErrorText then tells
  /// why). A file written there can then take `path`'s place with RenameReplacing.
  virtual std::unique_ptr<TStream> CreateFileBeside(const std::string& path,
                                                    std::string& created_path) = 0;
  /// Renames the file `from` to `to`, replacing a file at `to` in one step; false when that
  /// fails (LastErrorText then tells why).
  virtual bool RenameReplacing(const std::string& from, const std::string& to) = 0;
  /// Opens a file, a pipe or a device for reading, as the text mode takes its input; a null
  /// stream when it cannot be opened, a folder included (LastErrorText then tells why).
  virtual InputStream OpenInputFile(const std::string& path) = 0;
  /// The process's standard input; the stream leaves it open when destroyed.
  virtual InputStream StandardInput() = 0;
  /// The system's own reason for the most recent TemporaryFolder, OpenFormFile, OpenInputFile,
  /// CreateTextFile, CreateFileBeside, RenameReplacing, ListFolder or StartProcess that failed,
  /// in its words and without a closing period or line end; empty before any failure.
  virtual std::string LastErrorText() = 0;
  /// The process's standard output, written unbuffered; owned by the platform.
  virtual TStream& StandardOutput() = 0;
  /// Writes all of `text` to standard error, as far as the system takes it; reports nothing.
  virtual void WriteStandardError(std::string_view text) = 0;

  // Comparison tool.
  /// Opens a key below HKEY_LOCAL_MACHINE with the access asked for; null when it fails.
  virtual std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::string& path,
                                                           KeyAccess access) = 0;
  /// Where the local machine's registry is read from, for a message that says where the tool
  /// was looked for: "the registry file PATH (...)" with what keeps it from being read; empty
  /// where the registry is the system's own.
  virtual std::string RegistryDescription() { return {}; }
  /// Starts the tool; null when it cannot be started (LastErrorText then tells why).
  virtual std::unique_ptr<Process> StartProcess(const ToolLaunch& launch) = 0;
  /// Runs `launch` to its end (started as StartProcess starts a tool, never through a shell),
  /// with its standard output captured and the process's standard error its own; nullopt
  /// when it cannot be started (LastErrorText then tells why).
  virtual std::optional<CommandOutput> RunCapturing(const ToolLaunch& launch) {
    static_cast<void>(launch);
    return std::nullopt;
  }
  /// The full path of the program `name` in the first folder of the PATH environment variable
  /// that holds it ("name.exe" on Windows); folders not given by a full path are passed over,
  /// so that no program of the current folder is taken. Empty when there is none.
  virtual std::string FindProgram(const std::string& name) {
    static_cast<void>(name);
    return {};
  }
  /// The value of an environment variable; empty when it is not set.
  virtual std::string EnvironmentVariable(const std::string& name) {
    static_cast<void>(name);
    return {};
  }
  /// Lets the file be run as a program, as far as the system has such a right; false when
  /// that fails.
  virtual bool MakeExecutable(const std::string& path) {
    static_cast<void>(path);
    return true;
  }
  /// True when the path names an existing file (not a folder) with a representable date.
  virtual bool IsExistingFile(const std::string& path) = 0;
  /// Deletes the file; a failure is not reported.
  virtual void DeleteFile(const std::string& path) = 0;
  /// True when the path names a folder, through a link too.
  virtual bool IsFolder(const std::string& path) = 0;
  /// The entries of the folder at `path`, without "." and "..", in no fixed order; nullopt
  /// when it cannot be listed (LastErrorText then tells why).
  virtual std::optional<std::vector<FolderEntry>> ListFolder(const std::string& path) = 0;

  // Failure reporting.
  /// The module whose committed memory holds `address`; nullopt when there is none.
  virtual std::optional<ModuleInfo> ModuleAt(const void* address) = 0;
  /// The full path of the program's own file.
  virtual std::string ProgramFile() = 0;
  /// Shows the modal error box (one OK button, the stop sign) and returns when it has been
  /// dismissed.
  virtual void ShowErrorBox(const std::string& text, const std::string& title) = 0;
  /// Shows one more line beneath the error box just shown, where that box is text on standard
  /// error; an error box of its own window stays as it is and shows nothing more.
  virtual void ShowFailureDetail(const std::string& line) { static_cast<void>(line); }
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_PLATFORM_H_
