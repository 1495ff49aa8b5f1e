/*
 * Runs the program on files supplied by a fake platform and compares its exit code, standard
 * output and standard error with fixed values.
 */
#include "driver/kind_mode.h"

#include <gtest/gtest.h>

#include "driver/program.h"
#include "fake_platform.h"
#include "tiny_form.h"

namespace lintark {
namespace {

TEST(KindModeTest, OneLinePerFileAndTheFailuresOnStandardError) {
  FakePlatform platform;
  platform.files["a.dfm"] = TinyFormFile();
  platform.files["b.dfm"] = kTinyFormText;
  platform.files["c.bin"] = TinyFormStream();
  platform.files["d.dfm"] = "";
  platform.files["e.dfm"] = "\xFF\x0A";
  platform.arguments = ProgramArguments{
      true, "", {"lintark", "--kind", "a.dfm", "b.dfm", "c.bin", "missing.dfm", "d.dfm", "e.dfm"}};
  EXPECT_EQ(RunProgram(platform), 1);
  // Lines follow the order of the arguments. missing.dfm has none here, yet d.dfm and e.dfm after
  // it are reported, so a failed open does not end the run.
  EXPECT_EQ(platform.standard_output.Data(),
            "a.dfm: binary\nb.dfm: text\nc.bin: binary\nd.dfm: not a form\ne.dfm: not a form\n");
  EXPECT_EQ(platform.standard_error,
            "lintark: missing.dfm: cannot be opened: file not found (Datei missing.dfm kann nicht "
            "geöffnet werden, EFOpenError)\n");
}

}  // namespace
}  // namespace lintark
