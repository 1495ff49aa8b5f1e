/*
 * Parses registry export texts held in memory with RegistryFile::Parse and checks the keys and
 * values found, or the error raised. Good and bad content come as two tables of cases, each run by
 * one parameterised test; most cases add a line or two to a shared header and key. Values are
 * compared as raw bytes, so closing NULs and byte order count. Errors must name the file and the
 * line where the faulty entry starts.
 */
#include "platform/posix/registry_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "base/exceptions.h"
#include "platform/platform.h"

namespace lintark {
namespace {

constexpr std::string_view kKey = "HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake";

// Writes the low byte of each unit first, as the file format has it: U+00FC becomes FC 00.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Parses the content and looks up one value. A missing key or value gives type 0 and the text
// <missing>, so the caller's comparison fails with a readable result and no empty optional is
// used. The name is found without regard to case, which the case with PROGRAMBASE relies on.
RegistryValue ValueOf(const std::string& content, std::string_view key, const std::string& name) {
  const RegistryFile file = RegistryFile::Parse(content, "test.reg");
  const std::optional<RegistryValues> values = file.Key(key);
  if (!values) ADD_FAILURE() << "no key " << key;
  if (!values || values->find(name) == values->end()) return {0, "<missing>"};
  return values->at(name);
}

/// A test name made from a case's description.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  // Test names may hold only letters, digits and underscores, so "blanks around =" becomes
  // "blanks_around__". Two descriptions that differ only in other characters would give the same
  // name, which the framework rejects.
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

struct GoodCase {
  const char* what;
  std::string content;
  std::string name;
  std::uint32_t type;
  std::string data;
};
// The framework calls this to print a parameter; it shows the description in place of the raw
// content.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.what; }

class GoodRegistryFile : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodRegistryFile, GivesTypeAndDataAsTheRegistryWould) {
  const GoodCase& c = GetParam();
  const RegistryValue value = ValueOf(c.content, kKey, c.name);
  EXPECT_EQ(value.type, c.type);
  EXPECT_EQ(value.data, c.data);
}

const std::string kV4 = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\r\n";
const std::string kV5 =
    "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\n";

INSTANTIATE_TEST_SUITE_P(
    Values, GoodRegistryFile,
    testing::Values(
        GoodCase{"string with its NUL", kV4 + "\"ProgramBase\"=\"/opt/revision\"\r\n",
                 "ProgramBase", kRegSz, std::string("/opt/revision\0", 14)},
        GoodCase{"escapes", kV5 + "\"ProgramBase\"=\"C:\\\\Apps \\\"x\\\"\"\n", "ProgramBase",
                 kRegSz, std::string("C:\\Apps \"x\"\0", 12)},
        GoodCase{"empty string", kV5 + "\"ProgramBase\"=\"\"\n", "ProgramBase", kRegSz,
                 std::string(1, '\0')},
        GoodCase{"default value", kV5 + "@=\"d\"\n", "", kRegSz, std::string("d\0", 2)},
        GoodCase{"blanks around =", kV5 + "\"A\" = \"b\"  \n", "A", kRegSz,
                 std::string("b\0", 2)},
        GoodCase{"dword", kV5 + "\"D\"=dword:0000012a\n", "D", kRegDword,
                 std::string("\x2a\x01\0\0", 4)},
        GoodCase{"binary", kV5 + "\"B\"=hex:01,ff,0A\n", "B", kRegBinary, "\x01\xff\x0a"},
        GoodCase{"empty binary", kV5 + "\"B\"=hex:\n", "B", kRegBinary, ""},
        GoodCase{"expand string, REGEDIT4 bytes as they stand",
                 kV4 + "\"E\"=hex(2):25,50,25,00\r\n", "E", kRegExpandSz,
                 std::string("%P%\0", 4)},
        GoodCase{"expand string, version 5 UTF-16LE decoded",
                 kV5 + "\"E\"=hex(2):25,00,50,00,fc,00,25,00,00,00\n", "E", kRegExpandSz,
                 std::string("%P\xc3\xbc%\0", 6)},
        GoodCase{"multi string continued over lines",
                 kV5 + "\"M\"=hex(7):61,00,00,00,\\\n  62,00,00,00,\\\r\n  00,00\n", "M",
                 kRegMultiSz, std::string("a\0b\0\0", 5)},
        GoodCase{"other hex type kept as bytes", kV5 + "\"Q\"=hex(b):01,02,03,04,05,06,07,08\n",
                 "Q", 0xb, "\x01\x02\x03\x04\x05\x06\x07\x08"},
        GoodCase{"comments and case of names",
                 kV5 + "; comment \\\n  \"programbase\"=\"x\"\n", "PROGRAMBASE", kRegSz,
                 std::string("x\0", 2)},
        GoodCase{"later value wins", kV5 + "\"A\"=\"1\"\n\"A\"=\"2\"\n", "A", kRegSz,
                 std::string("2\0", 2)},
        GoodCase{"UTF-8 byte order mark", "\xEF\xBB\xBF" + kV5 + "\"A\"=\"1\"\n", "A", kRegSz,
                 std::string("1\0", 2)},
        GoodCase{"UTF-16LE file",
                 "\xFF\xFE" + Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                      u"[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake]\r\n"
                                      u"\"A\"=\"Gr\u00FC\u00DFe\"\r\n"),
                 "A", kRegSz, std::string("Gr\xc3\xbc\xc3\x9f" "e\0", 8)}),
    CaseName<GoodCase>);

