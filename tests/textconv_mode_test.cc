/*
 * Runs the program from its arguments to its exit code on a FakePlatform with `--textconv`, and
 * compares what reaches standard output byte by byte. Files, standard input and arguments go into
 * the platform before RunProgram; output and message boxes are read after it. Input that does not
 * read as a form still gives exit code 0, with its own text or a message in its place, while a
 * code page that cannot be converted gives 2. The scoped guards in each test put back the decimal
 * separator and the lead bytes, which live outside the platform.
 */
#include "driver/textconv_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/decimal_separator.h"
#include "driver/program.h"
#include "fake_platform.h"
#include "scoped_lead_bytes.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// The lines already end in CR LF and hold ASCII alone, so the expected output is the input, byte
// for byte.
constexpr char kMergedText[] =
    "object Box1: TBox\r\n<<<<<<< HEAD\r\n  Width = 300\r\n=======\r\n  Width = 310\r\n"
    ">>>>>>> theirs\r\nend\r\n";

struct TextconvCase {
  const char* what;
  std::vector<std::string> arguments;
  // The whole of standard output, with any message the mode writes there.
  std::string standard_output;
  int exit_code = 0;
};

TEST(TextconvModeTest, EveryFileGivesTextAndTheModeNeverFails) {
  const ScopedDecimalSeparator restores_decimal_separator{DecimalSeparator()};
  const ScopedLeadByteSet restores_lead_bytes{LeadByteSet()};
  // The root's heading is read before the stream ends, so it comes out ahead of the message. Byte
  // 29 counts from the start of the file: the signature (4 bytes) and two names with length bytes
  // (5 each) make 14, the resource header before them the rest.
  const std::string broken_text = "object Box1: TBox\r\n";
  const TextconvCase cases[] = {
      {"a binary form", {"Main.dfm"}, kTinyFormText},
      {"a text form, from standard input", {"-"}, kTinyFormText},
      {"a text form with conflict markers, as it is", {"Merged.dfm"}, kMergedText},
      {"a text that is no form, as it is", {"Notes.dfm"}, "just\nsome text"},
      {"an empty file", {"Empty.dfm"}, ""},
      {"a binary form that breaks off", {"Broken.dfm"},
       broken_text + "lintark: the form breaks off here: Stream-Read-Fehler (EReadError at "
                     "byte 29)\r\n"},
      {"a binary file that is no form", {"Junk.dfm"},
       "lintark: not a form file (5 bytes, beginning 4D 5A 90 00 FF): Ung\xC3\xBCltiges "
       "Stream-Format (EInvalidImage at byte 5)\r\n"},
      {"a missing file", {"C:\\missing.dfm"},
       "lintark: C:\\missing.dfm: Datei C:\\missing.dfm kann nicht ge\xC3\xB6" "ffnet werden: "
       "file not found (EFOpenError)\r\n"},
      {"a code page the platform cannot convert", {"--utf8=936", "Main.dfm"}, "", 2},
  };
  for (const TextconvCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    platform.files["Main.dfm"] = TinyFormFile();
    platform.files["Merged.dfm"] = kMergedText;
    platform.files["Notes.dfm"] = "just\nsome text";
    platform.files["Empty.dfm"] = "";
    platform.files["Broken.dfm"] = BrokenFormFile();
    // The length is given because the literal holds a NUL: without it the string would end after
    // three bytes, and the message expects five.
    platform.files["Junk.dfm"] = std::string("MZ\x90\0\xFF", 5);
    platform.standard_input = kTinyFormText;
    platform.arguments = ProgramArguments{true, "", {"lintark", "--textconv"}};
    // The case's arguments follow `--textconv`, so an option such as `--utf8=936` stands between
    // the mode and the file name.
    platform.arguments.argv.insert(platform.arguments.argv.end(), c.arguments.begin(),
                                   c.arguments.end());
    EXPECT_EQ(RunProgram(platform), c.exit_code);
    EXPECT_EQ(platform.standard_output.Data(), c.standard_output);
    // What goes wrong is told on standard output; a message box would hold up a caller that waits
    // for the text.
    EXPECT_TRUE(platform.boxes.empty());
  }
}

TEST(TextconvModeTest, EightBitTextComesOutInUtf8) {
  const ScopedDecimalSeparator restores_decimal_separator{DecimalSeparator()};
  const ScopedLeadByteSet restores_lead_bytes{LeadByteSet()};
  FakePlatform platform;
  // The bytes FC and DF become the pairs C3 BC and C3 9F. The literal is split before the e, which
  // would otherwise be read as a further hex digit of the escape.
  platform.files["Main.dfm"] = "object F: TF\r\n  Caption = 'Gr\xFC\xDF" "e'\r\nend\r\n";
  platform.arguments = ProgramArguments{true, "", {"lintark", "--textconv", "Main.dfm"}};
  EXPECT_EQ(RunProgram(platform), 0);
  EXPECT_EQ(platform.standard_output.Data(),
            "object F: TF\r\n  Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\r\nend\r\n");
}

// A merge's conflict markers leave a form that does not read: its lines come out with the line
// ends and the encoding of a form's text, so that git's diff against the text of a version that
// reads shows only the lines that differ.
TEST(TextconvModeTest, AMarkedFormGivesItsLinesAsAFormsTextHasThem) {
  const ScopedDecimalSeparator restores_decimal_separator{DecimalSeparator()};
  const ScopedLeadByteSet restores_lead_bytes{LeadByteSet()};
  // The inputs differ in line ends, encoding and byte order mark, and the outputs agree on CR LF
  // and UTF-8 without a mark. A last line without a line end stays without one, and text that is
  // UTF-8 already is not converted twice.
  const struct {
    const char* what;
    std::string file;
    std::string standard_output;
  } cases[] = {
      {"LF line ends",
       "object F: TF\n<<<<<<< ours\n  Top = 1\n=======\n  Top = 2\n>>>>>>> theirs\nend\n",
       "object F: TF\r\n<<<<<<< ours\r\n  Top = 1\r\n=======\r\n  Top = 2\r\n>>>>>>> theirs\r\n"
       "end\r\n"},
      {"CR line ends, no last one", "object F: TF\r<<<<<<< ours\rend",
       "object F: TF\r\n<<<<<<< ours\r\nend"},
      {"8-bit text in UTF-8", "object F: TF\r\n<<<<<<< ours\r\n  Caption = 'H\xF6he'\r\nend\r\n",
       "object F: TF\r\n<<<<<<< ours\r\n  Caption = 'H\xC3\xB6he'\r\nend\r\n"},
      {"UTF-8 already, after its byte order mark",
       "\xEF\xBB\xBFobject F: TF\n<<<<<<< ours\n  Caption = 'H\xC3\xB6he'\nend\n",
       "object F: TF\r\n<<<<<<< ours\r\n  Caption = 'H\xC3\xB6he'\r\nend\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    platform.files["Merged.dfm"] = c.file;
    platform.arguments = ProgramArguments{true, "", {"lintark", "--textconv", "Merged.dfm"}};
    EXPECT_EQ(RunProgram(platform), 0);
    EXPECT_EQ(platform.standard_output.Data(), c.standard_output);
  }
}

}  // namespace
}  // namespace lintark
