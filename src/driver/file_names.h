// The file-name rules of a run: the extension, the file name and the text file path of a form
// file. Paths are byte strings used exactly as they arrive; nothing here makes them absolute or
// normalises them. Every search for a delimiter runs backwards and passes over the second byte
// of a double-byte character, so a trail byte that equals "\" never splits a name.
#ifndef LINTARK_DRIVER_FILE_NAMES_H_
#define LINTARK_DRIVER_FILE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lintark {

/// The extension a form file must have, compared after upper-casing a to z.
inline constexpr std::string_view kFormFileExtension = ".DFM";
/// The extension of the text file written for a form file.
inline constexpr std::string_view kTextFileExtension = ".~fm";

/// The index of the last byte of `text` that is one of `delimiters` and not the second byte of
/// a double-byte character; npos when there is none.
std::size_t FindLastDelimiter(std::string_view text, std::string_view delimiters);

/// The text from the last dot to the end, dot included, when a dot comes after the last of
/// `path_delimiters`; otherwise empty.
std::string ExtensionPart(std::string_view path, std::string_view path_delimiters);

/// The path without its extension part, followed by `extension`.
std::string ReplaceExtension(std::string_view path, std::string_view extension,
                             std::string_view path_delimiters);

/// The text after the last of `path_delimiters`; the whole path when it has none.
std::string FileNamePart(std::string_view path, std::string_view path_delimiters);

/// The temporary folder (ending with its delimiter) followed by the form file's name with the
/// extension ".~fm".
std::string TextFilePath(std::string_view temporary_folder, std::string_view form_file,
                         std::string_view path_delimiters);

/// The text file path with " (n)" before its extension ".~fm": "C:\Temp\Main (2).~fm".
std::string NumberedTextFilePath(std::string_view text_file, int number);

/// True when the extension part of `path`, with a to z upper-cased, is exactly ".DFM".
bool HasFormFileExtension(std::string_view path, std::string_view path_delimiters);

}  // namespace lintark

#endif  // LINTARK_DRIVER_FILE_NAMES_H_
