// The git set-up against a git of the test's own: which settings and attribute lines it
// writes, that a second run changes nothing, and how git is started.
#include "driver/setup_git_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace lintark {
namespace {

// A Windows machine with git in PATH, whose settings are a map, and a repository at C:\repo.
class GitPlatform : public FakePlatform {
 public:
  // Stands in for git. The launch is recorded before it is answered, so a test can look at each
  // one afterwards. The arguments are told apart by position alone, so a change in how the set-up
  // orders them has to be followed here.
  std::optional<CommandOutput> RunCapturing(const ToolLaunch& launch) override {
    launches.push_back(launch);
    const std::vector<std::string>& a = launch.argv;
    if (a.size() >= 3 && a[1] == "rev-parse") {
      if (a[2] == "--show-toplevel") return CommandOutput{0, "C:/repo\n"};
      return CommandOutput{0, "C:/repo/.git/hooks/pre-commit\n"};
    }
    // git config --local|--global [--type=path] --get NAME | --replace-all NAME VALUE
    std::map<std::string, std::string>& scope = a[2] == "--global" ? global : local;
    // The last two arguments decide: "--get NAME" reads, anything else is taken as "NAME VALUE"
    // and writes. An option such as --type=path in front of them therefore makes no difference.
    if (a[a.size() - 2] == "--get") {
      const auto found = scope.find(a.back());
      // Like git, a setting that is not there gives exit code 1 and no output, which differs from
      // one set to an empty value.
      if (found == scope.end()) return CommandOutput{1, ""};
      return CommandOutput{0, found->second + "\n"};
    }
    scope[a[a.size() - 2]] = a.back();
    return CommandOutput{0, ""};
  }
  // An empty result means that the program is not in PATH.
  std::string FindProgram(const std::string& name) override {
    if (name == "git") return "C:\\Git\\cmd\\git.exe";
    if (name == "lintark") return lintark_found;
    return scripts_in_path && name == "lintark-resolve" ? "C:\\Lintark\\lintark-resolve" : "";
  }
  std::string EnvironmentVariable(const std::string& name) override {
    return name == "USERPROFILE" ? "C:\\Users\\me" : "";
  }