TEST(RegistryFileTest, KeysCompareWithoutCaseAndParentsExist) {
  const RegistryFile file = RegistryFile::Parse(
      kV5 + "\"A\"=\"1\"\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n", "test.reg");
  EXPECT_TRUE(file.Key("hkey_local_machine\\SOFTWARE\\quorvane\\veldrake"));
  EXPECT_TRUE(file.Key("HKEY_LOCAL_MACHINE\\Software\\Quorvane"));
  // The parent is known only through the key below it and therefore has no values.
  EXPECT_TRUE(file.Key("HKEY_LOCAL_MACHINE\\Software\\Quorvane")->empty());
  // A key must match by whole names; the start of one is not enough.
  EXPECT_FALSE(file.Key("HKEY_LOCAL_MACHINE\\Software\\Quorvan"));
  EXPECT_FALSE(file.Key("HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake\\System"));
}

TEST(RegistryFileTest, DeletionsRemoveKeysBelowAndValues) {
  // Entries take effect in file order. The deletion of "a" removes the "A" set before it, and the
  // deletion of the key, spelt in another case, takes the key below it along.
  const RegistryFile file = RegistryFile::Parse(
      kV5 + "\"A\"=\"1\"\n\"B\"=\"2\"\n\"a\"=-\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Gone\\Deep]\n[-HKEY_LOCAL_MACHINE\\software\\gone]\n",
      "test.reg");
  const std::optional<RegistryValues> values = file.Key(kKey);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->count("A"), 0u);
  EXPECT_EQ(values->count("B"), 1u);
  EXPECT_FALSE(file.Key("HKEY_LOCAL_MACHINE\\Software\\Gone"));
  EXPECT_FALSE(file.Key("HKEY_LOCAL_MACHINE\\Software\\Gone\\Deep"));
}

// Content that must be refused, with the message expected before its argument is filled in and the
// line to be named, counted from 1.
struct BadCase {
  const char* what;
  std::string content;
  std::string_view format;
  int line;
};
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

class BadRegistryFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadRegistryFile, FailsNamingFileAndLine) {
  const BadCase& c = GetParam();
  try {
    RegistryFile::Parse(c.content, "/etc/my registry.reg");
    FAIL() << "no failure";
  } catch (const Exception& failure) {
    // Syntax errors are of the plain Exception class, not of a class derived from it.
    EXPECT_STREQ(failure.ClassName(), "Exception");
    EXPECT_EQ(failure.Format(), c.format);
    // File and line together are the one argument of the message.
    EXPECT_EQ(failure.Argument(), "/etc/my registry.reg line " + std::to_string(c.line));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, BadRegistryFile,
    testing::Values(
        BadCase{"empty file", "", kRegistryNoHeader, 1},
        BadCase{"no header", "[HKEY_LOCAL_MACHINE\\X]\n", kRegistryNoHeader, 1},
        BadCase{"misspelt header", "REGEDIT5\n", kRegistryNoHeader, 1},
        BadCase{"odd UTF-16LE file", "\xFF\xFE" "R\0E\0G", kRegistryNotUtf16, 1},
        BadCase{"stray text", kV5 + "ProgramBase=x\n", kRegistryBadLine, 4},
        BadCase{"value without =", kV5 + "\"A\" \"b\"\n", kRegistryBadLine, 4},
        BadCase{"key not closed", kV5 + "[HKEY_LOCAL_MACHINE\\X\n", kRegistryBadKey, 4},
        BadCase{"empty key", kV5 + "[]\n", kRegistryBadKey, 4},
        BadCase{"value before any key",
                "REGEDIT4\n\"A\"=\"1\"\n", kRegistryValueOutsideKey, 2},
        BadCase{"value in a deleted key", kV5 + "[-HKEY_LOCAL_MACHINE\\X]\n\"A\"=\"1\"\n",
                kRegistryValueOutsideKey, 5},
        BadCase{"unescaped backslash", kV5 + "\"A\"=\"C:\\Apps\"\n", kRegistryBadText, 4},
        BadCase{"text not closed", kV5 + "\"A\"=\"abc\n", kRegistryBadText, 4},
        BadCase{"name not closed", kV5 + "\"A=1\n", kRegistryBadText, 4},
        BadCase{"text with trailing junk", kV5 + "\"A\"=\"a\"b\n", kRegistryBadData, 4},
        BadCase{"missing data", kV5 + "\"A\"=\n", kRegistryBadData, 4},
        BadCase{"unknown data", kV5 + "\"A\"=qword:1\n", kRegistryBadData, 4},
        BadCase{"bad hex type", kV5 + "\"A\"=hex(z):00\n", kRegistryBadData, 4},
        BadCase{"dword too long", kV5 + "\"A\"=dword:123456789\n", kRegistryBadDword, 4},
        BadCase{"dword not hex", kV5 + "\"A\"=dword:12g4\n", kRegistryBadDword, 4},
        BadCase{"hex byte too wide", kV5 + "\"A\"=hex:100\n", kRegistryBadHex, 4},
        BadCase{"hex with empty byte", kV5 + "\"A\"=hex:01,,02\n", kRegistryBadHex, 4},
        BadCase{"bad hex on continued line",
                kV5 + "\n\"A\"=hex:01,\\\n  zz\n", kRegistryBadHex, 5},
        BadCase{"odd UTF-16LE data", kV5 + "\"A\"=hex(2):41,00,00\n", kRegistryBadUtf16Data, 4},
        BadCase{"lone surrogate", kV5 + "\"A\"=hex(7):00,d8,41,00\n", kRegistryBadUtf16Data, 4},
        BadCase{"file ends in a continuation", kV5 + "\"A\"=hex:01,\\\n",
                kRegistryOpenContinuation, 4}),
    CaseName<BadCase>);

}  // namespace
}  // namespace lintark
