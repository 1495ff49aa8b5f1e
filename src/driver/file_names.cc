#include "driver/file_names.h"

#include <string>

#include "base/lead_bytes.h"

namespace lintark {
namespace {

// The 1-based position of the dot that opens the extension part; 0 when there is none.
std::size_t ExtensionDot(std::string_view path, std::string_view path_delimiters) {
  std::string delimiters(path_delimiters);
  delimiters.push_back('.');
  const std::size_t position = LastDelimiter(path, delimiters);
  return position != 0 && path[position - 1] == '.' ? position : 0;
}

char UpperCaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::size_t LastDelimiter(std::string_view text, std::string_view delimiters) {
  std::size_t position = text.size();
  while (position > 0) {
    if (delimiters.find(text[position - 1]) != std::string_view::npos) {
      if (!IsTrailByte(text, position)) return position;
      --position;  // the delimiter-like byte ends a double-byte character: skip its lead byte too
    }
    --position;
  }
  return 0;
}

std::string ExtensionPart(std::string_view path, std::string_view path_delimiters) {
  const std::size_t dot = ExtensionDot(path, path_delimiters);
  return dot == 0 ? std::string() : std::string(path.substr(dot - 1));
}

std::string ReplaceExtension(std::string_view path, std::string_view extension,
                             std::string_view path_delimiters) {
  const std::size_t dot = ExtensionDot(path, path_delimiters);
  std::string result(dot == 0 ? path : path.substr(0, dot - 1));
  result.append(extension);
  return result;
}

std::string FileNamePart(std::string_view path, std::string_view path_delimiters) {
  return std::string(path.substr(LastDelimiter(path, path_delimiters)));
}

std::string TextFilePath(std::string_view temporary_folder, std::string_view form_file,
                         std::string_view path_delimiters) {
  std::string path(temporary_folder);
  path.append(FileNamePart(ReplaceExtension(form_file, kTextFileExtension, path_delimiters),
                           path_delimiters));
  return path;
}

std::string NumberedTextFilePath(std::string_view text_file, int number) {
  std::string path(text_file.substr(0, text_file.size() - kTextFileExtension.size()));
  path.append(" (").append(std::to_string(number)).append(")").append(kTextFileExtension);
  return path;
}

bool HasFormFileExtension(std::string_view path, std::string_view path_delimiters) {
  std::string extension = ExtensionPart(path, path_delimiters);
  for (char& c : extension) c = UpperCaseAscii(c);
  return extension == kFormFileExtension;
}

}  // namespace lintark