  // What FindProgram answers for "lintark"; empty by default, so that the recipes carry the
  // program's full path.
  std::string lintark_found;
  bool scripts_in_path = true;
  // The length of standard output before the last run; SetUpGit sets it and Output cuts there.
  std::size_t output_before = 0;
  // The settings outlive a run, so a second SetUpGit on the same platform finds what the first one
  // wrote.
  std::map<std::string, std::string> local, global;
};

int SetUpGit(GitPlatform& platform, std::vector<std::string> modifiers = {}) {
  OptionArguments arguments;
  // The subscript alone enters the modifier; no value is given to it.
  for (const std::string& modifier : modifiers) arguments.modifiers[modifier];
  platform.output_before = platform.standard_output.Data().size();
  return RunSetupGitMode(platform, arguments);
}

// What the last run wrote on standard output.
std::string Output(GitPlatform& platform) {
  return platform.standard_output.Data().substr(platform.output_before);
}

TEST(SetupGitModeTest, WritesTheRecipesAndTheAttributesOnceAndKeepsWhatWasThere) {
  GitPlatform platform;
  // The last line has no line end. The set-up has to add one before its own line, or the two would
  // run together; the "\r\n" further up is the line end it has to keep to.
  platform.files["C:/repo/.gitattributes"] = "*.pas text\r\n*.[dD][fF][mM] diff=dfm";
  ASSERT_EQ(SetUpGit(platform), 0);
  EXPECT_EQ(platform.local["merge.dfm.driver"],
            "'C:\\Programme\\Lintark\\lintark.exe' --merge --marker-size %L --path %P %O %A %B");
  EXPECT_EQ(platform.local["mergetool.lintark.trustExitCode"], "true");
  EXPECT_TRUE(platform.global.empty());
  // The line given stays; one line more gives what it lacks, in the file's line end.
  EXPECT_EQ(platform.files["C:/repo/.gitattributes"],
            "*.pas text\r\n*.[dD][fF][mM] diff=dfm\r\n*.[dD][fF][mM] merge=dfm whitespace=cr-at-eol\r\n");
  EXPECT_NE(Output(platform).find("lintark: set alias.resolve = !lintark-resolve\n"),
            std::string::npos);
  EXPECT_NE(Output(platform).find("lintark: added to C:/repo/.gitattributes: "), std::string::npos);
  // The second run finds its own settings and attributes. The whole output is compared, so one
  // more "set" or "added" line would fail the test.
  ASSERT_EQ(SetUpGit(platform), 0);
  EXPECT_EQ(Output(platform), "lintark: git is set up for forms already; nothing changed\n");
}

// The program running is lintark.com, while PATH gives LINTARK.EXE in the same directory. The
// recipe then names plain lintark.exe, without directory or quotes, and the different letter case
// does not matter.
TEST(SetupGitModeTest, NamesTheWindowedProgramByNameWhenPathFindsIt) {
  GitPlatform platform;
  platform.program_file = "C:\\Lintark\\lintark.com";
  platform.lintark_found = "C:\\Lintark\\LINTARK.EXE";
  ASSERT_EQ(SetUpGit(platform), 0);
  EXPECT_EQ(platform.local["diff.dfm.textconv"], "lintark.exe --textconv");
}

TEST(SetupGitModeTest, WithoutTheScriptsTheirRecipesAreLeftOutAndSaidSo) {
  GitPlatform platform;
  platform.scripts_in_path = false;
  ASSERT_EQ(SetUpGit(platform), 0);
  // count() rather than [], since [] would enter an empty alias.resolve that the next run would
  // find as a setting.
  EXPECT_EQ(platform.local.count("alias.resolve"), 0u);
  EXPECT_EQ(platform.local.count("mergetool.lintark.cmd"), 0u);
  EXPECT_EQ(platform.local.count("merge.dfm.driver"), 1u);
  EXPECT_NE(Output(platform).find("git resolve, git review and git form-mergetool are not set up"),
            std::string::npos);
  // Beside the program they are found by their full path.
  platform.files["C:\\Programme\\Lintark\\lintark-resolve"] = "#!/bin/sh\n";
  // The scripts are still not in PATH, but the file now stands beside the program. This run adds
  // the alias left out before, with the full path in single quotes, and the run after it has
  // nothing left to do.
  ASSERT_EQ(SetUpGit(platform), 0);
  EXPECT_EQ(platform.local["alias.resolve"], "!'C:\\Programme\\Lintark\\lintark-resolve'");
  ASSERT_EQ(SetUpGit(platform), 0);
  EXPECT_EQ(Output(platform), "lintark: git is set up for forms already; nothing changed\n");
}

TEST(SetupGitModeTest, GlobalWritesTheUsersSettingsAndAttributesFile) {
  GitPlatform platform;
  ASSERT_EQ(SetUpGit(platform, {"--global"}), 0);
  EXPECT_TRUE(platform.local.empty());
  EXPECT_EQ(platform.global["core.attributesFile"], "~/.gitattributes");
  // The files are keyed by the exact path text, so the mixed separators count: the USERPROFILE
  // value, then "/.gitattributes". The setting itself keeps the "~" form.
  EXPECT_EQ(platform.files["C:\\Users\\me/.gitattributes"], std::string(kFormAttributes) + "\n");
  EXPECT_EQ(SetUpGit(platform, {"--global", "--hook"}), 1);
  EXPECT_NE(platform.standard_error.find("--hook sets up one repository"), std::string::npos);
}

// Three states in turn: without --hook no file is made; with it, a hook already there keeps its
// text and the output says so; once that one is erased, the hook is written.
TEST(SetupGitModeTest, TheHookIsInstalledOnlyWhereThereIsNone) {
  GitPlatform platform;
  ASSERT_EQ(SetUpGit(platform), 0);
  EXPECT_EQ(platform.files.count("C:/repo/.git/hooks/pre-commit"), 0u);
  platform.files["C:/repo/.git/hooks/pre-commit"] = "#!/bin/sh\nexit 0\n";
  ASSERT_EQ(SetUpGit(platform, {"--hook"}), 0);
  EXPECT_EQ(platform.files["C:/repo/.git/hooks/pre-commit"], "#!/bin/sh\nexit 0\n");
  EXPECT_NE(Output(platform).find("left as it is"), std::string::npos);
  platform.files.erase("C:/repo/.git/hooks/pre-commit");
  ASSERT_EQ(SetUpGit(platform, {"--hook"}), 0);
  EXPECT_NE(platform.files["C:/repo/.git/hooks/pre-commit"].find(" --check < \"$list\""),
            std::string::npos);
}

TEST(SetupGitModeTest, GitIsStartedByItsPathWithAnArgumentVector) {
  GitPlatform platform;
  ASSERT_EQ(SetUpGit(platform), 0);
  // Without a launch the loop below would check nothing and still pass.
  ASSERT_FALSE(platform.launches.empty());
  for (const ToolLaunch& launch : platform.launches) {
    EXPECT_EQ(launch.application, "C:\\Git\\cmd\\git.exe");
    EXPECT_EQ(launch.argv.front(), "git");
    EXPECT_EQ(launch.command_line, WindowsCommandLine(launch.argv));
  }
}

TEST(SetupGitModeTest, WithoutGitOrARepositoryItFails) {
  struct NoGit : GitPlatform {
    // No program at all is found, git included, so the run ends with exit code 1 and this one
    // message.
    std::string FindProgram(const std::string&) override { return {}; }
  } no_git;
  EXPECT_EQ(SetUpGit(no_git), 1);
  EXPECT_EQ(no_git.standard_error, "lintark: --setup-git: git is not found in PATH\n");
}

TEST(WindowsCommandLineTest, QuotesAsTheRuntimeSplits) {
  struct Case {
    std::vector<std::string> argv;
    std::string line;
  };
  const Case cases[] = {
      {{"git", "config", "a.b"}, "git config a.b"},
      {{"git", "x y", ""}, "git \"x y\" \"\""},
      {{"git", "say \"hi\""}, "git \"say \\\"hi\\\"\""},
      {{"git", "C:\\a b\\"}, "git \"C:\\a b\\\\\""},
      {{"git", "a\\\\\"b"}, "git \"a\\\\\\\\\\\"b\""},
      {{"git", "C:\\no\\quote"}, "git C:\\no\\quote"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowsCommandLine(c.argv), c.line);
}

}  // namespace
}  // namespace lintark
