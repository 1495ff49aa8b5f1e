/*
 * Checks the file stream on real files, pipes and links in a test folder: how far reads, writes
 * and seeks get, and which files may be opened or emptied. OpenForReading and Create return null
 * and leave the reason in errno when they refuse. Both take flock() locks, shared for a form being
 * read and exclusive for a text file, and a text file stays locked after its stream ends until
 * ReleaseTextFile. That hold belongs to the process, so tests that go on using such a path release
 * it.
 */
#include "platform/posix/posix_file_stream.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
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
  // Six bytes are left, so the read is short; the next one gives 0, which marks the end.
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
  // The stream stands at 6 after the short read, so going back 3 reaches offset 3, the letter d.
  stream->SeekRelative(-3);
  EXPECT_EQ(stream->Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 'd');
  // Seeking beyond the end is not an error in itself; only the next read shows it, by giving 0.
  stream->SeekRelative(100);
  EXPECT_EQ(stream->Read(buffer, 4), 0);
}

// The stream reads ahead in large blocks; a descriptor it shares with others, such as standard
// input, stands where its reader stopped once the stream is done, and held writes arrive.
TEST(PosixFileStreamTest, ASharedDescriptorStandsWhereTheReadingStopped) {
  TestFolder folder;
  const int fd = ::open(folder.Write("form.dfm", std::string(200000, 'x')).c_str(), O_RDONLY);
  {
    // With false the stream leaves the descriptor open when it ends, so that its position can be
    // asked for afterwards. With true it closes it.
    PosixFileStream stream(fd, false);
    char buffer[4096];
    ASSERT_EQ(stream.Read(buffer, 4096), 4096);
    stream.SeekRelative(-4000);
  }
  // 4096 read and 4000 back leave 96. The file is longer than the first read, so without a
  // correction at the stream's end the descriptor would stand after whatever was read ahead.
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 96);
  ::close(fd);

  const std::string path = folder.Write("text.~fm", "");
  const int out = ::open(path.c_str(), O_WRONLY);
  {
    PosixFileStream stream(out, true);
    stream.HoldWrites();
    EXPECT_EQ(stream.Write("held", 4), 4);
    EXPECT_TRUE(stream.Flush());
    // This write gets no Flush of its own, so it has to arrive when the stream ends, before the
    // file is read back.
    EXPECT_EQ(stream.Write(" and not", 8), 8);
  }
  EXPECT_EQ(ReadFile(path), "held and not");
}

TEST(PosixFileStreamTest, AReadErrorDeliversNothing) {
  TestFolder folder;
  // Opened for writing only, so that read() on it fails. The stream reports the failure as 0
  // bytes, the same count as at the end of a file.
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
  // One mebibyte is more than a pipe usually holds, so the write can finish only while the other
  // thread is reading.
  const std::string data(1 << 20, 'x');
  std::size_t received = 0;
  std::thread reader([&] {
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(ends[0], chunk, sizeof chunk)) > 0) received += static_cast<std::size_t>(got);
    ::close(ends[0]);
  });
  {
    // The stream has to end before join(): closing the write end is what lets the reader see the
    // end of the data and leave its loop.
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
    // Cleared for each case, so that a reason left by an earlier call cannot pass for this one's.
    errno = 0;
    EXPECT_FALSE(PosixFileStream::OpenForReading(c.path)) << c.path;
    EXPECT_EQ(errno, c.reason) << c.path;
  }
}

TEST(PosixFileStreamTest, CreateMakesAPrivateFileAndEmptiesAnOldOne) {
  TestFolder folder;
  // The old content is longer than the new, so a file that was not emptied would keep a tail after
  // "new".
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
  // The link itself has to be refused; following it would empty the file it leads to.
  EXPECT_FALSE(PosixFileStream::Create(planted)) << "followed the link";
  EXPECT_EQ(ReadFile(target), "precious");
}

TEST(PosixFileStreamTest, CreateInAMissingFolderGivesNull) {
  TestFolder folder;
  EXPECT_FALSE(PosixFileStream::Create(folder / "no such folder/Main.~fm"));
}

// Another run's hold on a file: a descriptor of its own with a flock() lock.
class OtherRunsLock {
 public:
  OtherRunsLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDONLY)) {
    // LOCK_NB makes a conflict fail the check at once instead of hanging the test.
    EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0);
  }
  ~OtherRunsLock() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  OtherRunsLock(const OtherRunsLock&) = delete;
  OtherRunsLock& operator=(const OtherRunsLock&) = delete;

 private:
  int fd_;
};

/// True when a process other than this one could lock the file exclusively right now.
bool OthersCouldLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // If the lock is granted, the close below gives it up again, so asking leaves nothing locked.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return locked;
}

