/*
 * Turns the text of a registry export into a sorted map of keys and answers lookups in it. Parsing
 * runs in one pass: the bytes are decoded, physical lines are joined into logical entries, the
 * header is checked, and the remaining entries go one by one to the key or value reader. Two
 * pieces of state tie the entries together: the key that the last section line opened, and whether
 * the header was the version 5 one. The header must therefore come before any value, since it
 * decides how some hex data is stored. The first error raises an exception, so a caller gets no
 * half-read file.
 */
#include "platform/posix/registry_file.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/hex_digits.h"
#include "base/utf8.h"
#include "platform/platform.h"

namespace lintark {
namespace {

constexpr std::string_view kHeaderVersion4 = "REGEDIT4";
constexpr std::string_view kHeaderVersion5 = "Windows Registry Editor Version 5.00";

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips spaces and tabs only; a carriage return is left for SplitLines to remove.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

/// The value of 1 to `max_digits` hexadecimal digits; nullopt for anything else.
std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t max_digits) {
  // The limit on digits also prevents overflow: callers pass at most 8, and 8 digits of 4 bits
  // fill the 32-bit result exactly. For "1f" the value goes from 1 to 16 + 15 = 31.
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

/// UTF-16LE bytes as UTF-8; nullopt for an odd count or a surrogate without its partner.
std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = DecodeFixed16(data + 2 * i);
  return Utf8FromUtf16(units);
}

/// One entry of the file: its text with continuations joined, and the line it begins on.
struct LogicalLine {
  std::string text;
  int number = 0;
};

}  // namespace

// Bytes compare as unsigned, so the bytes of non-ASCII UTF-8 characters sort after ASCII ones
// whatever the signedness of char. When one name is a prefix of the other, the shorter comes
// first. Keys below "A" need not follow "A" directly: "A B" sorts between "A" and "A\B", because a
// space is less than a backslash. Searches for subkeys therefore start at the name with a
// backslash added.
bool CaseInsensitiveLess::operator()(std::string_view left, std::string_view right) const {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(AsciiLower(left[i]));
    const auto b = static_cast<unsigned char>(AsciiLower(right[i]));
    if (a != b) return a < b;
  }
  return left.size() < right.size();
}

// Serves one Parse call: the result is built in a member and moved out at the end, and the header
// and key state is not reset.
class RegistryFileParser {
 public:
  explicit RegistryFileParser(const std::string& file_name) : file_name_(file_name) {}

  RegistryFile Parse(std::string_view content) {
    const std::string text = DecodeFileText(content);
    const std::vector<LogicalLine> lines = SplitLines(text);
    if (lines.empty()) Fail(kRegistryNoHeader, 1);
    ReadHeader(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) ReadEntry(lines[i]);
    return std::move(result_);
  }

 private:
  [[noreturn]] void Fail(std::string_view format, int line) const {
    Raise<Exception>(format, file_name_ + " line " + std::to_string(line));
  }

  std::string DecodeFileText(std::string_view content) const {
    if (content.starts_with(kUtf16LeByteOrderMark)) {
      content.remove_prefix(kUtf16LeByteOrderMark.size());
      std::optional<std::string> text = Utf16LeToUtf8(content);
      if (!text) Fail(kRegistryNotUtf16, 1);
      return *std::move(text);
    }
    if (content.starts_with(kUtf8ByteOrderMark)) content.remove_prefix(kUtf8ByteOrderMark.size());
    return std::string(content);
  }

