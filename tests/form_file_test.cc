#include "formconv/form_file.h"

#include <gtest/gtest.h>

#include <string>

#include "form_bytes.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"

namespace lintark {
namespace {

std::string Header(const std::string& name) { return FormBytes().ResourceHeader(name).Str(); }

// The three bytes that open every resource header: type 10 as a number.
std::string TypeOnly() { return FormBytes().Tag(0xFF).Fixed16(10).Str(); }

TEST(FormFileTest, SkipResourceHeaderLeavesTheStreamAfterTheName) {
  const std::string form = FormBytes::Box(FormBytes());
  struct Case {
    std::string file;
    std::int64_t position;
  } cases[] = {
      {Header("TFORM1") + form, 16},
      {Header("") + form, 10},
      {Header(std::string(76, 'N')) + form, 86},
      {Header(std::string(77, 'N')) + form, 86},  // measured as 76
      {Header(std::string(200, 'N')), 86},
      {Header("TFORM1") + form + std::string(100, 'x'), 16},
      {TypeOnly(), 10},  // past the end: the reader fails later
      {Header("AB").substr(0, 20), 12},
  };
  for (const Case& c : cases) {
    TMemoryStream stream(c.file);
    SkipResourceHeader(stream);
    EXPECT_EQ(stream.Position(), c.position);
  }
  TMemoryStream exactly79(Header("TFORM1") + std::string(79 - 16, 'x'));
  SkipResourceHeader(exactly79);
  EXPECT_EQ(exactly79.Position(), 16);
}

TEST(FormFileTest, WrongTypeIsAnInvalidImage) {
  for (const std::string& file : {std::string("\xFF\x0A\x01" "AB", 5), std::string("\xFE\x0A\x00", 3),
                                  std::string(), std::string("\xFF"), std::string("TPF0abcd")}) {
    TMemoryStream stream(file);
    try {
      SkipResourceHeader(stream);
      ADD_FAILURE();
    } catch (const EInvalidImage& e) {
      EXPECT_EQ(e.Message(), std::string(kInvalidStreamFormat));
    }
  }
}

TEST(FormFileTest, ConvertFormFileSkipsTheHeaderAndConvertsTheStream) {
  TMemoryStream input(Header("TFORM1") + FormBytes::Box(FormBytes().Name("Tag").Int8(7)));
  TMemoryStream output;
  ConvertFormFile(input, output);
  EXPECT_EQ(output.Data(), "object TBox\r\n  Tag = 7\r\nend\r\n");

  // 77 name bytes: the stream is left short of "TPF0".
  TMemoryStream long_name(Header(std::string(77, 'N')) + FormBytes::Box(FormBytes()));
  try {
    ConvertFormFile(long_name, output);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), std::string(kInvalidStreamFormat));
  }
  // A header with nothing after it.
  TMemoryStream bare(TypeOnly());
  try {
    ConvertFormFile(bare, output);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), std::string(kStreamReadError));
  }
}

}  // namespace
}  // namespace lintark
