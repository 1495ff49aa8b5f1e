/*
 * Checks how the comparison tool is found through the registry, started and awaited, and how a
 * text file is removed, all against a FakePlatform. A test first sets the fake's registry, files
 * or failure switches, then calls one function and compares its result or the calls the fake
 * recorded, so the order and number of platform calls are fixed too. Failures are compared by
 * class name and exact message.
 */
#include "driver/tool.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "base/exceptions.h"

namespace lintark {
namespace {

// InstallTool fills this same key; tests index the registry by it afterwards to change access
// rights or make a query fail.
constexpr char kKey[] = "Software\\Quorvane\\Veldrake";

struct LocateCase {
  const char* name;
  std::uint32_t type;
  // The raw bytes of the value, which may include a terminating or an inner NUL.
  std::string data;
  std::string tool;
};

// The path is the value up to its first NUL plus a fixed suffix. Nothing is trimmed, expanded or
// merged, so a trailing backslash gives two in a row. An empty value passes whatever its type,
// because there is no data to reject.
TEST(LocateComparisonToolTest, BuildsTheToolPathFromTheValue) {
  const LocateCase cases[] = {
      {"plain", kRegSz, "C:\\Apps\\Revision", "C:\\Apps\\Revision\\System\\Murrelix.EXE"},
      {"with NUL terminator", kRegSz, std::string("C:\\Apps\\Revision\0", 17),
       "C:\\Apps\\Revision\\System\\Murrelix.EXE"},
      {"trailing backslash", kRegSz, "C:\\Apps\\Revision\\",
       "C:\\Apps\\Revision\\\\System\\Murrelix.EXE"},
      {"unexpanded", kRegExpandSz, "%ProgramFiles%\\Revision",
       "%ProgramFiles%\\Revision\\System\\Murrelix.EXE"},
      {"blanks only", kRegSz, "   ", "   \\System\\Murrelix.EXE"},
      {"cut at inner NUL", kRegSz, std::string("C:\\A\0junk", 9), "C:\\A\\System\\Murrelix.EXE"},
      {"empty value", kRegSz, "", "\\System\\Murrelix.EXE"},
      {"empty value of another type", kRegDword, "", "\\System\\Murrelix.EXE"},
  };
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.InstallTool(c.data, c.type);
    EXPECT_EQ(LocateComparisonTool(platform), c.tool);
  }
}

TEST(LocateComparisonToolTest, MissingValueGivesTheBareSuffix) {
  FakePlatform platform;
  // Indexing creates the key without a value. That is not the same as a missing key, which raises.
  platform.registry[kKey];
  EXPECT_EQ(LocateComparisonTool(platform), "\\System\\Murrelix.EXE");
}

TEST(LocateComparisonToolTest, OpensForAllAccessFirstThenForReading) {
  FakePlatform platform;
  platform.InstallTool("C:\\R");
  platform.registry[kKey].grants_all_access = false;
  EXPECT_EQ(LocateComparisonTool(platform), "C:\\R\\System\\Murrelix.EXE");
  // The 4 is the size of C:\R in bytes. The refused first open has no CloseKey of its own, and
  // comparing the whole list also catches surplus calls.
  const std::vector<std::string> expected = {
      std::string("OpenKey ") + kKey + " all", std::string("OpenKey ") + kKey + " read",
      "QueryValueInfo ProgramBase", "QueryValueData ProgramBase 4", "CloseKey"};
  EXPECT_EQ(platform.calls, expected);
}

TEST(LocateComparisonToolTest, KeyWithAllAccessIsNotOpenedTwice) {
  FakePlatform platform;
  platform.InstallTool("C:\\R");
  LocateComparisonTool(platform);
  EXPECT_EQ(platform.CallsStartingWith("OpenKey").size(), 1u);
}

// FAIL() returns from the function it stands in, so this helper has to return void. Catching the
// base class by reference keeps the class name of the failure actually raised.
void ExpectFailure(FakePlatform& platform, const std::string& class_name,
                   const std::string& message) {
  try {
    LocateComparisonTool(platform);
    FAIL() << "no failure raised";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.ClassName(), class_name);
    EXPECT_EQ(failure.Message(), message);
  }
}

TEST(LocateComparisonToolTest, AKeyThatCannotBeOpenedOrAValueThatIsNoStringFails) {
  {
    SCOPED_TRACE("no key");
    FakePlatform platform;
    ExpectFailure(platform, "Exception", "Lintark: Could not locate Murrelix");
  }
  {
    SCOPED_TRACE("key not readable");
    FakePlatform platform;
    platform.InstallTool("C:\\R");
    // With both rights refused, the second open fails as well, and the message is the same as for
    // a key that does not exist.
    platform.registry[kKey].grants_all_access = false;
    platform.registry[kKey].grants_read = false;
    ExpectFailure(platform, "Exception", "Lintark: Could not locate Murrelix");
  }
  for (const std::uint32_t type : {kRegDword, kRegMultiSz, kRegBinary}) {
    SCOPED_TRACE(type);
    FakePlatform platform;
    // The data must not be empty, since an empty value passes with another type. The explicit
    // length keeps the NUL bytes.
    platform.InstallTool(std::string("\x01\x00\x00\x00", 4), type);
    ExpectFailure(platform, "ERegistryException", "Ungültiger Datentyp für 'ProgramBase'");
  }
  {
    SCOPED_TRACE("data query fails");
    FakePlatform platform;
    // The type is wrong too, yet the message is about fetching the data: the type is judged after
    // the query has succeeded.
    platform.InstallTool("C:\\R", kRegDword);
    platform.registry[kKey].values["ProgramBase"].data_query_fails = true;
    ExpectFailure(platform, "ERegistryException", "Konnte Daten für 'ProgramBase' nicht holen");
  }
}

