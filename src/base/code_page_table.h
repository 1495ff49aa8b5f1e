// CodePageTable: the characters of one 8-bit code page as UTF-8, for writing a form's 8-bit
// text readably in a UTF-8 terminal or diff. The platform fills it from the system's own
// conversion; the converter only looks characters up, so it stays free of system calls.
#ifndef LINTARK_BASE_CODE_PAGE_TABLE_H_
#define LINTARK_BASE_CODE_PAGE_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/lead_bytes.h"

namespace lintark {

class CodePageTable {
 public:
  /// One character of the code page: its UTF-8 and how many bytes of the text it took.
  struct Character {
    std::string_view utf8;
    std::size_t length = 0;  // 0: the code page does not map the byte
  };

  /// The system's conversion of a code page's bytes into UTF-8: the UTF-8 of exactly `bytes`
  /// as one whole text, or nullopt, with `incomplete` set when more bytes could make them one
  /// (a lead byte alone).
  using Conversion =
      std::function<std::optional<std::string>(std::string_view bytes, bool& incomplete)>;

  /// The table of every one-byte character and of every pair after a lead byte, as
  /// `conversion` gives them; null when the code page does not keep printable ASCII as it is.
  static std::unique_ptr<CodePageTable> Build(const Conversion& conversion);

  CodePageTable() = default;
  CodePageTable(const CodePageTable&) = delete;
  CodePageTable& operator=(const CodePageTable&) = delete;

  /// Maps the one-byte character `byte` to `utf8` (1 to 4 bytes). A C1 control character
  /// (U+0080 to U+009F), which some code pages give bytes they do not use, stays unmapped.
  void MapByte(std::uint8_t byte, std::string_view utf8);
  /// Maps the double-byte character `lead`, `trail` to `utf8`; `lead` becomes a lead byte.
  void MapPair(std::uint8_t lead, std::uint8_t trail, std::string_view utf8);
  /// Makes `lead` a lead byte of the code page, even when no pair after it is mapped.
  void AddLeadByte(std::uint8_t lead) { lead_bytes_.AddRange(lead, lead); }

  /// The bytes that begin a double-byte character in this code page: where a line of a long
  /// string must not be cut after them.
  const LeadByteSet& LeadBytes() const { return lead_bytes_; }

  /// The character that begins `text` (not empty): a mapped byte, a mapped pair of a lead and
  /// a trail byte, or length 0 when neither.
  Character Decode(std::string_view text) const;

 private:
  struct Entry {
    char utf8[4] = {};
    std::uint8_t size = 0;  // 0: not mapped
  };
  using Row = std::array<Entry, 256>;

  /// Maps `entry` to `utf8`, unless it is empty, longer than 4 bytes or a C1 control.
  static void Set(Entry& entry, std::string_view utf8);
  /// The character of `entry` taking `length` bytes of the text, or length 0 when unmapped.
  static Character Of(const Entry& entry, std::size_t length) {
    return {std::string_view(entry.utf8, entry.size), entry.size == 0 ? 0 : length};
  }

  Row bytes_;
  std::array<std::unique_ptr<Row>, 256> pairs_;  // by lead byte; null for other bytes
  LeadByteSet lead_bytes_;
};

/// `text` with each character of 128 and above that `table` maps (a byte, or a lead byte and its
/// trail) in its UTF-8; a byte it does not map, or every such byte without a table, as
/// `unmapped`, or as itself when that is empty.
std::string Utf8OfCodePageText(std::string_view text, const CodePageTable* table,
                               std::string_view unmapped = {});

}  // namespace lintark

#endif  // LINTARK_BASE_CODE_PAGE_TABLE_H_
