#include "platform/posix/posix_file_stream.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "posix_test_folder.h"

namespace lintark {
namespace {

TEST(PosixFileStreamTest, ReadsFewerBytesOnlyAtTheEnd) {
  TestFolder folder;
  const std::string path = folder.Write("form.dfm", "0123456789");
  std::unique_ptr<TStream> stream = PosixFileStream::OpenForReading(path);
  char buffer[16] = {};
  EXPECT_EQ(stream->Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(stream->Read(buffer, 16), 6);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(stream->Read(buffer, 16), 0);
}

TEST(PosixFileStreamTest, SeeksRelativeAndPastTheEnd) {
  TestFolder folder;
  std::unique_ptr<TStream> stream = PosixFileStream::OpenForReading(folder.Write("form.dfm", "abcdef"));
  char buffer[4] = {};
  stream->SeekRelative(4);
  EXPECT_EQ(stream->Read(buffer, 4), 2);
  stream->SeekRelative(-3);
  EXPECT_EQ(stream->Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 'd');
  stream->SeekRelative(100);
  EXPECT_EQ(stream->Read(buffer, 4), 0);
}

TEST(PosixFileStreamTest, AReadErrorDeliversNothing) {
  TestFolder folder;
  const int fd = ::open(folder.Write("f", "data").c_str(), O_WRONLY);
  PosixFileStream write_only(fd, true);
  char buffer[4];
  EXPECT_EQ(write_only.Read(buffer, 4), 0);
}

TEST(PosixFileStreamTest, AFailedWriteTakesNothing) {
  TestFolder folder;
  const int fd = ::open(folder.Write("f", "data").c_str(), O_RDONLY);
  PosixFileStream read_only(fd, true);
  EXPECT_EQ(read_only.Write("abc", 3), 0);
}

TEST(PosixFileStreamTest, WritesEverythingThroughAPipe) {
  // A pipe takes a large write in pieces; the stream must go on until all is written.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string data(1 << 20, 'x');
  std::size_t received = 0;
  std::thread reader([&] {
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(ends[0], chunk, sizeof chunk)) > 0) received += static_cast<std::size_t>(got);
    ::close(ends[0]);
  });
  {
    PosixFileStream stream(ends[1], true);
    EXPECT_EQ(stream.Write(data.data(), static_cast<std::int32_t>(data.size())),
              static_cast<std::int32_t>(data.size()));
  }
  reader.join();
  EXPECT_EQ(received, data.size());
}

TEST(PosixFileStreamTest, OpeningAMissingFileOrAFolderGivesNull) {
  TestFolder folder;
  const struct {
    std::string path;
    int reason;
  } cases[] = {{folder / "missing.dfm", ENOENT}, {folder / "", EISDIR}, {"", ENOENT}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(PosixFileStream::OpenForReading(c.path)) << c.path;
    EXPECT_EQ(errno, c.reason) << c.path;
  }
}

TEST(PosixFileStreamTest, CreateMakesAPrivateFileAndEmptiesAnOldOne) {
  TestFolder folder;
  const std::string path = folder.Write("Main.~fm", "old content that is longer");
  ::chmod(path.c_str(), 0644);
  const std::string fresh = folder / "Fresh.~fm";
  {
    std::unique_ptr<TStream> stream = PosixFileStream::Create(path);
    EXPECT_EQ(stream->Write("new", 3), 3);
    std::unique_ptr<TStream> created = PosixFileStream::Create(fresh);
  }
  EXPECT_EQ(ReadFile(path), "new");
  struct stat status;
  ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(PosixFileStreamTest, CreateRefusesASymbolicLinkAndLeavesItsTargetAlone) {
  TestFolder folder;
  const std::string target = folder.Write("victim", "precious");
  const std::string planted = folder / "Main.~fm";
  ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
  EXPECT_FALSE(PosixFileStream::Create(planted)) << "followed the link";
  EXPECT_EQ(ReadFile(target), "precious");
}

TEST(PosixFileStreamTest, CreateInAMissingFolderGivesNull) {
  TestFolder folder;
  EXPECT_FALSE(PosixFileStream::Create(folder / "no such folder/Main.~fm"));
}

}  // namespace
}  // namespace lintark
