/*
 * Checks the Windows side of the platform interface against the running system: texts and code
 * pages, paths, files and folders, loaded modules and the standard streams. Most tests build a
 * platform of their own and work in a temporary test folder. Failed operations return null, false
 * or nullopt, and the reason is then asked from LastErrorText() of the same object. Expectations
 * that depend on the system's code page are chosen by GetACP(), and LINTARK_EXPECT_CODE_PAGE makes
 * a run insist on one. Tests that redirect a standard handle put the saved one back.
 */
#include "platform/win32/win32_platform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code_page_cuts.h"
#include "platform/win32/win32_code_page.h"
#include "platform/win32/windows_api.h"
#include "scoped_lead_bytes.h"
#include "win32_test_folder.h"

namespace lintark {
namespace {

// The size is compared first, because the subtraction would wrap around for a text shorter than
// its ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes from 0x80 on are where char is signed.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Does nothing; its address serves as a place inside the test program's own code.
void CodeMarker() {}

TEST(Win32PlatformTest, FixedTextsAreShownInTheAnsiCodePage) {
  // The expected bytes hold for this code page alone; under another one the same letters have
  // other bytes or none.
  if (GetACP() != 1252) GTEST_SKIP() << "needs code page 1252, have " << GetACP();
  Win32Platform platform;
  // The ö arrives as the two UTF-8 bytes C3 B6 and leaves as the single byte F6, while the %s
  // passes through untouched.
  EXPECT_EQ(platform.FixedText("Datei %s kann nicht geöffnet werden"),
            "Datei %s kann nicht ge\xf6" "ffnet werden");
  EXPECT_EQ(platform.FixedText("Ungültiger Datentyp für '%s'"),
            "Ung\xfcltiger Datentyp f\xfcr '%s'");
  EXPECT_EQ(platform.FixedText("Lintark: CreateProcess failed!"),
            "Lintark: CreateProcess failed!");
  EXPECT_EQ(platform.FixedText(""), "");
  EXPECT_EQ(platform.FixedText("not \xff UTF-8"), "not \xff UTF-8") << "kept as it came";
}

TEST(Win32PlatformTest, LeadBytesFollowTheCodePage) {
  Win32Platform platform;
  const LeadByteSet set = platform.SystemLeadByteSet();
  // The test runs once more under a Japanese locale, where it must find code page 932.
  const char* expected = std::getenv("LINTARK_EXPECT_CODE_PAGE");
  // Without this check, a run whose locale did not take effect would pass through the branch for
  // 1252 and test nothing of 932.
  if (expected != nullptr) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  switch (GetACP()) {
    case 1252:
      EXPECT_TRUE(set.Empty());
      break;
    case 932:
      // These are the first and last bytes of the two lead byte ranges, 81 to 9F and E0 to FC. The
      // bytes below are mostly their direct neighbours; 5C, the backslash, can be a second byte
      // but never a lead byte.
      for (int byte : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(set.Contains(byte)) << byte;
      for (int byte : {0x00, 0x5C, 0x80, 0xA0, 0xDF, 0xFD}) EXPECT_FALSE(set.Contains(byte)) << byte;
      break;
    default:
      GTEST_SKIP() << "no expectation for code page " << GetACP();
  }
}

TEST(Win32PlatformTest, TheCommandLineComesUnsplit) {
  Win32Platform platform;
  const ProgramArguments arguments = platform.Arguments();
  // False tells the receiver that command_line holds the raw text, with the program's name still
  // in front, and that it has to be taken apart first.
  EXPECT_FALSE(arguments.split);
  EXPECT_EQ(arguments.command_line, GetCommandLineA());
}

TEST(Win32PlatformTest, PathsAreComparedWithoutRegardToLetterCase) {
  Win32Platform platform;
  EXPECT_TRUE(platform.IsSamePath("C:\\Temp\\Main.~fm", "c:\\temp\\MAIN.~FM"));
  EXPECT_FALSE(platform.IsSamePath("C:\\Temp\\Main.~fm", "C:\\Temp\\Main_3.~fm"));
  // One path is the beginning of the other here, so a comparison that stops at the shorter length
  // would wrongly find them equal.
  EXPECT_FALSE(platform.IsSamePath("C:\\Temp\\Main.~fm", "C:\\Temp\\Main.~f"));
  EXPECT_TRUE(platform.IsSamePath("", ""));
  if (GetACP() == 1252) {
    // The bytes C4 and E4 are the two cases of one letter only in code page 1252, hence the
    // condition. The next line makes sure that an accented letter is not taken for its base
    // letter.
    EXPECT_TRUE(platform.IsSamePath("C:\\\xC4rger.~fm", "C:\\\xE4RGER.~fm"));  // Ä and ä
    EXPECT_FALSE(platform.IsSamePath("C:\\\xC4.~fm", "C:\\A.~fm"));
  }
}

TEST(Win32PlatformTest, TheNullDeviceIsNulOrTheNameGitWrites) {
  Win32Platform platform;
  for (const char* path : {"nul", "NUL", "Nul", "/dev/null"}) {
    EXPECT_TRUE(platform.IsNullDevice(path)) << path;
  }
  // Only the whole text counts: a longer name, a folder called nul, an empty path and the Git name
  // with backslashes are all ordinary paths here.
  for (const char* path : {"nul.dfm", "C:\\nul\\Main.dfm", "", "\\dev\\null"}) {
    EXPECT_FALSE(platform.IsNullDevice(path)) << path;
  }
}

TEST(Win32PlatformTest, TheTemporaryFolderIsAnExistingFolderEndingInABackslash) {
  Win32Platform platform;
  const std::string folder = platform.TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the one for a directory included, so a missing
  // folder would pass the next check if this one did not stop the test.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(Win32PlatformTest, AnExistingFileIsAFileWithADosDate) {
  Win32TestFolder folder;
  const std::string dated_2020 = folder.WriteFile("2020.~fm", "x");
  const std::string dated_1970 = folder.WriteFile("1970.~fm", "x");
  {
    HANDLE file = CreateFileA(dated_1970.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME early{};  // before 1980: no DOS date
    // The third field is the day of the week, which the conversion ignores; the date is noon on 1
    // January 1970.
    SYSTEMTIME time{1970, 1, 4, 1, 12, 0, 0, 0};
    SystemTimeToFileTime(&time, &early);
    // The last argument is the time of the last write; the null pointers leave the creation and
    // access times as they are.
    SetFileTime(file, nullptr, nullptr, &early);
    CloseHandle(file);
  }
  // The folder gets a name like that of a text file, so that only its attributes can tell it
  // apart.
  CreateDirectoryA(folder.File("folder.~fm").c_str(), nullptr);

  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {dated_2020, true},
      {dated_1970, false},
      {folder.File("folder.~fm"), false},
      {folder.File("missing.~fm"), false},
      {"", false},
  };
  Win32Platform platform;
  for (const auto& c : cases) EXPECT_EQ(platform.IsExistingFile(c.path), c.exists) << c.path;
}

TEST(Win32PlatformTest, AFileWrittenBesideTakesThePlaceOfTheFileThere) {
  Win32TestFolder folder;
  const std::string target = folder.WriteFile("Main.dfm", "old");
  Win32Platform platform;
  std::string beside;
  {
    // CreateFileBeside picks the name and hands it back in beside. The block closes the stream
    // before the file is renamed, so the new bytes are written and no handle of the test is left
    // on the file.
    std::unique_ptr<TStream> stream = platform.CreateFileBeside(target, beside);
    ASSERT_NE(stream, nullptr);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // new path begins with the test folder.
    EXPECT_EQ(beside.rfind(folder.Path(), 0), 0u) << beside;
    EXPECT_EQ(stream->Write("new", 3), 3);
  }
  // Until the rename the target keeps its old content, so a failure while writing costs nothing.
  EXPECT_EQ(Win32TestFolder::ReadFile(target), "old");
  ASSERT_TRUE(platform.RenameReplacing(beside, target));
  EXPECT_EQ(Win32TestFolder::ReadFile(target), "new");
  EXPECT_FALSE(platform.IsExistingFile(beside));
  // The first rename has used up the file beside, so a second one has no source and must fail with
  // a reason.
  EXPECT_FALSE(platform.RenameReplacing(beside, target));
  EXPECT_NE(platform.LastErrorText(), "");
  EXPECT_EQ(platform.CreateFileBeside(folder.File("missing\\Main.dfm"), beside), nullptr);
  EXPECT_NE(platform.LastErrorText(), "");
}

// A read-only file is refused and keeps its bytes and its attribute.
TEST(Win32PlatformTest, AReadOnlyFileIsNotReplaced) {
  Win32TestFolder folder;
  const std::string target = folder.WriteFile("Main.dfm", "old");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  Win32Platform platform;
  std::string beside;
  {
    std::unique_ptr<TStream> stream = platform.CreateFileBeside(target, beside);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Write("new", 3), 3);
  }
  // The refusal concerns the target, not the new file, which was written without trouble and still
  // exists afterwards.
  EXPECT_FALSE(platform.RenameReplacing(beside, target));
  EXPECT_NE(platform.LastErrorText(), "");
  EXPECT_EQ(Win32TestFolder::ReadFile(target), "old");
  EXPECT_NE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // A failed rename leaves the file beside in place, so removing it is up to the caller.
  platform.DeleteFile(beside);
  // Windows deletes no read-only file, so the attribute is taken off again at the end.
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The bytes 95 5C are one character in code page 932 (表), whose trail byte equals the
// backslash and must not end the folder part; in code page 1252 they are a folder "\x95" and
// its delimiter. The test runs once more under a Japanese locale for the first case.
TEST(Win32PlatformTest, AFileBesideIsWrittenInTheFolderTheCodePageReads) {
  const char* expected = std::getenv("LINTARK_EXPECT_CODE_PAGE");
  if (expected != nullptr) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  }
  Win32TestFolder folder;
  std::string target;
  std::string expected_folder;
  switch (GetACP()) {
    case 932:
      // Here the two bytes are the whole base name, so the folder part ends before them and the
      // new file belongs in the test folder itself.
      target = folder.File("\x95\x5C.dfm");
      expected_folder = folder.Path();
      break;
    case 1252:
      // Here the second byte is the delimiter, so the path already ends in a backslash and the
      // file name can be appended directly.
      expected_folder = folder.File("\x95\x5C");
      ASSERT_TRUE(CreateDirectoryA(expected_folder.c_str(), nullptr));
      target = expected_folder + "Main.dfm";
      break;
    default:
      GTEST_SKIP() << "no expectation for code page " << GetACP();
  }
  Win32Platform platform;
  std::string beside;
  // The stream is a temporary and closes at once; only the path left in beside matters for the
  // checks below.
  EXPECT_NE(platform.CreateFileBeside(target, beside), nullptr) << platform.LastErrorText();
  EXPECT_EQ(beside.rfind(expected_folder, 0), 0u) << beside;
  // Another backslash after the expected folder would mean that the file was put into a folder
  // further down.
  EXPECT_EQ(beside.find('\\', expected_folder.size()), std::string::npos) << beside;
}

TEST(Win32PlatformTest, DeleteFileRemovesAFileAndIgnoresAMissingOne) {
  Win32TestFolder folder;
  const std::string path = folder.WriteFile("Main.~fm", "x");
  Win32Platform platform;
  platform.DeleteFile(path);
  EXPECT_FALSE(platform.IsExistingFile(path));
  platform.DeleteFile(path);  // gone already: nothing happens
}

TEST(Win32PlatformTest, ListsAFolderTellingFilesAndFoldersApart) {
  Win32TestFolder folder;
  folder.WriteFile("a.dfm", "x");
  CreateDirectoryA(folder.File("sub").c_str(), nullptr);
  folder.WriteFile("sub\\b.DFM", "y");
  Win32Platform platform;
  // The folder is listed once with its closing backslash and once without it, and both spellings
  // must give the same entries.
  for (const std::string& path : {folder.Path(), folder.Path().substr(0, folder.Path().size() - 1)}) {
    std::optional<std::vector<FolderEntry>> entries = platform.ListFolder(path);
    ASSERT_TRUE(entries) << path;
    std::map<std::string, FolderEntry::Kind> kinds;
    // The map makes the comparison independent of the order in which the system lists the entries.
    // The expected map also rules out "." and ".." as well as b.DFM, which lies one level down.
    for (const FolderEntry& entry : *entries) kinds[entry.name] = entry.kind;
    const std::map<std::string, FolderEntry::Kind> expected = {
        {"a.dfm", FolderEntry::Kind::kFile}, {"sub", FolderEntry::Kind::kFolder}};
    EXPECT_EQ(kinds, expected) << path;
  }
  EXPECT_TRUE(platform.IsFolder(folder.File("sub")));
  EXPECT_FALSE(platform.IsFolder(folder.File("a.dfm")));
  EXPECT_FALSE(platform.ListFolder(folder.File("missing")));
  EXPECT_FALSE(platform.LastErrorText().empty());
}

TEST(Win32PlatformTest, ModulesAreFoundByAnAddressInside) {
  Win32Platform platform;
  const std::string program = platform.ProgramFile();
  // The path is lowered first because the letter case in which the system reports it is of no
  // concern.
  EXPECT_TRUE(EndsWith(Lowered(program), "\\platform_win32_tests.exe")) << program;

  const auto own = platform.ModuleAt(reinterpret_cast<const void*>(&CodeMarker));
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->file_name, program);
  // A module handle is the address at which the module is loaded, so it can be compared with the
  // base as a number.
  EXPECT_EQ(own->base, reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));

  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  // An exported function gives an address inside a system module, away from its base, so the
  // lookup has to find the module around it.
  const auto system = platform.ModuleAt(
      reinterpret_cast<const void*>(GetProcAddress(kernel, "GetTickCount")));
  ASSERT_TRUE(system.has_value());
  EXPECT_TRUE(EndsWith(Lowered(system->file_name), "\\kernel32.dll")) << system->file_name;
  EXPECT_EQ(system->base, reinterpret_cast<std::uintptr_t>(kernel));
}