  std::vector<LogicalLine> SplitLines(std::string_view text) const {
    std::vector<LogicalLine> lines;
    bool continued = false;
    int number = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++number;
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (continued) {
        // Drops the indentation of a continuation line, so "hex:01,\" followed by "  02" becomes
        // "hex:01,02".
        line = Trim(line);
        lines.back().text.append(line);
      } else {
        lines.push_back({std::string(line), number});
      }
      // The test looks at the joined text, not just the newest piece, so that the first character
      // of the whole entry tells whether it is a comment.
      continued = EndsWithContinuation(lines.back().text);
      if (continued) lines.back().text.pop_back();
    }
    // A backslash on the last line is an error, so that a file cut off in the middle of a value is
    // not taken as complete.
    if (continued) Fail(kRegistryOpenContinuation, lines.back().number);
    return lines;
  }

  // Also removes trailing blanks from `line` itself: the caller's pop_back then takes off the
  // backslash and not a space behind it. A comment that ends in a backslash does not swallow the
  // next line.
  static bool EndsWithContinuation(std::string& line) {
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    const std::string_view trimmed = Trim(line);
    return trimmed.ends_with('\\') && !trimmed.starts_with(';');
  }

  void ReadHeader(const LogicalLine& line) {
    const std::string_view header = Trim(line.text);
    if (header == kHeaderVersion5) {
      version5_ = true;
    } else if (header != kHeaderVersion4) {
      Fail(kRegistryNoHeader, line.number);
    }
  }

  void ReadEntry(const LogicalLine& line) {
    const std::string_view entry = Trim(line.text);
    if (entry.empty() || entry.front() == ';') return;
    if (entry.front() == '[') {
      ReadKeyLine(entry, line.number);
    } else if (entry.front() == '"' || entry.front() == '@') {
      ReadValueLine(entry, line.number);
    } else {
      Fail(kRegistryBadLine, line.number);
    }
  }

  void ReadKeyLine(std::string_view entry, int number) {
    // The shortest accepted entry is "[K]", 3 characters. This also guarantees that `path` is not
    // empty when its first character is read below.
    if (entry.size() < 3 || entry.back() != ']') Fail(kRegistryBadKey, number);
    std::string_view path = entry.substr(1, entry.size() - 2);
    if (path.front() == '-') {
      path.remove_prefix(1);
      if (path.empty()) Fail(kRegistryBadKey, number);
      DeleteKey(path);
      // The current key may be among those just erased, so the pointer must not survive. Values
      // that follow a deletion without a new section line are refused.
      current_key_ = nullptr;
      return;
    }
    // A section that appears again, in any ASCII case, reopens the same key: its values are
    // merged, and a later value replaces an earlier one of the same name.
    current_key_ = &result_.keys_[std::string(path)];
  }

  // Erases the key and everything below it. The added backslash keeps siblings: deleting "R\A"
  // removes "R\A\B" but not "R\AB". Names sharing that prefix are neighbours in the map's order,
  // so the loop can stop at the first one that differs.
  void DeleteKey(std::string_view path) {
    auto& keys = result_.keys_;
    keys.erase(std::string(path));
    const std::string below = std::string(path) + '\\';
    auto it = keys.lower_bound(below);
    while (it != keys.end() && StartsWithFolded(it->first, below)) it = keys.erase(it);
  }

  void ReadValueLine(std::string_view entry, int number) {
    std::string name;
    if (entry.front() == '@') {
      entry.remove_prefix(1);
    } else {
      // Leaves `entry` just behind the closing quote. A name written as "" is empty and so means
      // the same value as @.
      name = ReadQuotedText(entry, number);
    }
    entry = Trim(entry);
    if (!entry.starts_with('=')) Fail(kRegistryBadLine, number);
    entry = Trim(entry.substr(1));
    if (current_key_ == nullptr) Fail(kRegistryValueOutsideKey, number);
    if (entry == "-") {
      // Erasing a name the key does not hold does nothing, so deleting an absent value is no
      // error.
      current_key_->erase(name);
      return;
    }
    (*current_key_)[name] = ReadValueData(entry, number);
  }

  /// Reads the quoted text at the start of `entry` and moves `entry` past its closing quote.
  std::string ReadQuotedText(std::string_view& entry, int number) const {
    std::string text;
    // Starts behind the opening quote, which callers have already seen. The text "a\"b" with its
    // outer quotes yields a"b.
    std::size_t i = 1;
    for (; i < entry.size() && entry[i] != '"'; ++i) {
      if (entry[i] == '\\') {
        // The end is tested before the character is read, so a backslash at the very end fails
        // instead of reading past the entry.
        if (++i == entry.size() || (entry[i] != '\\' && entry[i] != '"')) {
          Fail(kRegistryBadText, number);
        }
      }
      text += entry[i];
    }
    if (i == entry.size()) Fail(kRegistryBadText, number);
    entry.remove_prefix(i + 1);
    return text;
  }

  RegistryValue ReadValueData(std::string_view data, int number) const {
    if (data.starts_with('"')) {
      std::string text = ReadQuotedText(data, number);
      if (!Trim(data).empty()) Fail(kRegistryBadData, number);
      // The NUL becomes part of the data and counts in its size: "abc" is stored as 4 bytes.
      text += '\0';
      return {kRegSz, std::move(text)};
    }
    if (StartsWithFolded(data, "dword:")) return ReadDword(data.substr(6), number);
    if (StartsWithFolded(data, "hex:")) return {kRegBinary, ReadHexBytes(data.substr(4), number)};
    if (StartsWithFolded(data, "hex(")) {
      const std::size_t close = data.find("):");
      if (close == std::string_view::npos) Fail(kRegistryBadData, number);
      // The type number is hexadecimal, so hex(b) is type 11. In "hex(7):" `close` is 5 and one
      // digit is taken; `close` cannot be below 4, as the first four characters are "hex(", and
      // "hex():" fails for want of a digit.
      const std::optional<std::uint32_t> type = ParseHexNumber(data.substr(4, close - 4), 8);
      if (!type) Fail(kRegistryBadData, number);
      return {*type, ReadTypedHexBytes(*type, data.substr(close + 2), number)};
    }
    Fail(kRegistryBadData, number);
  }

  RegistryValue ReadDword(std::string_view digits, int number) const {
    const std::optional<std::uint32_t> value = ParseHexNumber(Trim(digits), 8);
    if (!value) Fail(kRegistryBadDword, number);
    std::string bytes;
    AppendFixed32(bytes, *value);
    return {kRegDword, std::move(bytes)};
  }

  std::string ReadTypedHexBytes(std::uint32_t type, std::string_view list, int number) const {
    std::string bytes = ReadHexBytes(list, number);
    // Data of other types, and all typed data of a REGEDIT4 file, is returned byte for byte.
    if (!version5_ || (type != kRegExpandSz && type != kRegMultiSz)) return bytes;
    std::optional<std::string> text = Utf16LeToUtf8(bytes);
    if (!text) Fail(kRegistryBadUtf16Data, number);
    return *std::move(text);
  }

  std::string ReadHexBytes(std::string_view list, int number) const {
    std::string bytes;
    list = Trim(list);
    if (list.empty()) return bytes;
    while (true) {
      const std::size_t comma = list.find(',');
      // Without a comma, substr takes the whole rest. An empty item is refused, so "01,,02" and a
      // trailing comma as in "01," both fail, while a wholly empty list was accepted above as
      // empty data.
      const std::optional<std::uint32_t> byte = ParseHexNumber(Trim(list.substr(0, comma)), 2);
      if (!byte) Fail(kRegistryBadHex, number);
      bytes += static_cast<char>(*byte);
      if (comma == std::string_view::npos) return bytes;
      list.remove_prefix(comma + 1);
    }
  }

  const std::string& file_name_;
  RegistryFile result_;
  // Points into the map of `result_`. Map nodes stay in place when other keys are added, so it
  // remains valid until its key is erased; null means that no section is open.
  RegistryValues* current_key_ = nullptr;
  bool version5_ = false;
};

RegistryFile RegistryFile::Parse(std::string_view content, const std::string& file_name) {
  return RegistryFileParser(file_name).Parse(content);
}

std::optional<RegistryValues> RegistryFile::Key(std::string_view path) const {
  const auto exact = keys_.find(path);
  if (exact != keys_.end()) return exact->second;
  const std::string below = std::string(path) + '\\';
  // The first name not less than the prefix is a subkey if one exists at all. With only "R\A\B" in
  // the file, "R\A" is not found exactly but still exists, with no values.
  const auto next = keys_.lower_bound(below);
  if (next != keys_.end() && StartsWithFolded(next->first, below)) return RegistryValues{};
  return std::nullopt;
}

}  // namespace lintark
