/*
 * Checks the file stream over Windows handles against real files in a test folder. The first tests
 * cover the data: bytes come back unchanged, creating a file empties it, and seeks move from the
 * current position, also across four gigabytes. The others cover opening: which error a missing
 * file or folder leaves, and how the sharing of a stream meets handles that others hold. Sharing
 * lasts as long as the handle, so tests that open a file again first let the earlier stream go out
 * of scope.
 */
#include "platform/win32/win32_file_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows_api.h"
#include "win32_test_folder.h"

namespace lintark {
namespace {

// Reads until a read delivers nothing and appends just the bytes delivered, so zero bytes in the
// data survive. A text of 19 bytes comes in pieces of 7, 7 and 5.
std::string ReadAll(TStream& stream) {
  std::string content;
  char buffer[7];  // small, so that reads end inside the data
  for (std::int32_t delivered; (delivered = stream.Read(buffer, sizeof buffer)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(delivered));
  }
  return content;
}

// Another program's handle on a file, closed at the end of the scope.
class ForeignHandle {
 public:
  // OPEN_EXISTING keeps this handle from creating the file itself, so Valid() tells only whether
  // the file could be opened with this access and sharing.
  ForeignHandle(const std::string& path, DWORD access, DWORD share)
      : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ForeignHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The stream is a temporary that ends with the expression, so a successful check leaves no handle
// open. After a failure there is no stream to destroy, and the error code can still be read by the
// caller.
bool Opens(const std::string& path) { return Win32FileStream::OpenForReading(path) != nullptr; }
bool Creates(const std::string& path) { return Win32FileStream::Create(path) != nullptr; }

TEST(Win32FileStreamTest, WritesAndReadsBackTheSameBytes) {
  Win32TestFolder folder;
  const std::string path = folder.File("a b.~fm");
  // The length is given because the text holds a zero byte, where a plain C string would end.
  const std::string text("object A: TA\r\n\0\xff end", 19);
  {
    // The block closes the output before the file is opened for reading, as a created file is
    // shared with nobody.
    auto output = Win32FileStream::Create(path);
    EXPECT_EQ(output->Write(text.data(), static_cast<std::int32_t>(text.size())), 19);
  }
  auto input = Win32FileStream::OpenForReading(path);
  EXPECT_EQ(ReadAll(*input), text);
  char byte;
  EXPECT_EQ(input->Read(&byte, 1), 0) << "at the end a read delivers nothing";
}

TEST(Win32FileStreamTest, CreateEmptiesAnExistingFile) {
  Win32TestFolder folder;
  const std::string path = folder.WriteFile("old.~fm", "a much longer earlier content");
  {
    auto output = Win32FileStream::Create(path);
    output->Write("new", 3);
  }
  EXPECT_EQ(Win32TestFolder::ReadFile(path), "new");
}

TEST(Win32FileStreamTest, SeeksRelativeToThePosition) {
  Win32TestFolder folder;
  auto input = Win32FileStream::OpenForReading(folder.WriteFile("f", "0123456789"));
  char byte = 0;
  // From 0 the seek leads to 3, and reading '3' moves on to 4. Two back is 2, and reading '2'
  // leaves the position at 3, where the refused seek must keep it.
  input->SeekRelative(3);
  ASSERT_EQ(input->Read(&byte, 1), 1);
  EXPECT_EQ(byte, '3');
  input->SeekRelative(-2);
  ASSERT_EQ(input->Read(&byte, 1), 1);
  EXPECT_EQ(byte, '2');
  input->SeekRelative(-100);  // before the start: refused, the position stays
  ASSERT_EQ(input->Read(&byte, 1), 1);
  EXPECT_EQ(byte, '3');
}

TEST(Win32FileStreamTest, SeeksBeyondFourGigabytesAndBack) {
  Win32TestFolder folder;
  auto input = Win32FileStream::OpenForReading(folder.WriteFile("f", "0123456789"));
  // This is 4294967301, more than 32 bits hold. The empty read leaves the position there, so
  // moving by 1 - beyond ends at 1, the place of '1'.
  const std::int64_t beyond = (std::int64_t{1} << 32) + 5;
  input->SeekRelative(beyond);
  char byte = 0;
  EXPECT_EQ(input->Read(&byte, 1), 0) << "past the end a read delivers nothing";
  input->SeekRelative(-beyond + 1);  // the high part must travel too, or this lands elsewhere
  ASSERT_EQ(input->Read(&byte, 1), 1);
  EXPECT_EQ(byte, '1');
}

TEST(Win32FileStreamTest, AReadOnlyStreamTakesNoBytes) {
  Win32TestFolder folder;
  auto input = Win32FileStream::OpenForReading(folder.WriteFile("f", "x"));
  EXPECT_EQ(input->Write("abc", 3), 0);
}

TEST(Win32FileStreamTest, AMissingFileDoesNotOpen) {
  Win32TestFolder folder;
  EXPECT_FALSE(Opens(folder.File("no such.dfm")));
  // Read right after the failed open, before another system call can replace the code.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(Opens(""));
}

TEST(Win32FileStreamTest, NothingIsCreatedInAMissingFolder) {
  Win32TestFolder folder;
  EXPECT_FALSE(Creates(folder.File("missing\\Main.~fm")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(Win32FileStreamTest, AFormFileStaysOpenToOthersForReadingAndWriting) {
  Win32TestFolder folder;
  const std::string path = folder.WriteFile("Main.dfm", "form");
  auto input = Win32FileStream::OpenForReading(path);
  // Windows checks both sides: the new access against the sharing of the open stream, and the new
  // sharing against the access of that stream. Success with write access shows that the stream
  // lets others write.
  ForeignHandle writer(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_TRUE(writer.Valid());
}

TEST(Win32FileStreamTest, AFormFileHeldWithoutReadSharingCannotBeOpened) {
  Win32TestFolder folder;
  const std::string path = folder.WriteFile("Main.dfm", "form");
  // This holder shares writing alone, so the read access that the stream asks for is refused.
  ForeignHandle holder(path, GENERIC_READ, FILE_SHARE_WRITE);
  ASSERT_TRUE(holder.Valid());
  EXPECT_FALSE(Opens(path));
}

TEST(Win32FileStreamTest, ATextFileIsSharedWithNobody) {
  Win32TestFolder folder;
  const std::string path = folder.File("Main.~fm");
  auto output = Win32FileStream::Create(path);
  // The reader itself shares everything, so only the sharing of the output stream can turn it
  // away.
  ForeignHandle reader(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_FALSE(reader.Valid());
}

TEST(Win32FileStreamTest, ATextFileHeldOpenByOthersCannotBeCreated) {
  Win32TestFolder folder;
  const std::string path = folder.WriteFile("Main.~fm", "old");
  // The holder allows all reading and writing. Creating fails all the same, because a stream that
  // shares with nobody cannot join a handle that is already reading.
  ForeignHandle holder(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(holder.Valid());
  EXPECT_FALSE(Creates(path));
}

}  // namespace
}  // namespace lintark