TEST(Win32PlatformTest, MemoryOutsideModulesHasNoModule) {
  Win32Platform platform;
  EXPECT_FALSE(platform.ModuleAt(nullptr).has_value()) << "not committed";
  // Memory from VirtualAlloc is committed just like that of a loaded module, so the lookup must
  // check what kind of memory it is, not only whether it is there.
  void* heap = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  EXPECT_FALSE(platform.ModuleAt(heap).has_value()) << "committed, but no module";
  VirtualFree(heap, 0, MEM_RELEASE);
}

TEST(Win32PlatformTest, AFailedOpenOrCreateIsNullAndTellsTheSystemsReason) {
  Win32TestFolder folder;
  Win32Platform platform;
  // Before the first failure there is no reason to tell, whatever error code the thread may hold
  // from earlier calls.
  EXPECT_EQ(platform.LastErrorText(), "");
  EXPECT_EQ(platform.OpenFormFile(folder.File("missing.dfm")), nullptr);
  const std::string not_found = platform.LastErrorText();
  EXPECT_EQ(platform.CreateTextFile(folder.File("missing\\Main.~fm")), nullptr);
  const std::string no_path = platform.LastErrorText();
  // System messages usually end in a full stop and a line break. Neither may remain, so that the
  // reason can be put into a longer message.
  for (const std::string& reason : {not_found, no_path}) {
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(reason.find_last_of(".\r\n"), std::string::npos) << reason;
  }
  // Two different reasons show that the text follows the latest failure and is not a fixed one.
  EXPECT_NE(not_found, no_path);
  EXPECT_NE(platform.CreateTextFile(folder.File("Main.~fm")), nullptr);
  EXPECT_EQ(platform.LastErrorText(), no_path) << "kept after a success";
}

