// The line beneath a failed comparison run's box, through the program on the fake platform.
#include "driver/comparison_detail.h"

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

// One failing run: set_up shapes the platform, second_form is the second argument, and details
// lists the exact lines expected beneath the box. An empty list demands that no line is written.
struct DetailCase {
  const char* what;
  std::function<void(FakePlatform&)> set_up;
  std::string second_form;
  std::string box_message;  // the box text's second line
  std::vector<std::string> details;
};

TEST(ComparisonDetailTest, TheLineBeneathTheBoxSaysWhatItsMessageLeavesOut) {
  const ScopedDecimalSeparator restores_decimal_separator{DecimalSeparator()};
  const ScopedLeadByteSet restores_lead_bytes{LeadByteSet()};
  const auto registry_file = [](FakePlatform& p) {
    p.registry_description = "the registry file /etc/r.reg (the default)";
  };
  const auto tool = [](FakePlatform& p) { p.InstallTool("C:\\R"); };
  const DetailCase cases[] = {
      {"no key, in a registry file", registry_file, "b.dfm",
       "Lintark: Could not locate Murrelix.",
       {"lintark: no key HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake in the registry "
        "file /etc/r.reg (the default)"}},
      {"no key, in the system's own registry", [](FakePlatform&) {}, "b.dfm",
       "Lintark: Could not locate Murrelix.", {}},
      {"a tool that does not start",
       [&](FakePlatform& p) {
         tool(p);
         p.process_start_fails = true;
         p.last_error_text = "access denied";
       },
       "b.dfm", "Lintark: CreateProcess failed!.",
       {"lintark: the tool C:\\R\\System\\Murrelix.EXE cannot be started: access denied"}},
      {"a form that breaks off", tool, "Broken.dfm", "Stream-Read-Fehler.",
       {"lintark: the form file that failed to read: Broken.dfm"}},
      {"a form that is missing", tool, "C:\\missing.dfm",
       "Datei C:\\missing.dfm kann nicht ge\xC3\xB6" "ffnet werden.",
       {"lintark: the form file C:\\missing.dfm cannot be opened: file not found"}},
      {"a wrong extension leaves nothing out", tool, "b.dfm",
       "Lintark: The file extension has to be 'dfm'.", {}},
      {"one form file given", tool, "",
       "Datei  kann nicht ge\xC3\xB6" "ffnet werden.",
       {"lintark: the form file  cannot be opened: file not found",
        "lintark: a comparison takes two form files, FORMFILE1 FORMFILE2; one was given"}},
      {"one form file given, and no tool", [](FakePlatform&) {}, "",
       "Lintark: Could not locate Murrelix.",
       {"lintark: a comparison takes two form files, FORMFILE1 FORMFILE2; one was given"}},
  };
  for (const DetailCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    c.set_up(platform);
    platform.files["a.dfm"] = TinyFormFile();
    platform.files["a.txt"] = TinyFormFile();
    platform.files["b.dfm"] = TinyFormFile();
    platform.files["Broken.dfm"] = BrokenFormFile();
    const std::string first = c.box_message.find("extension") != std::string::npos ? "a.txt" : "a.dfm";
    std::vector<std::string> argv = {"lintark", first, c.second_form};
    if (c.second_form.empty()) argv.pop_back();
    platform.arguments = ProgramArguments{true, "", argv};
    EXPECT_EQ(RunProgram(platform), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n') + 1), c.box_message);
    EXPECT_EQ(platform.failure_details, c.details);
  }
}

}  // namespace
}  // namespace lintark
