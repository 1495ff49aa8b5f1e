#include "base/exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace lintark {
namespace {

// The argument takes the place of the first "%s" of the text shown, byte for byte, whatever it
// holds; a text without "%s" is shown as it is.
TEST(ExceptionTest, TheArgumentTakesThePlaceOfTheFirstSlot) {
  const struct {
    std::string_view format;
    std::string argument;
    std::string message;
  } cases[] = {
      {"Datei %s kann nicht ge\xC3\xB6" "ffnet werden", "C:\\a.dfm",
       "Datei C:\\a.dfm kann nicht ge\xC3\xB6" "ffnet werden"},
      {"%s am Anfang", "x", "x am Anfang"},
      {"am Ende %s", "x", "am Ende x"},
      {"zwei %s und %s", "x", "zwei x und %s"},
      {"ohne Platz", "x", "ohne Platz"},
      {"leer: %s.", "", "leer: ."},
      {"Bytes: %s", std::string("\x95\x5C%s\0", 5), std::string("Bytes: \x95\x5C%s\0", 12)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EReadError(c.format, c.argument).Message(), c.message) << c.format;
  }
  // The text may be shown in another encoding than the one it is written in.
  EXPECT_EQ(EFOpenError("Datei %s fehlt", "a").Message("File %s missing"), "File a missing");
  EXPECT_STREQ(EFOpenError("x").ClassName(), "EFOpenError");
}

}  // namespace
}  // namespace lintark