// A device opens, but reading or writing it may wait for ever: no form or text file is one.
TEST(Win32PlatformTest, ADeviceIsNoFormFileAndNoTextFile) {
  Win32Platform platform;
  // IsNullDevice() denies a name like nul.dfm, yet opening it must still fail here. The cases are
  // the bare name, one with an extension and one with a folder in front.
  for (const char* device : {"NUL", "nul.dfm", "C:\\Temp\\NUL.~fm"}) {
    EXPECT_EQ(platform.OpenFormFile(device), nullptr) << device;
    EXPECT_EQ(platform.CreateTextFile(device), nullptr) << device;
    EXPECT_FALSE(platform.LastErrorText().empty());
  }
}

TEST(Win32PlatformTest, TextModeInputOpensFilesAndPipesButNoFolder) {
  Win32TestFolder folder;
  Win32Platform platform;
  InputStream file = platform.OpenInputFile(folder.WriteFile("Main.dfm", "form"));
  ASSERT_NE(file.stream, nullptr);
  EXPECT_TRUE(file.seekable);
  // A folder must be turned away with a reason, like a file that cannot be opened.
  EXPECT_EQ(platform.OpenInputFile(folder.Path()).stream, nullptr);
  EXPECT_FALSE(platform.LastErrorText().empty());

  // Standard input is a pipe here.
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  DWORD written = 0;
  // Four bytes fit into the buffer of the pipe, so the write returns although nobody is reading
  // yet.
  ASSERT_TRUE(WriteFile(write_end, "form", 4, &written, nullptr));
  // With the only write end closed, a reader gets the four bytes and then the end of the data
  // instead of waiting for more.
  CloseHandle(write_end);
  const HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
  // The standard handle is exchanged only for the call that takes it, and is put back before the
  // first check that could end the test early.
  SetStdHandle(STD_INPUT_HANDLE, read_end);
  InputStream input = platform.StandardInput();
  SetStdHandle(STD_INPUT_HANDLE, saved);
  ASSERT_NE(input.stream, nullptr);
  EXPECT_FALSE(input.seekable);
  // One read asks for 8 bytes and gets the 4 there are. The zeros behind them end the string in
  // the comparison below.
  char bytes[8] = {};
  EXPECT_EQ(input.stream->Read(bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes), "form");
  // The stream goes first, so that it never holds a handle that is already closed.
  input.stream.reset();
  CloseHandle(read_end);
}

