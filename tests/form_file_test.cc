#include "formconv/form_file.h"

#include <gtest/gtest.h>

#include <string>

#include "form_bytes.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"

namespace lintark {
namespace {

// The size field stays 0 here. The header takes 10 bytes plus the name: 3 for the type, 1 for the
// zero after the name, 2 for the flags and 4 for the size.
std::string Header(const std::string& name) { return FormBytes().ResourceHeader(name).Str(); }

// The three bytes that open every resource header: type 10 as a number.
std::string TypeOnly() { return Header("").substr(0, 3); }

// The expected position is 10 plus the name's length, so `TFORM1` gives 16. At most 76 name bytes
// are measured, so any longer name also gives 86, which lies inside the header.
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
  // 79 bytes are the 3 type bytes plus the longest measured name of 76. The header takes 16 of
  // them and the filler the other 63.
  TMemoryStream exactly79(Header("TFORM1") + std::string(79 - 16, 'x'));
  SkipResourceHeader(exactly79);
  EXPECT_EQ(exactly79.Position(), 16);
}

TEST(FormFileTest, WrongTypeIsAnInvalidImage) {
  // The first literal is split because `\x01AB` would be read as one hex escape. The lengths are
  // given where a zero byte would otherwise end the string, as in the second.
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
  // The root has an empty name, so its heading in the text is the class alone, without a colon.
  TMemoryStream input(Header("TFORM1") + FormBytes::Box(FormBytes().Name("Tag").Int8(7)));
  TMemoryStream output;
  ConvertFormFile(input, output);
  EXPECT_EQ(output.Data(), "object TBox\r\n  Tag = 7\r\nend\r\n");

  // 77 name bytes: the stream is left short of "TPF0".
  TMemoryStream long_name(Header(std::string(77, 'N')) + FormBytes::Box(FormBytes()));
  // The skip stops at 86, on the last byte of an 87-byte header. The next four bytes are then a
  // zero and `TPF`, and the stream's reader fails with EReadError, not the EInvalidImage of a
  // wrong type.
  try {
    ConvertFormFile(long_name, output);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), std::string(kInvalidStreamFormat));
  }
  // A header with nothing after it.
  TMemoryStream bare(TypeOnly());
  // The skip itself succeeds and leaves position 10 in a file of 3 bytes; the first read after it
  // fails.
  try {
    ConvertFormFile(bare, output);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), std::string(kStreamReadError));
  }
}

