// A tiny form for the driver's tests: a root object Box1 of class TBox with the properties
// Width = 300 and Caption = 'Hi', as a form file and as a bare binary form stream, and the
// text form the converter makes of it.
#ifndef LINTARK_TESTS_TINY_FORM_H_
#define LINTARK_TESTS_TINY_FORM_H_

#include <string>

namespace lintark {

inline std::string TinyFormStream() {
  return std::string("TPF0\x04" "TBox\x04" "Box1\x05" "Width\x03\x2c\x01\x07" "Caption\x06\x02"
                     "Hi\x00\x00", 37);
}

/// The stream behind a resource header named TBOX1.
inline std::string TinyFormFile() {
  return std::string("\xFF\x0A\x00" "TBOX1\x00\x30\x10\x25\x00\x00\x00", 15) + TinyFormStream();
}

inline constexpr char kTinyFormText[] =
    "object Box1: TBox\r\n"
    "  Width = 300\r\n"
    "  Caption = 'Hi'\r\n"
    "end\r\n";

/// A form file whose stream breaks off after the root object's heading.
inline std::string BrokenFormFile() { return TinyFormFile().substr(0, 15 + 14); }

}  // namespace lintark

#endif  // LINTARK_TESTS_TINY_FORM_H_
