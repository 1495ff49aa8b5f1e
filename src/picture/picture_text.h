// The texts of a picture: a form's strings and names as characters, and characters written
// into XML. A form's text can hold any byte; what reaches the picture is always well-formed
// UTF-8 of characters XML allows, everything else shown as U+FFFD.
#ifndef LINTARK_PICTURE_PICTURE_TEXT_H_
#define LINTARK_PICTURE_PICTURE_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/code_page_table.h"
#include "formtree/form_tree.h"

namespace lintark {

inline constexpr char32_t kEllipsis = U'\u2026';

/// The characters of a string value, from its tagged bytes: an 8-bit string's bytes through
/// the `code_page` table (ASCII alone without one), a wide string's UTF-16, a UTF-8 string's
/// UTF-8; what does not decode is U+FFFD. Nullopt for a value that is not a string.
std::optional<std::u32string> StringCharacters(const Value& value,
                                               const CodePageTable* code_page);

/// The characters of 8-bit text such as a name or a class, as StringCharacters decodes them.
std::u32string ByteCharacters(std::string_view bytes, const CodePageTable* code_page);

/// A caption as the control shows it: "&&" is "&", and a single "&" marks the next
/// character as the accelerator and is not shown.
std::u32string WithoutAccelerator(std::u32string_view caption);

/// A caption as WithoutAccelerator shows it, and the index of its accelerator character (the
/// one a single "&" marks, underlined under it), if any.
struct ShownCaption {
  std::u32string text;
  std::optional<std::size_t> accelerator;
};
ShownCaption CaptionWithAccelerator(std::u32string_view caption);

/// `text` with each bidirectional control character (U+200E, U+200F, U+061C, U+202A to
/// U+202E, U+2066 to U+2069) written out as "[U+202E]", so that it is shown and does not
/// reorder what follows it.
std::u32string WithBidiControlsShown(std::u32string_view text);

/// The first `limit` characters of `text`, the last of them an ellipsis when it is cut.
std::u32string Shortened(std::u32string_view text, std::size_t limit);

/// Appends `text` as XML character data or an attribute value in double quotes: "&", "<",
/// ">", '"' and "'" escaped, each character that XML does not allow as U+FFFD, control
/// characters other than a line feed (carriage returns and tabs too) as spaces.
void AppendXmlText(std::string& out, std::u32string_view text);

}  // namespace lintark

#endif  // LINTARK_PICTURE_PICTURE_TEXT_H_