TEST(LocateComparisonToolTest, KeyIsClosedBeforeAFailureLeaves) {
  FakePlatform platform;
  platform.InstallTool("x", kRegDword);
  EXPECT_THROW(LocateComparisonTool(platform), ERegistryException);
  // The close comes last even though the function leaves by an exception; otherwise the key would
  // stay open.
  EXPECT_EQ(platform.calls.back(), "CloseKey");
}

// A quote inside a path goes into the command line unchanged, while argv holds the same three
// paths without the added quotes.
TEST(LaunchComparisonToolTest, QuotesEachPathOnceWithoutEscaping) {
  const ToolLaunch launch = ComparisonToolLaunch(
      "C:\\Program Files\\Rev\\System\\Murrelix.EXE", "C:\\Temp dir\\Main.~fm", "C:\\T\\a\"b.~fm");
  EXPECT_EQ(launch.application, "C:\\Program Files\\Rev\\System\\Murrelix.EXE");
  EXPECT_EQ(launch.command_line,
            "\"C:\\Program Files\\Rev\\System\\Murrelix.EXE\" \"C:\\Temp dir\\Main.~fm\" "
            "\"C:\\T\\a\"b.~fm\"");
  const std::vector<std::string> argv = {"C:\\Program Files\\Rev\\System\\Murrelix.EXE",
                                         "C:\\Temp dir\\Main.~fm", "C:\\T\\a\"b.~fm"};
  EXPECT_EQ(launch.argv, argv);
}

TEST(LaunchComparisonToolTest, StartsTheToolAndAwaitsItsStatus) {
  FakePlatform platform;
  platform.tool_exit_status = 259;  // a tool that itself ends with the "still active" code
  const std::unique_ptr<Process> tool = LaunchComparisonTool(platform, "T", "a", "b");
  // An assertion that ends the test, because the next line indexes the first launch.
  ASSERT_EQ(platform.launches.size(), 1u);
  EXPECT_EQ(platform.launches[0].command_line, "\"T\" \"a\" \"b\"");
  EXPECT_EQ(AwaitToolExit(*tool), 259u);
  // One wait is enough: an exit status of 259 must not be taken for a process that still runs and
  // be waited for again.
  EXPECT_EQ(platform.CallsStartingWith("Wait").size(), 1u);
}

TEST(LaunchComparisonToolTest, FailedStartRaises) {
  FakePlatform platform;
  platform.process_start_fails = true;
  try {
    LaunchComparisonTool(platform, "\\System\\Murrelix.EXE", "a", "b");
    FAIL() << "no failure raised";
  } catch (const Exception& failure) {
    EXPECT_STREQ(failure.ClassName(), "Exception");
    EXPECT_EQ(failure.Message(), "Lintark: CreateProcess failed!");
  }
}

TEST(RemoveTextFileTest, DeletesOnlyExistingFiles) {
  FakePlatform platform;
  platform.files["C:\\Temp\\a.~fm"] = "text";
  platform.files["C:\\Temp\\dir.~fm"] = "";
  // The path is listed among the files as well, so a check that the name exists would not be
  // enough to spare the folder.
  platform.folders.insert("C:\\Temp\\dir.~fm");
  RemoveTextFile(platform, "C:\\Temp\\a.~fm");
  // The second call finds the file gone and must not ask for another deletion; the single
  // DeleteFile below covers all four calls.
  RemoveTextFile(platform, "C:\\Temp\\a.~fm");
  RemoveTextFile(platform, "C:\\Temp\\dir.~fm");
  RemoveTextFile(platform, "C:\\Temp\\gone.~fm");
  EXPECT_EQ(platform.files.count("C:\\Temp\\a.~fm"), 0u);
  EXPECT_EQ(platform.CallsStartingWith("DeleteFile"),
            std::vector<std::string>{"DeleteFile C:\\Temp\\a.~fm"});
}

TEST(RemoveTextFileTest, UndeletableFileRaisesNothing) {
  FakePlatform platform;
  platform.files["C:\\Temp\\a.~fm"] = "text";
  // The lock makes the deletion fail. The failure is swallowed and the file stays where it is.
  platform.locked_files.insert("C:\\Temp\\a.~fm");
  EXPECT_NO_THROW(RemoveTextFile(platform, "C:\\Temp\\a.~fm"));
  EXPECT_EQ(platform.files.count("C:\\Temp\\a.~fm"), 1u);
}

}  // namespace
}  // namespace lintark
