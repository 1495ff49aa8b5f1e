// Two forms the converter's tests share, as binary form streams: one with every classic kind of
// value and an inherited child, and one whose texts and binary data run over several lines.
#ifndef LINTARK_TESTS_SAMPLE_FORMS_H_
#define LINTARK_TESTS_SAMPLE_FORMS_H_

#include <string>

#include "form_bytes.h"

namespace lintark {

/// MainForm with an integer, a string holding a line break, a boolean, a set, a list, binary
/// data and a collection, and an inherited child OkLever at position 2.
inline std::string FormWithEveryClassicKind() {
  return FormBytes()
      .Signature().Object("TMainForm", "MainForm")
      .Name("Left").Int8(10)
      .Name("Title").ShortString("It's\r\nok")
      .Name("Visible").False()
      .Name("Sides").Set({"Left", "Top"})
      .Name("Items").List().ShortString("a").Int16(300).End()
      .Name("Data").Binary("\x0A\x0B\xFF")
      .Name("Columns").Collection().Int8(0).List().Name("Width").Int8(5).End().End()
      .End()
      .Prefix(0xF3).Int8(2).Object("TLever", "OkLever").End().End()
      .End()
      .Str();
}

/// A hint of 71 bytes, 40 bytes of binary data and a list holding a string of 65 bytes, stored
/// as a long string when `long_string`, else as a short one (the text does not tell them apart).
inline std::string FormWithLongTexts(bool long_string) {
  std::string blob;
  for (int byte = 0xA0; byte <= 0xC7; ++byte) blob.push_back(static_cast<char>(byte));
  const std::string line(65, 'c');
  FormBytes form = FormBytes()
      .Signature().Object("TBox", "")
      .Name("Hint").ShortString(std::string(60, 'a') + "\r" + std::string(10, 'b'))
      .Name("Blob").Binary(blob)
      .Name("Lines").List();
  if (long_string) {
    form.LongString(line);
  } else {
    form.ShortString(line);
  }
  return form.End().End().End().Str();
}

}  // namespace lintark

#endif  // LINTARK_TESTS_SAMPLE_FORMS_H_
