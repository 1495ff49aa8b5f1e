/*
 * Writes lintark's recipes into git's settings, adds the forms' line to an attributes file and,
 * when asked, installs a pre-commit hook. GitSetup::Run takes these steps in that order and stops
 * at the first failure; each step looks first at what is there and writes only what is lacking.
 * Its git commands go through Git, whose arguments WindowsCommandLine also joins into one string,
 * while GitRecipeSettings builds the recipes as plain data without running anything.
 */
#include "driver/setup_git_mode.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "driver/files.h"
#include "driver/replacement_file.h"

namespace lintark {
namespace {

constexpr int kFailureExitCode = 1;
// The brackets match either case of a letter, so Main.dfm and MAIN.DFM both fall under it.
// MissingAttributes compares the pattern as text, and the hook's script spells it out once more,
// so the places must change together.
constexpr std::string_view kFormPattern = "*.[dD][fF][mM]";

// `word` as one word of a POSIX shell command, which git runs its recipes in.
std::string ShellWord(const std::string& word) {
  // An empty word is quoted too, or it would vanish from the command. Blanks and backslashes are
  // not in the list, so C:\Tools\lintark.exe comes out in single quotes, where the shell leaves
  // its backslashes alone.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./:-+=@%,") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one is added
    // and a new one is opened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(end[i])) return false;
  }
  return true;
}

// Git ends what it prints with a line end, which would spoil a path built from it or a comparison
// with a setting's value.
std::string WithoutLastLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Keeps the last delimiter, so that a file name can be appended directly: "/usr/bin/lintark" gives
// "/usr/bin/", and a bare name gives an empty string.
std::string FolderOf(const std::string& path, std::string_view delimiters) {
  const std::size_t end = path.find_last_of(delimiters);
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Runs git with an argument vector through the platform and reports what it printed.
class Git {
 public:
  Git(Platform& platform, std::string program) : platform_(platform), program_(std::move(program)) {}

  // False when git was not found in PATH.
  bool Found() const { return !program_.empty(); }

  // An empty result means that git could not be run; a git that ran and failed still returns its
  // output, so callers check the exit status as well.
  std::optional<CommandOutput> Run(const std::vector<std::string>& arguments) {
    ToolLaunch launch;
    launch.application = program_;
    launch.argv = {"git"};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    // The same arguments in a second shape: Windows starts a process with one string, not with a
    // vector.
    launch.command_line = WindowsCommandLine(launch.argv);
    return platform_.RunCapturing(launch);
  }

 private:
  Platform& platform_;
  std::string program_;
};

// One run of the setup. The global flag decides which settings git reads and writes and which
// attributes file is used; the top folder is known only without it.
class GitSetup {
 public:
  GitSetup(Platform& platform, const OptionArguments& arguments)
      : platform_(platform), global_(arguments.Has(kGlobalModifier)),
        hook_(arguments.Has(kHookModifier)), git_(platform, platform.FindProgram("git")) {}

  int Run() {
    if (!git_.Found()) return Fail("git is not found in PATH");
    if (global_ && hook_) return Fail("--hook sets up one repository; it takes no --global");
    if (!global_) {
      // The top folder is where .gitattributes goes. The two failures are told apart: git that
      // does not start, and git that finds no repository around the current folder.
      std::optional<CommandOutput> top = git_.Run({"rev-parse", "--show-toplevel"});
      if (!top) return Fail("git cannot be run: " + platform_.LastErrorText());
      if (top->exit_status != 0) return Fail("not in a git repository (--global sets up all)");
      top_ = WithoutLastLineEnd(top->standard_output);
    }
    // An empty string and no value differ here: the first means that the scripts are found by
    // name, the second that there are none to set up.
    const std::optional<std::string> scripts = ScriptsFolder();
    for (const GitSetting& setting : GitRecipeSettings(ProgramWord(), scripts)) {
      if (!Set(setting)) return kFailureExitCode;
    }
    if (!scripts) {
      Note("lintark-resolve, lintark-review and lintark-mergetool are neither in PATH nor beside "
           "lintark; git resolve, git review and git form-mergetool are not set up");
    }
    if (!AddAttributes()) return kFailureExitCode;
    if (hook_ && !InstallHook()) return kFailureExitCode;
    if (!changed_) Note("git is set up for forms already; nothing changed");
    return 0;
  }

 private:
  // Puts the command and its scope in front: "--get", "x" becomes "config", "--local", "--get",
  // "x". Reading and writing thus look at the same settings, and a global value does not pass for
  // one of the repository.
  std::vector<std::string> Config(std::vector<std::string> rest) const {
    rest.insert(rest.begin(), {"config", global_ ? "--global" : "--local"});
    return rest;
  }

  // No value comes back when the name is not set or git fails. With `path` git expands a leading
  // "~/" itself, so the result can be opened as a file.
  std::optional<std::string> Get(const std::string& name, bool path = false) {
    std::optional<CommandOutput> got =
        git_.Run(Config(path ? std::vector<std::string>{"--type=path", "--get", name}
                             : std::vector<std::string>{"--get", name}));
    if (!got || got->exit_status != 0) return std::nullopt;
    return WithoutLastLineEnd(std::move(got->standard_output));
  }

  bool Set(const GitSetting& setting) {
    // A name that is not set compares unequal to every value, so it goes on to be written.
    if (Get(setting.name) == setting.value) return true;
    // --replace-all leaves one value even where the name has several, a case in which a plain set
    // is refused by git.
    std::optional<CommandOutput> set = git_.Run(Config({"--replace-all", setting.name, setting.value}));
    if (!set || set->exit_status != 0) {
      Fail("git config " + setting.name + " failed");
      return false;
    }
    Say("set " + setting.name + " = " + setting.value);
    return true;
  }

  // Lintark as the recipes start it: by name when PATH finds it there, else by its full path.
  // On Windows that is the windowed program, lintark.exe beside the console one, so that a
  // comparison started by git opens no console window.
  std::string ProgramWord() {
    const std::string program = platform_.ProgramFile();
    const bool windows = EndsWithIgnoringCase(program, ".exe") || EndsWithIgnoringCase(program, ".com");
    // C:\Tools\lintark.com gives C:\Tools\lintark.exe; elsewhere the running program is taken as
    // it is.
    const std::string recipe_program =
        windows ? FolderOf(program, platform_.PathDelimiters()) + "lintark.exe" : program;
    const std::string found = platform_.FindProgram("lintark");
    // The short name is used only when PATH leads to this same file; otherwise the recipes would
    // start another copy of the program.
    if (!found.empty() && platform_.IsSamePath(found, recipe_program)) {
      return windows ? "lintark.exe" : "lintark";
    }
    return ShellWord(recipe_program);
  }

  // Where the installed scripts are: "" when PATH finds them by name, else the program's own
  // folder when they lie there; nullopt when they are in neither.
  std::optional<std::string> ScriptsFolder() {
    // One script stands for all three: where it is found, the others are taken to be.
    constexpr std::string_view kScript = "lintark-resolve";
    if (!platform_.FindProgram(std::string(kScript)).empty()) return std::string();
    const std::string beside = FolderOf(platform_.ProgramFile(), platform_.PathDelimiters());
    if (platform_.IsExistingFile(beside + std::string(kScript))) return beside;
    return std::nullopt;
  }

  // Picks the file in the order git looks: the one core.attributesFile names, then the
  // "attributes" file in git's own configuration folder if that folder exists. With neither, the
  // setting is made to point at a file in the home folder, which the next run then finds by the
  // first test.
  std::optional<std::string> AttributesFile() {
    if (!global_) return top_ + "/.gitattributes";
    if (std::optional<std::string> named = Get("core.attributesFile", true)) return named;
    const std::string xdg = platform_.EnvironmentVariable("XDG_CONFIG_HOME");
    std::string home = platform_.EnvironmentVariable("HOME");
    if (home.empty()) home = platform_.EnvironmentVariable("USERPROFILE");
    const std::string git_folder = (xdg.empty() ? home + "/.config" : xdg) + "/git";
    if (platform_.IsFolder(git_folder)) return git_folder + "/attributes";
    // Checked only now, because XDG_CONFIG_HOME can lead to a folder without any home.
    if (home.empty()) {
      Fail("no home folder (HOME) for the global attributes file");
      return std::nullopt;
    }
    // Git expands the "~" when it reads the setting; the path returned for opening the file is
    // written out in full.
    if (!Set({"core.attributesFile", "~/.gitattributes"})) return std::nullopt;
    return home + "/.gitattributes";
  }

  bool AddAttributes() {
    const std::optional<std::string> path = AttributesFile();
    if (!path) return false;
    std::string text;
    // A file that does not exist yet counts as empty text and is created by the write below.
    if (platform_.IsExistingFile(*path)) text = ReadInputOrRaise(platform_, *path);
    const std::string missing = MissingAttributes(text);
    if (missing.empty()) return true;
    // One CRLF anywhere makes the new line end that way too, in keeping with the file.
    const std::string line_end = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // Without this, a last line that has no line end would run together with the new one.
    if (!text.empty() && text.back() != '\n') text += line_end;
    // The missing attributes begin with their own blank, so the pattern is followed by them
    // directly. The line goes to the end of the file, where it overrides earlier ones.
    const std::string line = std::string(kFormPattern) + missing;
    text += line + line_end;
    WriteOutputFile(platform_, *path, text);
    Say("added to " + *path + ": " + line);
    return true;
  }

  // The attributes of the form line that no line for the forms' pattern gives yet, each after
  // a blank.
  static std::string MissingAttributes(std::string_view text) {
    std::vector<std::string> given;
    while (!text.empty()) {
      // The minimum turns "not found" into the end of the text, so a last line without a line end
      // is read too; the next cut then leaves the text empty and ends the loop.
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      std::vector<std::string> words = Words(line);
      if (!words.empty() && words.front() == kFormPattern) {
        given.insert(given.end(), words.begin() + 1, words.end());
      }
    }
    std::string missing;
    std::vector<std::string> wanted = Words(kFormAttributes);
    // Starts at 1 because the first word of an attributes line is its pattern.
    for (std::size_t i = 1; i < wanted.size(); ++i) {
      // A later line overrides an earlier one, so the last value given for a name counts.
      const std::string name = wanted[i].substr(0, wanted[i].find('='));
      // Names are compared up to the "=". With "diff=x" in the file and "diff=y" wanted, the last
      // value found is "diff=x", so " diff=y" is added; a name that is not there leaves this empty
      // and is added as well.
      std::string last;
      for (const std::string& word : given) {
        if (word.substr(0, word.find('=')) == name) last = word;
      }
      if (last != wanted[i]) missing += " " + wanted[i];
    }
    return missing;
  }

  static std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    // The carriage return counts as a blank, so a CRLF file does not leave one on the last word of
    // a line.
    while ((at = line.find_first_not_of(" \t\r", at)) != std::string_view::npos) {
      const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
      words.emplace_back(line.substr(at, end - at));
      at = end;
    }
    return words;
  }

  bool InstallHook() {
    // Git is asked for the path because the hooks folder can be moved by a setting.
    std::optional<CommandOutput> hook = git_.Run({"rev-parse", "--git-path", "hooks/pre-commit"});
    if (!hook || hook->exit_status != 0) {
      Fail("git cannot name the hooks folder");
      return false;
    }
    std::string path = WithoutLastLineEnd(hook->standard_output);
    // A hook that is there is never overwritten, and finding one counts as success.
    if (platform_.IsExistingFile(path)) {
      Note("the pre-commit hook " + path + " is there already; left as it is");
      return true;
    }
    const std::string program = ProgramWord();
    // The script lists the staged forms that were added, copied, changed or renamed, separated by
    // null bytes so that any file name works. It writes their staged content, not the working
    // files, to a temporary folder and runs --check inside it, so findings carry paths as in the
    // repository. The check comes last, so its failure is the script's exit status and stops the
    // commit; -r keeps xargs from running on an empty list, and the trap removes the temporary
    // files.
    WriteOutputFile(platform_, path,
                    "#!/bin/sh\n"
                    "# The forms of a commit are checked as they are staged.\n"
                    "list=$(mktemp) && staged=$(mktemp -d) || exit 1\n"
                    "trap 'rm -rf \"$list\" \"$staged\"' EXIT\n"
                    "git diff --cached --name-only --diff-filter=ACMR -z -- '*.[dD][fF][mM]' "
                    "> \"$list\"\n"
                    "xargs -0 -r git checkout-index --prefix=\"$staged/\" -- < \"$list\" &&\n"
                    "  (cd \"$staged\" && xargs -0 -r " + program + " --check < \"$list\")\n");
    // On POSIX systems git passes over a hook that is not executable.
    if (!platform_.MakeExecutable(path)) {
      Fail("the hook " + path + " cannot be made executable");
      return false;
    }
    Say("installed the pre-commit hook " + path);
    return true;
  }

  // A line of what was changed.
  void Say(const std::string& line) {
    // Every change is told through here; a change reported by Note alone would let Run end with
    // "nothing changed".
    changed_ = true;
    Note(line);
  }

  // A line on standard output that tells of no change.
  void Note(const std::string& line) {
    const std::string text = "lintark: " + line + "\n";
    platform_.StandardOutput().Write(text.data(), static_cast<std::int32_t>(text.size()));
  }

  // Returns the exit code so that Run can report and leave in one statement. Helpers that return
  // false or no value have called it already, so Run adds no second message.
  int Fail(const std::string& why) {
    platform_.WriteStandardError("lintark: " + std::string(kSetupGitOption) + ": " + why + "\n");
    return kFailureExitCode;
  }

  Platform& platform_;
  bool global_;
  bool hook_;
  Git git_;
  std::string top_;
  bool changed_ = false;
};

}  // namespace

