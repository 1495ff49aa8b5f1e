/*
 * Checks the text built for a failure that ends the program, the box that shows it, and the
 * wrapper that turns escaping exceptions into an exit code. The text tests put a failure at a
 * chosen address and look it up in two fake modules, so each printed offset can be worked out by
 * hand. The ReportFailure tests use no fixture, and the last test captures what reaches the report
 * callback instead of building a text.
 */
#include "driver/failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "driver/files.h"
#include "fake_platform.h"
#include "scoped_lead_bytes.h"

namespace lintark {
namespace {

const void* Address(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }

// The failure is built but not thrown, so its location is the given number and not a code address
// that changes with each build. Returning E itself, not a base, keeps the class name that the text
// prints.
template <class E>
E FailureAt(std::uintptr_t location, std::string_view format, std::string argument = {}) {
  E failure(format, std::move(argument));
  failure.SetRaiseLocation(Address(location));
  return failure;
}

class FailureTextTest : public ::testing::Test {
 protected:
  FailureTextTest() {
    // The two ranges are 0x400000 to 0x4FFFFF and 0x7C800000 to 0x7C80FFFF; addresses in the tests
    // are chosen to fall in one of them or in neither.
    platform_.modules.push_back({"C:\\Programme\\Lintark\\Lintark.exe", 0x400000, 0x100000});
    platform_.modules.push_back({"C:\\Windows\\system32\\KERNEL32.DLL", 0x7C800000, 0x10000});
  }
  FakePlatform platform_;
};

TEST_F(FailureTextTest, NamesClassModuleOffsetAndMessage) {
  // 0x40A1B2 less the base 0x400000 is 0xA1B2, padded to eight digits.
  const auto failure = FailureAt<EFOpenError>(0x40A1B2, kCannotOpenFile, "C:\\Forms\\Main.dfm");
  EXPECT_EQ(FailureText(failure, platform_),
            "Exception EFOpenError im Modul Lintark.exe bei 0000A1B2.\n"
            "Datei C:\\Forms\\Main.dfm kann nicht geöffnet werden.");
}

TEST_F(FailureTextTest, OffsetIsFromTheModuleThatHoldsTheLocation) {
  const auto failure = FailureAt<EReadError>(0x7C80ABCD, kStreamReadError);
  EXPECT_EQ(FailureText(failure, platform_),
            "Exception EReadError im Modul KERNEL32.DLL bei 0000ABCD.\nStream-Read-Fehler.");
}

TEST_F(FailureTextTest, LocationOutsideAnyModuleCountsFromTheProgramFile) {
  platform_.program_file = "D:\\bin\\lintark.exe";
  // The address is below both modules. The name then comes from program_file, and the offset is
  // 0x1000 less than the address: 0x123456 gives 00122456.
  const auto outside = FailureAt<Exception>(0x00123456, "x.");
  EXPECT_EQ(FailureText(outside, platform_),
            "Exception Exception im Modul lintark.exe bei 00122456.\nx.");
  // A null location stays 00000000; taking 0x1000 from it would wrap around.
  const auto unknown = FailureAt<EOutOfMemory>(0, kOutOfMemory);
  EXPECT_EQ(FailureText(unknown, platform_),
            "Exception EOutOfMemory im Modul lintark.exe bei 00000000.\n"
            "Speicher reicht nicht aus.");
}

TEST_F(FailureTextTest, APeriodEndsTheMessageUnlessItHasOne) {
  // Only a final period counts as an ending, so "failed!" still gets one, while an empty message
  // stays empty.
  const std::pair<std::string_view, std::string> cases[] = {
      {"Lintark: Could not locate Murrelix", "Lintark: Could not locate Murrelix."},
      {"Lintark: CreateProcess failed!", "Lintark: CreateProcess failed!."},
      {"Lintark: The file extension has to be 'dfm'",
       "Lintark: The file extension has to be 'dfm'."},
      {"Already ends with a period.", "Already ends with a period."},
      {"", ""},
  };
  for (const auto& [format, shown] : cases) {
    const auto failure = FailureAt<Exception>(0x401000, format);
    EXPECT_EQ(FailureText(failure, platform_),
              "Exception Exception im Modul Lintark.exe bei 00001000.\n" + shown);
  }
}

TEST_F(FailureTextTest, FixedTextIsReencodedButTheArgumentIsNot) {
  platform_.fixed_texts_as_latin1 = true;
  const auto failure = FailureAt<EFOpenError>(0x401000, kCannotOpenFile, "C:\\\xC3\xA4.dfm");
  // The two-byte letter in the path is kept as it came, while the one in the fixed text becomes
  // the single byte F6. The literal is split after \xF6 because the following f's would be read as
  // more hex digits.
  EXPECT_EQ(FailureText(failure, platform_),
            "Exception EFOpenError im Modul Lintark.exe bei 00001000.\n"
            "Datei C:\\\xC3\xA4.dfm kann nicht ge\xF6" "ffnet werden.");
}

TEST_F(FailureTextTest, WholeTextIsCutAt1024Characters) {
  const std::string path = "C:\\" + std::string(2000, 'p');
  const auto failure = FailureAt<EFOpenError>(0x401000, kCannotOpenFile, path);
  const std::string text = FailureText(failure, platform_);
  const std::string head = "Exception EFOpenError im Modul Lintark.exe bei 00001000.\nDatei ";
  ASSERT_EQ(text.size(), 1024u);
  // The head takes 63 characters, so 961 of the path remain and the closing words and period are
  // lost.
  EXPECT_EQ(text, (head + path).substr(0, 1024));
}

TEST_F(FailureTextTest, ModuleNameIsCutAt260Characters) {
  // The limit applies to the name after the last delimiter: 300 letters become 260, and "C:\" does
  // not count.
  platform_.modules[0].file_name = "C:\\" + std::string(300, 'm');
  const auto failure = FailureAt<Exception>(0x401000, "x.");
  EXPECT_EQ(FailureText(failure, platform_),
            "Exception Exception im Modul " + std::string(260, 'm') + " bei 00001000.\nx.");
}

TEST_F(FailureTextTest, TrailByteEqualToTheDelimiterStaysInTheModuleName) {
  const ScopedLeadByteSet shift_jis(ShiftJisLeadBytes());
  // 0x95 is a lead byte here, so the backslash after it is the second half of a character and not
  // the end of a folder name.
  platform_.modules[0].file_name = "C:\\Tools\\\x95\\Lintark.exe";
  const auto failure = FailureAt<Exception>(0x401000, "x.");
  EXPECT_EQ(FailureText(failure, platform_), "Exception Exception im Modul \x95\\Lintark.exe bei 00001000.\nx.");
}

TEST(ReportFailureTest, ShowsOneBoxAndGivesExitCodeOne) {
  FakePlatform platform;
  platform.program_file = "C:\\Lintark.exe";
  const Exception failure("Lintark: Could not locate Murrelix");
  EXPECT_EQ(ReportFailure(failure, platform), 1);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "Exception Exception im Modul Lintark.exe bei 00000000.\n"
            "Lintark: Could not locate Murrelix.");
  EXPECT_EQ(platform.boxes[0].title, "Anwendungsfehler");
}

TEST(ReportFailureTest, RaiseRecordsALocationInsideTheProgram) {
  try {
    Raise<EReadError>(kStreamReadError);
  } catch (const Exception& failure) {
    // The address depends on the build, so the test can only ask that there is one.
    EXPECT_NE(failure.RaiseLocation(), nullptr);
  }
}

struct Reported {
  std::string class_name;
  std::string message;
  const void* location = nullptr;
};

// The callback's 1 becomes the exit code. When the body returns normally the callback does not
// run, so the fields stay empty and the exit code is the body's own.
Reported ReportedFrom(const std::function<int()>& body, int* exit_code) {
  Reported reported;
  *exit_code = RunReportingFailures(body, [&](const Exception& failure) {
    reported = {failure.ClassName(), failure.Message(), failure.RaiseLocation()};
    return 1;
  });
  return reported;
}

TEST(RunReportingFailuresTest, EveryEscapeIsReportedOnce) {
  int exit_code = -1;
  Reported reported = ReportedFrom([]() -> int { Raise<EWriteError>(kStreamWriteError); },
                                   &exit_code);
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(reported.class_name, "EWriteError");
  EXPECT_EQ(reported.message, "Stream-Write-Fehler");
  EXPECT_NE(reported.location, nullptr);

  // A plain throw bypasses Raise, so the class and message are mapped but the location stays null.
  reported = ReportedFrom([]() -> int { throw std::bad_alloc(); }, &exit_code);
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(reported.class_name, "EOutOfMemory");
  EXPECT_EQ(reported.message, "Speicher reicht nicht aus");
  EXPECT_EQ(reported.location, nullptr);

  // Other standard exceptions are reported as the base class, and their own text is dropped.
  reported = ReportedFrom([]() -> int { throw std::runtime_error("stray"); }, &exit_code);
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(reported.class_name, "Exception");
  EXPECT_EQ(reported.message, "");

  reported = ReportedFrom([] { return 0; }, &exit_code);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(reported.class_name, "");
}

}  // namespace
}  // namespace lintark