TEST(PosixFileStreamTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  TestFolder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a writer a blocking open for reading would wait forever.
  errno = 0;
  EXPECT_FALSE(PosixFileStream::OpenForReading(fifo));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(PosixFileStream::OpenForReading("/dev/null"));
  EXPECT_EQ(errno, EINVAL);
  // Without a reader a blocking open for writing would wait; with one it would write into it.
  EXPECT_FALSE(PosixFileStream::Create(fifo));
  // ENXIO is what a non-blocking open for writing gives on a pipe without a reader, so this case
  // has to come before the reader is opened.
  EXPECT_EQ(errno, ENXIO);
  // With a reader the open itself succeeds, and the refusal has to come from looking at the kind
  // of file. O_NONBLOCK lets this open return although nobody writes.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_FALSE(PosixFileStream::Create(fifo));
  EXPECT_EQ(errno, EINVAL);
  ::close(reader);
}

TEST(PosixFileStreamTest, CreateRefusesFilesItMustNotEmptyAndLeavesThemAsTheyWere) {
  TestFolder folder;
  const std::string linked = folder.Write("Linked.~fm", "the user's file");
  // A second hard link makes the file reachable under another name, whose content would be lost as
  // well.
  ASSERT_EQ(::link(linked.c_str(), (folder / "other name").c_str()), 0);
  const std::string being_read = folder.Write("Keep.~fm", "a form being read");
  // Kept alive during the loop: the file is refused because this run is still reading it, which
  // gives EBUSY, while a lock of another run gives EWOULDBLOCK.
  const std::unique_ptr<TStream> form = PosixFileStream::OpenForReading(being_read);
  const std::string locked = folder.Write("Locked.~fm", "another run's text");
  const OtherRunsLock writing(locked, LOCK_EX);
  const std::string read_elsewhere = folder.Write("Read.~fm", "another run's form");
  // Even a shared lock is enough to refuse, as emptying the file would disturb its reader.
  const OtherRunsLock reading(read_elsewhere, LOCK_SH);
  const struct {
    std::string path;
    int reason;
    std::string content;
  } cases[] = {
      {linked, EPERM, "the user's file"},
      {being_read, EBUSY, "a form being read"},
      {locked, EWOULDBLOCK, "another run's text"},
      {read_elsewhere, EWOULDBLOCK, "another run's form"},
  };
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(PosixFileStream::Create(c.path)) << c.path;
    EXPECT_EQ(errno, c.reason) << c.path;
    // The content shows that the checks come before the file is emptied; opening it with O_TRUNC
    // would destroy it first and refuse afterwards.
    EXPECT_EQ(ReadFile(c.path), c.content) << c.path;
  }
}

TEST(PosixFileStreamTest, CreateRefusesAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  TestFolder folder;
  const std::string planted = folder.Write("Main.~fm", "planted");
  ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
  // Everyone may write the file, so the refusal rests on its owner and not on its mode.
  ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
  errno = 0;
  EXPECT_FALSE(PosixFileStream::Create(planted));
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(ReadFile(planted), "planted");
}

TEST(PosixFileStreamTest, AFormFileAnotherRunWritesCannotBeOpened) {
  TestFolder folder;
  const std::string path = folder.Write("Main.dfm", "form");
  {
    const OtherRunsLock writing(path, LOCK_EX);
    errno = 0;
    EXPECT_FALSE(PosixFileStream::OpenForReading(path));
    EXPECT_EQ(errno, EWOULDBLOCK);
  }
  {
    const OtherRunsLock reading(path, LOCK_SH);
    const std::unique_ptr<TStream> stream = PosixFileStream::OpenForReading(path);
    EXPECT_TRUE(stream) << "readers share the file";
    EXPECT_FALSE(OthersCouldLock(path)) << "held while it is read";
  }
  EXPECT_TRUE(OthersCouldLock(path)) << "given up when the stream ends";
}

TEST(PosixFileStreamTest, ATextFileStaysLockedUntilReleasedAndThisProcessMayReuseIt) {
  TestFolder folder;
  const std::string path = folder / "Main.~fm";
  // The stream is a temporary and ends with this statement, yet the lock outlives it.
  PosixFileStream::Create(path)->Write("first", 5);
  EXPECT_FALSE(OthersCouldLock(path)) << "the tool may still be showing it";
  // The same name part twice in one run, and the run's own text read as a form file.
  std::unique_ptr<TStream> again = PosixFileStream::Create(path);
  ASSERT_TRUE(again);
  again->Write("second", 6);
  // Ends the stream so that its text is in the file before it is read back.
  again.reset();
  EXPECT_EQ(ReadFile(path), "second");
  EXPECT_TRUE(PosixFileStream::OpenForReading(path));
  ::unlink(path.c_str());
  // Gives up the hold on the removed file, after which the path can be used for a new one.
  ReleaseTextFile(path);
  EXPECT_TRUE(PosixFileStream::Create(path)) << "a new file at the path";
  ReleaseTextFile(path);
}

TEST(PosixFileStreamTest, AnOwnFileOthersMayReadBecomesPrivate) {
  TestFolder folder;
  const std::string path = folder.Write("Main.~fm", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // The mode is changed on a file that already exists, where the mode passed to open() would have
  // no effect.
  EXPECT_TRUE(PosixFileStream::Create(path));
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ReleaseTextFile(path);
}

}  // namespace
}  // namespace lintark
