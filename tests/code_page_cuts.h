// The check that the lines of a long string written in UTF-8 from a double-byte code page are
// cut between that code page's characters, shared by the tests of the POSIX and the Windows
// code page tables: the same table of strings, judged against the system's own decoding.
#ifndef LINTARK_TESTS_CODE_PAGE_CUTS_H_
#define LINTARK_TESTS_CODE_PAGE_CUTS_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page_table.h"
#include "base/lead_bytes.h"
#include "base/memory_stream.h"
#include "form_bytes.h"
#include "formconv/text_writer.h"

namespace lintark {

/// The system's own decoding of a whole text of a code page into UTF-8; nullopt when it fails.
using CodePageDecoding =
    std::function<std::optional<std::string>(const std::string& bytes, std::uint32_t code_page)>;

/// Double-byte characters of each code page: one whose second byte is no lead byte and one
/// whose second byte is a lead byte too, where only counting from the left tells the halves.
struct DoubleByteCharacters {
  std::uint32_t code_page;
  std::vector<std::string> characters;
};

inline const std::vector<DoubleByteCharacters>& CutCodePages() {
  static const std::vector<DoubleByteCharacters> pages = {
      {932, {"\x82\xA0", "\x88\x9F", "\x95\x5C"}},
      {936, {"\x81\x40", "\xB0\xA1"}},
      {949, {"\x81\x41", "\xB0\xA1"}},
      {950, {"\xA4\x40", "\xB0\xA1"}},
  };
  return pages;
}

/// The string bytes of the lines of Caption's value in `text`: each line's quoted runs, which
/// for these strings is all of it; a #-code makes the result nullopt.
inline std::optional<std::vector<std::string>> QuotedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = text.find(" = ") + 3;
  // A string of more than 64 bytes begins on a line of its own.
  if (text.compare(start, 2, "\r\n") == 0) start += 2;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end - start);
    start = end + 2;
    line.erase(0, line.find_first_not_of(' '));
    if (line == "end" || line.empty()) break;
    if (line.ends_with(" +")) line.resize(line.size() - 2);
    std::string bytes;
    bool quoted = false;
    for (char c : line) {
      if (c == '\'') {
        quoted = !quoted;
      } else if (quoted) {
        bytes.push_back(c);
      } else {
        return std::nullopt;  // a #-code: a byte the table did not take as a character
      }
    }
    lines.push_back(bytes);
  }
  return lines;
}

/// Writes strings with double-byte characters at, before and after the cuts at 64 and 128
/// bytes, and strings of nothing but such characters, through the table `table_of` gives for
/// each code page, and checks that every line decodes by itself as the system decodes its
/// bytes and that the lines together are the whole string.
inline void ExpectCutsBetweenCharacters(
    const std::function<std::unique_ptr<CodePageTable>(std::uint32_t)>& table_of,
    const CodePageDecoding& decode) {
  for (const DoubleByteCharacters& page : CutCodePages()) {
    const std::unique_ptr<CodePageTable> table = table_of(page.code_page);
    ASSERT_NE(table, nullptr) << "code page " << page.code_page;
    for (const std::string& character : page.characters) {
      std::vector<std::string> strings;
      for (std::size_t before : {61, 62, 63, 64, 125, 126, 127, 128}) {
        strings.push_back(std::string(before, 'a') + character + "zzzzz");
      }
      std::string pairs;
      for (int i = 0; i < 70; ++i) pairs += character;
      strings.push_back(pairs);
      strings.push_back("a" + pairs);
      for (const std::string& bytes : strings) {
        SCOPED_TRACE("code page " + std::to_string(page.code_page) + ", " +
                     std::to_string(bytes.find_first_not_of('a')) + " bytes before the first "
                     "character, " + std::to_string(bytes.size()) + " in all");
        TMemoryStream input(FormBytes()
                                .Signature()
                                .Object("TF", "F")
                                .Name("Caption")
                                .ShortString(bytes)
                                .End()
                                .End()
                                .Str());
        TMemoryStream output;
        // The system's own lead bytes are none, so only the table's can keep a cut whole.
        ConvertBinaryForm(input, output, table.get());
        const std::optional<std::vector<std::string>> lines = QuotedLines(output.Data());
        ASSERT_TRUE(lines) << output.Data();
        std::string whole;
        for (const std::string& line : *lines) whole += line;
        EXPECT_EQ(whole, decode(bytes, page.code_page)) << output.Data();
        std::size_t taken = 0;
        for (const std::string& line : *lines) {
          // Each line is whole characters: the bytes it stands for decode to it alone.
          std::size_t count = 0;
          std::optional<std::string> decoded;
          while (taken + count < bytes.size() && decoded != line) {
            ++count;
            decoded = decode(bytes.substr(taken, count), page.code_page);
          }
          EXPECT_EQ(decoded, line) << "a line that is no whole characters: " << output.Data();
          EXPECT_LE(count, 64u);
          EXPECT_GE(count, std::min<std::size_t>(63, bytes.size() - taken));
          taken += count;
        }
      }
    }
  }
}

}  // namespace lintark

#endif  // LINTARK_TESTS_CODE_PAGE_CUTS_H_
