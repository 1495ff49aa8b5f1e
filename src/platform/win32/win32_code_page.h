// Code pages: converting a text from one Windows code page into another through UTF-16, the
// way the program's own texts reach the ANSI code page and its messages reach the console.
#ifndef LINTARK_PLATFORM_WIN32_WIN32_CODE_PAGE_H_
#define LINTARK_PLATFORM_WIN32_WIN32_CODE_PAGE_H_

#include <optional>
#include <string>
#include <string_view>

namespace lintark {

/// The text, bytes of code page `code_page`, in UTF-16. Nullopt when it is empty, no valid
/// text of the code page or too long to convert.
std::optional<std::wstring> WideFromCodePage(std::string_view text, unsigned code_page);

/// The text, bytes of code page `from`, as bytes of code page `to`. Nullopt when it is no
/// valid text of `from` or too long to convert; a character that `to` lacks becomes its
/// default character. An empty text stays empty.
std::optional<std::string> ConvertCodePage(std::string_view text, unsigned from, unsigned to);

/// The UTF-16 text in code page `code_page` without a look-alike for a character the code page
/// lacks: each such character becomes `missing` and `used_missing` is set. Nullopt when the
/// text is empty or cannot be converted.
std::optional<std::string> CodePageFromWideExactly(std::wstring_view wide, unsigned code_page,
                                                   char missing, bool& used_missing);

/// The text of a message in the ANSI code page as the console shows it: in the console's
/// output code page when `handle` (a Windows HANDLE) is a console, else unchanged, and also
/// unchanged when it cannot be converted.
std::string ForConsole(std::string_view ansi_text, void* handle);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_WIN32_WIN32_CODE_PAGE_H_
