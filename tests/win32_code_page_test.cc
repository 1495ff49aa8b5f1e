/*
 * Checks how text moves between Windows code pages by way of UTF-16. A table of conversions covers
 * single-byte, double-byte and UTF-8 texts, where bytes that are malformed in their source code
 * page give no result and a character the target lacks gives a substitute. A second test covers
 * the conversion from wide text that also reports whether anything was lost. The last one checks
 * that a message bound for something other than a console keeps its bytes.
 */
#include "platform/win32/win32_code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/windows_api.h"
#include "win32_test_folder.h"

namespace lintark {
namespace {

// One row of the table: the bytes of text are read in code page from and written in code page to.
// An expected nullopt means that the conversion as a whole must fail, which differs from an empty
// result.
struct Conversion {
  const char* what;
  std::string text;
  unsigned from;
  unsigned to;
  std::optional<std::string> expected;
};

TEST(Win32CodePageTest, ConvertsThroughUtf16) {
  // Literals such as "ge\xf6" "ffnet" are written in two pieces because a hex escape takes every
  // hex digit that follows, so the f would join it.
  const Conversion conversions[] = {
      {"a message into the console's OEM code page", "ge\xf6" "ffnet, f\xfcr", 1252, 437,
       "ge\x94" "ffnet, f\x81r"},
      {"the same into code page 850", "ge\xf6" "ffnet", 1252, 850, "ge\x94" "ffnet"},
      {"a character the target lacks", "\x80 5", 1252, 437, "? 5"},
      {"a fixed text into the ANSI code page", "Ung\xc3\xbcltiger", CP_UTF8, 1252,
       "Ung\xfcltiger"},
      {"ANSI bytes as UTF-8", "\xf6", 1252, CP_UTF8, "\xc3\xb6"},
      {"a double-byte character whose second byte is a backslash", "\x95\x5c.~fm", 932,
       CP_UTF8, "\xe8\xa1\xa8.~fm"},
      {"ASCII", "Lintark: CreateProcess failed!", 1252, 437, "Lintark: CreateProcess failed!"},
      {"an empty text", "", CP_UTF8, 1252, ""},
      {"bytes that are no UTF-8", "not \xff UTF-8", CP_UTF8, 1252, std::nullopt},
      {"a lead byte without its second byte", "\x95", 932, CP_UTF8, std::nullopt},
  };
  for (const Conversion& conversion : conversions) {
    EXPECT_EQ(ConvertCodePage(conversion.text, conversion.from, conversion.to),
              conversion.expected)
        << conversion.what;
  }
}

// The system's own conversion would give a look-alike: "O" for the Omega, "a" for the a with a
// ring below. Exactly, every character the code page lacks becomes the character asked for.
TEST(Win32CodePageTest, AnExactConversionMarksEveryCharacterTheCodePageLacks) {
  // Starts as true, so that a conversion without loss has to clear the flag and cannot just leave
  // it alone.
  bool missing = true;
  EXPECT_EQ(CodePageFromWideExactly(L"M\x00fcller.dfm", 1252, '?', missing), "M\xfcller.dfm");
  EXPECT_FALSE(missing);
  EXPECT_EQ(CodePageFromWideExactly(L"\x03a9mega \x1e01.dfm", 1252, '*', missing),
            "*mega *.dfm");
  EXPECT_TRUE(missing);
  // The flag is still true from the call before. An empty text gives nullopt here, not an empty
  // string, and must clear the flag too.
  EXPECT_EQ(CodePageFromWideExactly(L"", 1252, '?', missing), std::nullopt);
  EXPECT_FALSE(missing);
}

TEST(Win32CodePageTest, OnlyAConsoleGetsItsOwnCodePage) {
  Win32TestFolder folder;
  const std::string path = folder.File("stderr.txt");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string message = "Datei M\xfcller.dfm kann nicht ge\xf6" "ffnet werden.";
  EXPECT_EQ(ForConsole(message, file), message) << "a file";
  CloseHandle(file);
  EXPECT_EQ(ForConsole(message, INVALID_HANDLE_VALUE), message) << "no handle";
  EXPECT_EQ(ForConsole(message, nullptr), message) << "no standard error at all";
}

}  // namespace
}  // namespace lintark