TEST(FormFileTest, ATextFormIsKnownByItsHeadingWord) {
  const struct {
    std::string start;
    bool text;
  } cases[] = {
      {"object Form1: TForm1\r\n", true},
      {"inherited Form1: TForm1\n", true},
      {"INLINE Frame1: TFrame1\n", true},
      {"Object\tForm1: TForm1\n", true},
      {"\xEF\xBB\xBF \r\n\t  object TForm1\n", true},
      {std::string(1000, ' ') + "object TForm1\n", true},
      {"object", false},
      {"objects Form1: TForm1", false},
      {"objec Form1: TForm1", false},
      {"\xEF\xBB object TForm1", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBFobject TForm1", false},
      {"end", false},
      {"", false},
      {"TPF0\x06TForm1", false},
      {Header("TFORM1") + FormBytes::Box(FormBytes()), false},
      // A conflict marker line first: the text of a form that a merge left in conflict.
      {"<<<<<<< HEAD\nobject TForm1\n", true},
      {"\xEF\xBB\xBF<<<<<<<\r\n", true},
      {"<<<<<<<<<<< HEAD\nobject TForm1\n", true},  // markers of another size
      {"<< HEAD\n", true},
      {"< HEAD\n", false},
      {"<<<<<<<HEAD\n", false},
  };
  for (const auto& c : cases) {
    TMemoryStream stream(c.start);
    EXPECT_EQ(IsTextForm(stream), c.text) << c.start;
    EXPECT_EQ(stream.Position(), 0) << c.start;
  }
}

TEST(FormFileTest, ATextFormIsWrittenAgainByTheTextWriter) {
  TMemoryStream input("\xEF\xBB\xBFobject Box1: TBox\n\tWidth = 20.000000000000000000\n"
                      "  Items.Strings = (\n    'a'\n    'b')\nend\n");
  TMemoryStream output;
  ConvertFormFile(input, output);
  EXPECT_EQ(output.Data(),
            "object Box1: TBox\r\n  Width = 20\r\n  Items.Strings = (\r\n    'a'\r\n    'b')\r\nend\r\n");
  TMemoryStream broken("object Box1: TBox\n  Width 20\nend\n");
  TMemoryStream nothing;
  EXPECT_THROW(ConvertFormFile(broken, nothing), EParserError);
  // The text up to the property whose "=" is missing.
  EXPECT_EQ(nothing.Data(), "object Box1: TBox\r\n");
}

TEST(FormFileTest, ABinaryFormFileHasTheHeaderOfTheRealFiles) {
  // The prefix 0xF3 and the integer after it are the binary side of `inherited` and `[1]` in the
  // text below.
  const std::string form_stream =
      FormBytes().Signature().Prefix(0xF3).Int8(1).Object("TForm1_ab\xE4", "Form1").End().End().Str();
  // The resource name is the class name with a to z in upper case; the byte 0xE4 stays as it is.
  // The size field holds the real length of the stream, unlike in Header().
  const std::string expected =
      FormBytes().ResourceHeader("TFORM1_AB\xE4", static_cast<std::uint32_t>(form_stream.size()))
          .Raw(form_stream).Str();
  TMemoryStream text("inherited Form1: TForm1_ab\xE4 [1]\nend\n");
  TMemoryStream from_text;
  ConvertFormFileToBinary(text, from_text);
  EXPECT_EQ(from_text.Data(), expected);
  // A bare binary form stream gets the same header.
  TMemoryStream bare(form_stream);
  TMemoryStream from_bare;
  ConvertFormFileToBinary(bare, from_bare);
  EXPECT_EQ(from_bare.Data(), expected);
  // A resource name longer than the header reader measures is cut to what it measures.
  TMemoryStream long_class("object " + std::string(100, 'c') + "\nend");
  TMemoryStream long_output;
  ConvertFormFileToBinary(long_class, long_output);
  // The written file goes back through the header reader, which must land exactly on the stream's
  // signature.
  TMemoryStream written(long_output.Data());
  SkipResourceHeader(written);
  // The name starts after the 3 type bytes; 77 bytes cover the 76 letters kept and the zero that
  // ends them.
  EXPECT_EQ(long_output.Data().substr(3, 77), std::string(76, 'C') + '\0');
  EXPECT_EQ(long_output.Data().substr(static_cast<std::size_t>(written.Position()), 4), "TPF0");
}

TEST(FormFileTest, ABinaryFormFileKeepsItsBytes) {
  // A long string of two bytes, which the text writes as 'Hi' and the text reader reads
  // back as a short string; and a header of another name than the class's, with bytes after
  // the form stream.
  const std::string form_stream = FormBytes().Signature().Object("TBox", "Box1")
                                      .Name("Caption").LongString("Hi").End().End().Str();
  // The size field counts the form stream alone, not the two zero bytes after it.
  const std::string file = FormBytes().ResourceHeader("WHATEVER",
                                                      static_cast<std::uint32_t>(form_stream.size()))
                               .Raw(form_stream).Raw(std::string(2, '\0')).Str();
  TMemoryStream input(file);
  TMemoryStream output;
  ConvertFormFileToBinary(input, output);
  // A file rebuilt from its parsed form would carry the name `TBOX` and a short string, so
  // equality to the last byte requires that a binary file with a header is passed through as it
  // is.
  EXPECT_EQ(output.Data(), file);
}

TEST(FormFileTest, NothingIsWrittenWhenTheFormCannotBeRead) {
  // One form breaks off in the text at a missing value, the other in the binary stream at tag 30,
  // for which no value call of FormBytes exists.
  for (const std::string& file : {std::string("object Box1: TBox\n  Width = \n"),
                                  Header("TFORM1") + FormBytes().Signature().Object("TBox", "")
                                                         .Name("Width").Tag(30).Str()}) {
    TMemoryStream input(file);
    TMemoryStream output;
    // Any class derived from Exception will do. What matters is the empty output after it: the
    // whole form has to be read before the first byte is written.
    EXPECT_THROW(ConvertFormFileToBinary(input, output), Exception);
    EXPECT_EQ(output.Data(), "");
  }
}

}  // namespace
}  // namespace lintark
