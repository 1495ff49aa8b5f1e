/*
 * Takes paths apart and builds new ones, with each split resting on the backward search in
 * FindLastDelimiter. ExtensionDot adds the dot to the folder delimiters, so one search settles
 * whether a dot or a folder comes last. The extension functions cut at that dot, and TextFilePath
 * chains ReplaceExtension and FileNamePart.
 */
#include "driver/file_names.h"

#include <string>

#include "base/ascii.h"
#include "base/lead_bytes.h"

namespace lintark {
namespace {

// The index of the dot that opens the extension part; npos when there is none.
std::size_t ExtensionDot(std::string_view path, std::string_view path_delimiters) {
  // With "\" as delimiter, "C:\a.b\Main" stops at index 6, a backslash, so the folder's dot does
  // not count; "Main.dfm" gives 4.
  std::string delimiters(path_delimiters);
  delimiters.push_back('.');
  const std::size_t index = FindLastDelimiter(path, delimiters);
  return index != std::string_view::npos && path[index] == '.' ? index : std::string_view::npos;
}

}  // namespace

std::size_t FindLastDelimiter(std::string_view text, std::string_view delimiters) {
  std::size_t index = text.size();
  // `index` stands one past the next byte to look at, so empty text falls straight through to
  // npos.
  while (index > 0) {
    --index;
    if (delimiters.find(text[index]) == std::string_view::npos) continue;
    if (!IsTrailByte(text, index)) return index;
    // The delimiter-like byte ends a double-byte character: its lead byte is passed over too.
    if (index > 0) --index;
  }
  return std::string_view::npos;
}

std::string ExtensionPart(std::string_view path, std::string_view path_delimiters) {
  const std::size_t dot = ExtensionDot(path, path_delimiters);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension,
                             std::string_view path_delimiters) {
  // Without an extension the dot is npos and substr keeps the whole path: "Main" becomes
  // "Main.~fm".
  std::string result(path.substr(0, ExtensionDot(path, path_delimiters)));
  result.append(extension);
  return result;
}

std::string FileNamePart(std::string_view path, std::string_view path_delimiters) {
  const std::size_t delimiter = FindLastDelimiter(path, path_delimiters);
  // A path that ends with a delimiter gives an empty name.
  return std::string(delimiter == std::string_view::npos ? path : path.substr(delimiter + 1));
}

std::string TextFilePath(std::string_view temporary_folder, std::string_view form_file,
                         std::string_view path_delimiters) {
  std::string path(temporary_folder);
  // Form files of the same name in different folders get the same path here.
  path.append(FileNamePart(ReplaceExtension(form_file, kTextFileExtension, path_delimiters),
                           path_delimiters));
  return path;
}

std::string NumberedTextFilePath(std::string_view text_file, int number) {
  // Takes off the last four bytes unchecked, so `text_file` must already end with
  // kTextFileExtension.
  std::string path(text_file.substr(0, text_file.size() - kTextFileExtension.size()));
  path.append(" (").append(std::to_string(number)).append(")").append(kTextFileExtension);
  return path;
}

bool HasFormFileExtension(std::string_view path, std::string_view path_delimiters) {
  std::string extension = ExtensionPart(path, path_delimiters);
  for (char& c : extension) c = AsciiUpper(c);
  // The whole extension must match: "Main.Dfm" passes, while "Main.dfm.bak" yields ".BAK" and a
  // name without a dot yields an empty string, both refused.
  return extension == kFormFileExtension;
}

}  // namespace lintark
