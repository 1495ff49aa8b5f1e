/*
 * Checks that a form's kind is told from its first bytes alone and that the length of its resource
 * header is measured correctly. A binary form file needs both a header of the right type and
 * `TPF0` after it; either a missing signature or a wrong type makes it no form.
 */
#include "formconv/form_kind.h"

#include <gtest/gtest.h>

#include "base/memory_stream.h"
#include "form_bytes.h"
#include "tiny_form.h"

namespace lintark {
namespace {

TEST(FormKindTest, TheFirstBytesTellTheKind) {
  const std::string stream = TinyFormStream();
  // The case with `\x0B` keeps a complete header and stream and changes only the type byte:
  // substr(2) drops the first two bytes, which the literal replaces.
  const struct {
    std::string file;
    FormKind kind;
  } cases[] = {
      {TinyFormFile(), FormKind::kBinary},
      {FormBytes().ResourceHeader("", 4).Raw(stream).Str(), FormKind::kBinary},
      {stream, FormKind::kBareStream},
      {"object Box1: TBox\r\nend\r\n", FormKind::kText},
      {"\xEF\xBB\xBF  INHERITED Box1: TBox\nend\n", FormKind::kText},
      {"", FormKind::kNotAForm},
      {"TPF", FormKind::kNotAForm},
      {"\xFF\x0A", FormKind::kNotAForm},  // a header cut short
      {"objects are here\n", FormKind::kNotAForm},
      {"\x89PNG\r\n\x1A\n", FormKind::kNotAForm},
      // A resource header of another type, and one before something other than a form.
      {"\xFF\x0B" + FormBytes().ResourceHeader("TBOX").Str().substr(2) + stream,
       FormKind::kNotAForm},
      {FormBytes().ResourceHeader("TBOX", 4).Raw("TPF1").Str(), FormKind::kNotAForm},
      {FormBytes().ResourceHeader("TBOX", 4).Str(), FormKind::kNotAForm},
  };
  for (const auto& c : cases) {
    TMemoryStream input(c.file);
    EXPECT_EQ(DetectFormKind(input), c.kind) << c.file;
    // Detection leaves the position at the start, so the same stream can then be converted.
    EXPECT_EQ(input.Position(), 0) << c.file;
  }
}

TEST(FormKindTest, TheHeaderLengthIsWhatTheHeaderReaderSkips) {
  // 14 is the 10 fixed bytes plus the 4 of `TBOX`; 0 means that the data does not start with a
  // header.
  EXPECT_EQ(ResourceHeaderLength(FormBytes().ResourceHeader("TBOX", 4).Str()), 14);
  EXPECT_EQ(ResourceHeaderLength(FormBytes().ResourceHeader("", 4).Str()), 10);
  EXPECT_EQ(ResourceHeaderLength("TPF0"), 0);
  EXPECT_EQ(ResourceHeaderLength(""), 0);
}

}  // namespace
}  // namespace lintark
