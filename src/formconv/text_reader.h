// The text form reader: reads a form in its text form (as the text writer writes it, and as the
// form designer stores it) and writes the same form as a binary form stream, in the encoding that
// TReader decodes, so that the text writer can write it again.
//
// A text that does not fit the text form ends in EParserError, whose message names what was
// expected and the line; objects, lists and collections nest at most kMaxNestingDepth deep, as in
// the binary reader. After the root object's "end" only separators may follow: blank lines and a
// last line end are fine, any other text is refused.
#ifndef LINTARK_FORMCONV_TEXT_READER_H_
#define LINTARK_FORMCONV_TEXT_READER_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/code_page_table.h"
#include "base/stream.h"

namespace lintark {

/// The pieces of a text form that a TextFormObserver is told about.
enum class TextFormPiece {
  kObject,      // from its heading word to its "end"
  kHeading,     // an object's heading (keyword, names, child position); an item's ("item", order)
  kProperty,    // from its name to the end of its value
  kList,        // "(" to ")"
  kElement,     // one value of a list
  kCollection,  // "<" to ">"
  kItem,        // "item" to its "end"
};

/// Told by ConvertTextForm where each piece of the form lies in the text, in the order of the
/// text. Offsets count bytes from the input's position at the start (a byte order mark
/// included); lines count from 1. Pieces nest: a piece begins and ends within its enclosing one.
class TextFormObserver {
 public:
  virtual ~TextFormObserver() = default;
  /// A piece begins with its first token, which starts at `offset` on `line`. kHeading is not
  /// begun apart: it begins with its kObject or kItem.
  virtual void Begin(TextFormPiece piece, std::int64_t offset, std::int32_t line) = 0;
  /// A piece ends with its last token, which ends at `offset`.
  virtual void End(TextFormPiece piece, std::int64_t offset) = 0;
};

/// Reads the text form at the input's position and writes its binary form stream, signature
/// first, from the output's position on. Both streams stay the caller's. Raises EParserError
/// for a text that does not fit, EWriteError when the output does not take the bytes. An
/// `observer` (not owned) is told where the pieces of the form lie.
void ConvertTextForm(TStream& input, TStream& output, TextFormObserver* observer = nullptr);

/// Reads the text form at the input's position and writes it again as its text form: the text
/// ConvertBinaryForm gives for the form's binary form stream, made without one. Raises as
/// ConvertTextForm does; the text produced up to a failure is on `output`. With a `utf8` table,
/// 8-bit strings are written in UTF-8 (see ConvertBinaryForm).
void ConvertTextFormToTextForm(TStream& input, TStream& output,
                               const CodePageTable* utf8 = nullptr);

/// The binary form stream of a text form, signature first, made as it is read: each Read reads
/// just as much of the text as the bytes asked for need, so the memory stays that of the
/// largest value, however long the form. Reads raise as ConvertTextForm does; the stream only
/// reads forward (seeks are not followed) and takes no writes. The input (not owned) is left as
/// ConvertTextForm leaves it when the stream is destroyed.
class TextFormBinaryStream : public TStream {
 public:
  /// Reads the text form's first heading from `input`.
  explicit TextFormBinaryStream(TStream& input);
  ~TextFormBinaryStream() override;

  std::int32_t Read(void* destination, std::int32_t count) override;
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  void SeekRelative(std::int64_t) override {}

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

/// True for "object", "inherited" or "inline" in any letter case: the words an object's heading
/// begins with.
bool IsHeadingWord(std::string_view word);

}  // namespace lintark

#endif  // LINTARK_FORMCONV_TEXT_READER_H_
