/*
 * Converts texts between code pages with UTF-16 as the middle step. Each conversion calls the
 * system twice with the same arguments, first without a buffer to learn the length and then to
 * fill a string of exactly that length. The system calls take int lengths, so the public
 * conversions refuse longer texts before any cast.
 */
#include "platform/win32/win32_code_page.h"

#include <limits>

#include "platform/win32/windows_api.h"

namespace lintark {
namespace {

// A byte gives at most one UTF-16 unit and a unit at most three bytes, so every length of a
// text up to this size fits in an int.
constexpr std::size_t kLongestConvertibleText = std::numeric_limits<int>::max() / 3;

// Relies on the caller for the length: `wide` comes from WideFromCodePage, which has already
// limited the text, so the cast to int loses nothing.
std::optional<std::string> CodePageFromWide(const std::wstring& wide, UINT code_page) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

std::optional<std::wstring> WideFromCodePage(std::string_view text, unsigned code_page) {
  if (text.empty() || text.size() > kLongestConvertibleText) return std::nullopt;
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
  return wide;
}

std::optional<std::string> ConvertCodePage(std::string_view text, unsigned from, unsigned to) {
  // Handled before the conversion, because WideFromCodePage answers an empty text with nullopt,
  // which would look like a failure here.
  if (text.empty()) return std::string();
  const std::optional<std::wstring> wide = WideFromCodePage(text, from);
  if (!wide) return std::nullopt;
  return CodePageFromWide(*wide, to);
}

// WideCharToMultiByte accepts no default character for CP_UTF8, so that code page ends in nullopt.
// The flag is cleared before the early returns, so a failed call does not leave an old value in
// it.
std::optional<std::string> CodePageFromWideExactly(std::wstring_view wide, unsigned code_page,
                                                   char missing, bool& used_missing) {
  used_missing = false;
  if (wide.empty() || wide.size() > kLongestConvertibleText) return std::nullopt;
  const int size = static_cast<int>(wide.size());
  const char missing_text[2] = {missing, '\0'};
  BOOL used = FALSE;
  const int length = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                         nullptr, 0, missing_text, &used);
  if (length <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), length,
                      missing_text, &used);
  used_missing = used != FALSE;
  return text;
}

std::string ForConsole(std::string_view ansi_text, void* handle) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, which makes it the test for one; the mode
  // itself is not used.
  if (!GetConsoleMode(handle, &mode)) return std::string(ansi_text);
  const UINT console = GetConsoleOutputCP();
  const UINT ansi = GetACP();
  if (console == 0 || console == ansi) return std::string(ansi_text);
  return ConvertCodePage(ansi_text, ansi, console).value_or(std::string(ansi_text));
}

}  // namespace lintark