// `program` goes into the recipes as it stands, so it must already be a shell word, as ProgramWord
// makes it. Git fills in the merge driver's %L, %P, %O, %A and %B: marker size, path, base, ours
// and theirs.
std::vector<GitSetting> GitRecipeSettings(const std::string& program,
                                          const std::optional<std::string>& scripts) {
  // The two change aliases pass diff.dfm.command for one call only, so a plain git diff keeps to
  // the textconv. Git calls that command with the path, then file, hash and mode of each side,
  // hence "$2" and "$5"; a rename adds an eighth and ninth argument, and an unmerged path comes
  // alone. The closing test turns exit codes up to 2 into success, because git gives up when the
  // command fails. Git starts "!" aliases in the top folder, so they first go back to GIT_PREFIX.
  std::vector<GitSetting> settings = {
      {"diff.dfm.textconv", program + " --textconv"},
      {"diff.dfm.cachetextconv", "true"},
      {"diff.dfm.xfuncname", "^ *((object|inherited|inline) .*)$"},
      {"difftool.lintark.cmd", program + " \"$LOCAL\" \"$REMOTE\""},
      {"merge.dfm.name", "form merge by lintark"},
      {"merge.dfm.driver", program + " --merge --marker-size %L --path %P %O %A %B"},
      {"lintark.changes",
       "f() { [ $# -ge 7 ] || { printf \"%s: unmerged\\n\" \"$1\"; return 0; }; "
       "printf \"diff --changes a/%s b/%s\\n%s\" \"$1\" \"${8:-$1}\" \"${9:-}\"; "
       "cp=$(git config lintark.codepage); " + program +
           " --changes --utf8${cp:+=$cp} --label \"a/$1\" --label \"b/${8:-$1}\" \"$2\" \"$5\" "
           "2>&1; "
           "[ $? -le 2 ]; }; f"},
      {"alias.changes",
       "!f() { cd -- \"${GIT_PREFIX:-.}\" && git -c diff.dfm.command=\"$(git config "
       "lintark.changes)\" diff --ext-diff \"$@\"; }; f"},
      {"alias.log-changes",
       "!f() { cd -- \"${GIT_PREFIX:-.}\" && git -c diff.dfm.command=\"$(git config "
       "lintark.changes)\" log --ext-diff -p \"$@\"; }; f"},
  };
  if (!scripts) return settings;
  // An empty folder leaves the bare name for PATH to find; any other ends in a delimiter, so the
  // name is simply appended before the quoting.
  const std::string review = ShellWord(*scripts + "lintark-review");
  const std::string resolve = ShellWord(*scripts + "lintark-resolve");
  const std::string mergetool = ShellWord(*scripts + "lintark-mergetool");
  settings.insert(
      settings.end(),
      {{"mergetool.lintark.cmd", mergetool + " \"$BASE\" \"$LOCAL\" \"$REMOTE\" \"$MERGED\""},
       {"mergetool.lintark.trustExitCode", "true"},
       {"alias.review", "!" + review},
       {"alias.resolve", "!" + resolve},
       // No backup and no copies of the three versions beside the form: the tool's files lie
       // in the temporary folder, and git stages the form when the tool is done.
       {"alias.form-mergetool",
        "!f() { cd -- \"${GIT_PREFIX:-.}\" && git -c mergetool.keepBackup=false -c "
        "mergetool.writeToTemp=true mergetool --tool=lintark \"$@\"; }; f"}});
  return settings;
}

// Quotes by the rules with which the Microsoft C runtime splits a command line, so that the
// started program gets back exactly these arguments.
std::string WindowsCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& argument : argv) {
    if (!line.empty()) line += ' ';
    // An empty argument has to go the quoted way, since only a pair of quotes keeps its place in
    // the line.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += argument;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, and one more escapes it.
    line += '"';
    // Backslashes are held back and counted until the character after them shows whether they need
    // doubling.
    std::size_t backslashes = 0;
    for (char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // One backslash before a quote makes 1 * 2 + 1 = 3: two stand for the backslash and the
      // third escapes the quote. Before any other character the count stays as it was.
      if (c == '"') backslashes = backslashes * 2 + 1;
      line.append(backslashes, '\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  return line;
}

int RunSetupGitMode(Platform& platform, const OptionArguments& arguments) {
  return GitSetup(platform, arguments).Run();
}

}  // namespace lintark
