#include "driver/check_mode.h"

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

struct CheckCase {
  const char* what;
  std::vector<std::string> files;
  std::string standard_output;
  int exit_code;
};

TEST(CheckModeTest, ReportsEachFindingAsFileLineMessageAndCountsTheFiles) {
  const ScopedDecimalSeparator restores_decimal_separator{DecimalSeparator()};
  const ScopedLeadByteSet restores_lead_bytes{LeadByteSet()};
  const CheckCase cases[] = {
      {"sound forms, binary and text: silent", {"Main.dfm", "Text.dfm"}, "", 0},
      {"one damaged form: no count",
       {"Twice.dfm"},
       "Twice.dfm:3: property Width set twice (first at line 2)\n", 1},
      {"a damaged form among sound ones",
       {"Main.dfm", "Twice.dfm", "Broken.dfm", "C:\\missing.dfm"},
       "Twice.dfm:3: property Width set twice (first at line 2)\n"
       "Broken.dfm:Box1: the form breaks off (Stream-Read-Fehler, EReadError at byte 29)\n"
       "C:\\missing.dfm: cannot be opened: file not found (Datei C:\\missing.dfm kann nicht "
       "ge\xC3\xB6" "ffnet werden, EFOpenError)\n"
       "lintark: 3 of 4 files checked have problems\n",
       1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    platform.files["Main.dfm"] = TinyFormFile();
    platform.files["Text.dfm"] = kTinyFormText;
    platform.files["Twice.dfm"] = "object Box1: TBox\r\n  Width = 1\r\n  Width = 2\r\nend\r\n";
    platform.files["Broken.dfm"] = BrokenFormFile();
    platform.arguments = ProgramArguments{true, "", {"lintark", "--check"}};
    platform.arguments.argv.insert(platform.arguments.argv.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(RunProgram(platform), c.exit_code);
    EXPECT_EQ(platform.standard_output.Data(), c.standard_output);
    EXPECT_TRUE(platform.boxes.empty());
  }
}

}  // namespace
}  // namespace lintark
