// A code page for the tests of UTF-8 output: Latin-1 (each byte is its own code point), except
// that 0x81 is not mapped and 0x82 is a lead byte whose one pair 0x82 0xA0 is HIRAGANA A.
#ifndef LINTARK_TESTS_TEST_CODE_PAGE_H_
#define LINTARK_TESTS_TEST_CODE_PAGE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/code_page_table.h"

namespace lintark {

/// The UTF-8 of one character's bytes (one, or two for a pair) in the tests' code page;
/// nullopt when unmapped, with `incomplete` set for a lone lead byte.
inline std::optional<std::string> TestCodePageConversion(std::string_view bytes,
                                                         bool& incomplete) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  incomplete = first == 0x82 && bytes.size() == 1;
  if (bytes.size() == 2) {
    if (bytes == "\x82\xA0") return "\xE3\x81\x82";
    return std::nullopt;
  }
  if (first < 0x80) return std::string(bytes);
  if (incomplete || first == 0x81) return std::nullopt;
  return std::string{static_cast<char>(0xC0 | (first >> 6)), static_cast<char>(0x80 | (first & 0x3F))};
}

/// The table of the tests' code page, built from TestCodePageConversion.
inline std::unique_ptr<CodePageTable> TestCodePageTable() {
  return CodePageTable::Build(TestCodePageConversion);
}

}  // namespace lintark

#endif  // LINTARK_TESTS_TEST_CODE_PAGE_H_
