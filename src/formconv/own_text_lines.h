// The lines of a text form that are already the text writer's own: lines the writer would write
// again byte for byte, so that a text form written again copies them as they stand instead of
// reading them token by token. The lines measured are the usual ones: an object's heading and
// its "end", and a property whose value is an identifier, a number in the writer's notation, an
// 8-bit string (over several lines when it is long), a set, or a list of such values, each laid
// out as the writer lays it out (indentation, " = ", CR LF). Any other value, and any spelling
// the writer would change, ends the lines measured; the reader reads on token by token there.
#ifndef LINTARK_FORMCONV_OWN_TEXT_LINES_H_
#define LINTARK_FORMCONV_OWN_TEXT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/lead_bytes.h"

namespace lintark {

/// Where an object being read stands: in its properties, or in its children.
enum class ObjectPhase { kProperties, kChildren };

/// Whole lines of a text: their bytes, line ends included, and how many line ends they hold.
struct OwnLines {
  std::size_t size = 0;
  std::int32_t lines = 0;
  /// Whether the end of the text cut the measure short: the line after them may be own.
  bool cut = false;
};

/// What the writer writes its own way, beside the layout.
struct OwnTextRules {
  /// Whether 8-bit strings are written as their own bytes (else decoded, and never own).
  bool strings = true;
  /// The lead bytes of the code page, before whose second bytes a string's line is not cut.
  const LeadByteSet* lead_bytes = nullptr;
  /// How deep objects and lists nest at most.
  std::size_t deepest = 0;
};

/// The own lines from the start of `text`, which begins a line of the objects `objects` (the
/// open ones, innermost last, each in its properties or its children). `objects` is updated
/// for the headings and ends among the lines measured. A line is measured only when it ends
/// within `text` and the next line's first token begins within it and is no "+", which would
/// join a string to the one before; the root object's "end" is never measured. Up to 32 bytes
/// behind `text` may be read (their values are not used).
OwnLines MeasureOwnLines(std::string_view text, std::vector<ObjectPhase>& objects,
                         const OwnTextRules& rules);

/// True when the writer writes the value of the number token `token` (after an optional '-',
/// digits, '.', an exponent and a kind letter as the text form has them) as `token` itself.
bool NumberTokenIsOwn(std::string_view token);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_OWN_TEXT_LINES_H_
