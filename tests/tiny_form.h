// A tiny form for the driver's tests: a root object Box1 of class TBox with the properties
// Width = 300 and Caption = 'Hi', as a form file and as a bare binary form stream, and the
// text form the converter makes of it.
#ifndef LINTARK_TESTS_TINY_FORM_H_
#define LINTARK_TESTS_TINY_FORM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "form_bytes.h"

namespace lintark {

/// The bare binary form stream of Box1.
inline std::string TinyFormStream() {
  return FormBytes()
      .Signature()
      .Object("TBox", "Box1")
      .Name("Width").Int16(300)
      .Name("Caption").ShortString("Hi")
      .End()
      .End()
      .Str();
}

/// A binary form file: `stream` behind a resource header named `name` that gives its size.
inline std::string FormFileOf(std::string_view name, const std::string& stream) {
  return FormBytes()
      .ResourceHeader(name, static_cast<std::uint32_t>(stream.size()))
      .Raw(stream)
      .Str();
}

/// The stream behind a resource header named TBOX1.
inline std::string TinyFormFile() { return FormFileOf("TBOX1", TinyFormStream()); }

/// The stream behind a resource header named after its class, TBOX, as --binary writes it
/// for the tiny form's text.
inline std::string TinyBinaryFormFile() { return FormFileOf("TBOX", TinyFormStream()); }

/// The text form of Box1, as the converter writes it.
inline constexpr char kTinyFormText[] =
    "object Box1: TBox\r\n"
    "  Width = 300\r\n"
    "  Caption = 'Hi'\r\n"
    "end\r\n";

/// A form file whose stream breaks off after the root object's heading.
inline std::string BrokenFormFile() {
  const std::string heading =
      FormBytes().ResourceHeader("TBOX1").Signature().Object("TBox", "Box1").Str();
  return TinyFormFile().substr(0, heading.size());
}

}  // namespace lintark

#endif  // LINTARK_TESTS_TINY_FORM_H_