TEST(Win32PlatformTest, CodePagesConvertThroughTheWindowsFunctions) {
  Win32Platform platform;
  EXPECT_EQ(platform.AnsiCodePage(), GetACP());
  const std::unique_ptr<CodePageTable> western = platform.CodePageCharacters(1252);
  ASSERT_NE(western, nullptr);
  // The table translates one character at a time: F6 is ö, 80 is the euro sign, and in code page
  // 932 the pair 82 A0 is a single kana.
  EXPECT_EQ(western->Decode("\xF6").utf8, "\xC3\xB6");
  EXPECT_EQ(western->Decode("\x80").utf8, "\xE2\x82\xAC");
  const std::unique_ptr<CodePageTable> japanese = platform.CodePageCharacters(932);
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(japanese->Decode("\x82\xA0").utf8, "\xE3\x81\x82");
  // A number without a code page gives no table. UTF-8 gives none either, although Windows can
  // convert it.
  EXPECT_EQ(platform.CodePageCharacters(64999), nullptr);
  EXPECT_EQ(platform.CodePageCharacters(CP_UTF8), nullptr);
}

TEST(Win32PlatformTest, LongStringsAreCutBetweenTheCharactersOfTheCodePageNamed) {
  // Whatever the system's own code page, the named one's lead bytes keep the cuts whole.
  const ScopedLeadByteSet no_system_lead_bytes{LeadByteSet()};
  Win32Platform platform;
  ExpectCutsBetweenCharacters(
      [&](std::uint32_t code_page) { return platform.CodePageCharacters(code_page); },
      [](const std::string& bytes, std::uint32_t code_page) {
        // This conversion is strict: a piece cut inside a character, such as a lone 95 in code
        // page 932, gives nullopt instead of a damaged text.
        return ConvertCodePage(bytes, code_page, CP_UTF8);
      });
}

TEST(Win32PlatformTest, StandardErrorTakesTheWholeText) {
  // Standard error goes to a file here, so its content can be checked.
  Win32TestFolder folder;
  const std::string path = folder.File("stderr.txt");
  // TRUE makes the handle inheritable, as is usual for a standard handle.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  // The handle is exchanged before the platform is created, so it does not matter whether the
  // platform looks it up at its start or at each write.
  SetStdHandle(STD_ERROR_HANDLE, file);
  {
    Win32Platform platform;
    // All 10001 bytes, the line end included, must reach the file, without a cut at some buffer
    // size.
    platform.WriteStandardError(std::string(10000, 'e') + "\n");
  }
  SetStdHandle(STD_ERROR_HANDLE, saved);
  CloseHandle(file);
  EXPECT_EQ(Win32TestFolder::ReadFile(path), std::string(10000, 'e') + "\n");
}

}  // namespace
}  // namespace lintark
