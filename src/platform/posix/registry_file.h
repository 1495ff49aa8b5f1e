// RegistryFile: the keys and values of a registry export file, the text that the registry
// editor writes and reads ("REGEDIT4" or "Windows Registry Editor Version 5.00" first). On
// Linux and macOS such a file stands in for the machine's registry.
//
// What is understood: [KEY] sections and [-KEY] deletions; values "Name"= or @= (the default
// value) with "text" (escapes \\ and \"), dword:, hex: and hex(N): data, continuation lines
// ending in a backslash, "Name"=- deletions, ; comments and blank lines. A file that starts
// with the UTF-16LE byte order mark is read as UTF-16LE text, a UTF-8 byte order mark is
// skipped. Texts are kept as the bytes of this system, UTF-8: in a "Version 5.00" file the
// data of hex(2) and hex(7) values is UTF-16LE and is stored decoded to UTF-8; in a REGEDIT4
// file it is stored as it stands. Key and value names compare without regard to the case of
// A to Z, as on Windows.
#ifndef LINTARK_PLATFORM_POSIX_REGISTRY_FILE_H_
#define LINTARK_PLATFORM_POSIX_REGISTRY_FILE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lintark {

// The failures of a registry file that cannot be read; %s is the file's path and line.
inline constexpr std::string_view kRegistryNoHeader =
    "Lintark: registry file %s: the file does not begin with REGEDIT4 or Windows Registry "
    "Editor Version 5.00";
inline constexpr std::string_view kRegistryNotUtf16 =
    "Lintark: registry file %s: the file is not valid UTF-16LE text";
inline constexpr std::string_view kRegistryBadLine =
    "Lintark: registry file %s: the line is neither a [key], a value nor a comment";
inline constexpr std::string_view kRegistryBadKey =
    "Lintark: registry file %s: the key name is empty or not closed by ]";
inline constexpr std::string_view kRegistryValueOutsideKey =
    "Lintark: registry file %s: a value stands outside a [key] section";
inline constexpr std::string_view kRegistryBadText =
    "Lintark: registry file %s: a quoted text is not closed, or holds an escape other than "
    "\\\\ and \\\"";
inline constexpr std::string_view kRegistryBadData =
    "Lintark: registry file %s: the value data is none of \"text\", dword:, hex:, hex(N): "
    "and -";
inline constexpr std::string_view kRegistryBadDword =
    "Lintark: registry file %s: dword data must be 1 to 8 hexadecimal digits";
inline constexpr std::string_view kRegistryBadHex =
    "Lintark: registry file %s: hex data must be hexadecimal bytes separated by commas";
inline constexpr std::string_view kRegistryBadUtf16Data =
    "Lintark: registry file %s: hex(2) and hex(7) data of this file must be UTF-16LE text";
inline constexpr std::string_view kRegistryOpenContinuation =
    "Lintark: registry file %s: the file ends inside a line continued with \\";

/// Orders names by their bytes with A to Z taken as a to z.
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view left, std::string_view right) const;
};

struct RegistryValue {
  std::uint32_t type = 0;
  std::string data;  // as the registry hands it out: a REG_SZ text with its terminating NUL
};

/// A key's values by name; the default value (@) has the empty name.
using RegistryValues = std::map<std::string, RegistryValue, CaseInsensitiveLess>;

class RegistryFile {
 public:
  /// Reads the whole text of a registry export. Bad syntax raises Exception with one of the
  /// messages above, naming `file_name` and the line where the bad entry begins.
  static RegistryFile Parse(std::string_view content, const std::string& file_name);

  /// The values of the key at `path` (root key included, "HKEY_LOCAL_MACHINE\Software\..."),
  /// nullopt when the key does not exist. A key above a key of the file exists, with no values.
  std::optional<RegistryValues> Key(std::string_view path) const;

 private:
  std::map<std::string, RegistryValues, CaseInsensitiveLess> keys_;

  friend class RegistryFileParser;
};

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_REGISTRY_FILE_H_
