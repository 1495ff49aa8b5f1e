#include "base/block_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/memory_stream.h"

namespace lintark {
namespace {

constexpr std::int32_t kBlock = BlockStream::kSystemBlockSize;

// A block stream over a file in memory that records what the system was asked. As a pipe it
// refuses every seek and delivers at most `pipe_piece` bytes a read; from write number
// `failing_write` on (1-based) it takes nothing.
class FakeFileStream : public BlockStream {
 public:
  explicit FakeFileStream(TMemoryStream& file, bool fill_reads = true)
      : BlockStream(fill_reads), file_(file) {}
  ~FakeFileStream() override { Settle(); }

  bool pipe = false;
  std::int32_t pipe_piece = 1000;
  int failing_write = 0;
  std::vector<std::int32_t> reads;   // the counts asked of the system
  std::vector<std::int32_t> writes;  // the counts handed to the system

 private:
  std::int32_t SystemRead(void* destination, std::int32_t count) override {
    reads.push_back(count);
    return file_.Read(destination, pipe ? std::min(count, pipe_piece) : count);
  }
  std::int32_t SystemWrite(const void* source, std::int32_t count) override {
    writes.push_back(count);
    if (failing_write != 0 && static_cast<int>(writes.size()) >= failing_write) return 0;
    return file_.Write(source, count);
  }
  bool SystemSeek(std::int64_t offset) override {
    if (pipe) return false;
    file_.SeekRelative(offset);
    return true;
  }

  TMemoryStream& file_;
};

std::string Counting(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 251));
  return bytes;
}

// Random reads and seeks, the reader's way (whole buffers, peeks and seeks back over what it did
// not use) and others, give the bytes and positions of the same calls on the file itself, with
// the system asked for whole blocks; settled, the file stands where the stream stood.
TEST(BlockStreamTest, ReadsAndSeeksDeliverWhatTheFileDeliversFromWholeBlocks) {
  const std::string data = Counting(3 * kBlock + 1234);
  std::mt19937 random(21);
  for (int round = 0; round < 40; ++round) {
    TMemoryStream reference(data);
    std::int64_t position = 0;
    TMemoryStream file(data);
    auto stream = std::make_unique<FakeFileStream>(file);
    for (int step = 0; step < 60; ++step) {
      const int what = static_cast<int>(random() % 4);
      if (what == 3) {
        const std::int64_t offset = static_cast<std::int64_t>(random() % 20000) - 10000;
        if (position + offset < 0) continue;
        stream->SeekRelative(offset);
        reference.SeekRelative(offset);
        position += offset;
        continue;
      }
      const std::int32_t count = what == 0 ? 4096 : what == 1 ? static_cast<std::int32_t>(random() % 64)
                                                              : static_cast<std::int32_t>(random() % (2 * kBlock));
      std::string got(static_cast<std::size_t>(count), '\0');
      std::string expected(static_cast<std::size_t>(count), '\0');
      const std::size_t asked_before = stream->reads.size();
      const std::int32_t n = stream->Read(got.data(), count);
      // Only the rest of a request of a whole block or more is asked for in less.
      for (std::size_t i = asked_before; i < stream->reads.size() && count < kBlock; ++i) {
        ASSERT_GE(stream->reads[i], kBlock) << round << " " << step;
      }
      ASSERT_EQ(n, reference.Read(expected.data(), count)) << round << " " << step;
      ASSERT_TRUE(got == expected) << "round " << round << " step " << step << ": the bytes differ";
      position += n;
    }
    stream.reset();
    EXPECT_EQ(file.Position(), position) << round;
  }
}

// A reader of whole blocks behind a few bytes read first (a form behind its resource header)
// gets each block straight from the system once the rest of the first one is read.
TEST(BlockStreamTest, WholeBlocksAfterAShortReadComeStraightFromTheSystem) {
  const std::string data = Counting(3 * kBlock + 10);
  TMemoryStream file(data);
  FakeFileStream stream(file);
  std::string got(10, '\0');
  ASSERT_EQ(stream.Read(got.data(), 10), 10);
  std::string block(static_cast<std::size_t>(kBlock), '\0');
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(stream.Read(block.data(), kBlock), kBlock) << n;
    got += block;
  }
  EXPECT_TRUE(got == data);
  EXPECT_EQ(stream.reads, (std::vector<std::int32_t>{kBlock, 10, kBlock, kBlock}));
}

TEST(BlockStreamTest, SettlingPutsTheFileWhereTheReadingStopped) {
  TMemoryStream file(Counting(2 * kBlock));
  {
    FakeFileStream stream(file);
    char buffer[4096];
    ASSERT_EQ(stream.Read(buffer, 4096), 4096);
    stream.SeekRelative(-4000);  // the reader gives back what it did not use
    EXPECT_EQ(stream.reads, std::vector<std::int32_t>{kBlock});
    EXPECT_EQ(file.Position(), kBlock);
  }
  // Others read the file on from the stream's position once the stream is done with it.
  EXPECT_EQ(file.Position(), 96);
}

TEST(BlockStreamTest, APipeKeepsItsPositionWhereItCannotSeek) {
  TMemoryStream file(Counting(10000));
  FakeFileStream stream(file);
  stream.pipe = true;
  char buffer[4096];
  // The system delivers 1000 bytes a read; the stream goes on until the request is met.
  ASSERT_EQ(stream.Read(buffer, 4096), 4096);
  EXPECT_EQ(stream.reads.size(), 5u);
  EXPECT_EQ(static_cast<unsigned char>(buffer[4095]), static_cast<unsigned char>(Counting(4096)[4095]));
  // A move within what was read ahead works even on a pipe; one beyond it leaves the position.
  stream.SeekRelative(-96);
  stream.SeekRelative(5000);
  ASSERT_EQ(stream.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), Counting(4004).substr(4000));
}

TEST(BlockStreamTest, WithoutFillingAReadAsksTheSystemAtMostOnce) {
  TMemoryStream file(Counting(10000));
  FakeFileStream stream(file, false);
  stream.pipe = true;
  char buffer[4096];
  EXPECT_EQ(stream.Read(buffer, 4096), 1000);
  EXPECT_EQ(stream.Read(buffer, 4096), 1000);
  EXPECT_EQ(stream.reads.size(), 2u);
}

// Held writes reach the system in whole blocks and a last one at Flush; writes that are not
// held go straight through.
TEST(BlockStreamTest, HeldWritesReachTheSystemInWholeBlocks) {
  TMemoryStream file;
  FakeFileStream stream(file);
  const std::string text = Counting(2 * kBlock + 808);
  stream.HoldWrites();
  for (std::size_t at = 0; at < text.size(); at += 4096) {
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(4096, text.size() - at));
    ASSERT_EQ(stream.Write(text.data() + at, count), count);
  }
  EXPECT_EQ(stream.writes, (std::vector<std::int32_t>{kBlock, kBlock}));
  EXPECT_TRUE(stream.Flush());
  EXPECT_EQ(stream.writes, (std::vector<std::int32_t>{kBlock, kBlock, 808}));
  EXPECT_EQ(file.Data(), text);

  // After the flush, writes go through as they come.
  EXPECT_EQ(stream.Write("ab", 2), 2);
  EXPECT_EQ(stream.writes.back(), 2);
}

// A held write of a block or more goes to the system as it is, after what was gathered before
// it, if anything was.
TEST(BlockStreamTest, HeldWritesOfWholeBlocksGoStraightToTheSystem) {
  TMemoryStream file;
  FakeFileStream stream(file);
  const std::string text = Counting(4 * kBlock + 100);
  stream.HoldWrites();
  ASSERT_EQ(stream.Write(text.data(), 2 * kBlock), 2 * kBlock);
  ASSERT_EQ(stream.Write(text.data() + 2 * kBlock, 100), 100);
  ASSERT_EQ(stream.Write(text.data() + 2 * kBlock + 100, 2 * kBlock), 2 * kBlock);
  EXPECT_TRUE(stream.Flush());
  EXPECT_EQ(stream.writes, (std::vector<std::int32_t>{2 * kBlock, 100, 2 * kBlock}));
  EXPECT_EQ(file.Data(), text);
}

TEST(BlockStreamTest, AHeldWriteThatFailsIsReportedByTheNextWriteAndByFlush) {
  const std::string block = Counting(4096);
  {
    // The second system write fails: the write that causes it takes nothing, so do later ones.
    TMemoryStream file;
    FakeFileStream stream(file);
    stream.failing_write = 2;
    stream.HoldWrites();
    int taken_whole = 0;
    while (stream.Write(block.data(), 4096) == 4096) ++taken_whole;
    EXPECT_EQ(taken_whole, 2 * kBlock / 4096);
    EXPECT_EQ(stream.Write(block.data(), 4096), 0);
    EXPECT_FALSE(stream.Flush());
  }
  {
    // Only the last, partial block fails: Flush says so.
    TMemoryStream file;
    FakeFileStream stream(file);
    stream.failing_write = 1;
    stream.HoldWrites();
    EXPECT_EQ(stream.Write(block.data(), 4096), 4096);
    EXPECT_FALSE(stream.Flush());
  }
}

TEST(BlockStreamTest, WritingAfterReadingWritesWhereTheReadingStopped) {
  TMemoryStream file(Counting(10000));
  FakeFileStream stream(file);
  char buffer[10];
  ASSERT_EQ(stream.Read(buffer, 10), 10);
  EXPECT_EQ(stream.Write("XY", 2), 2);
  EXPECT_EQ(file.Data().substr(8, 6), Counting(10).substr(8) + "XY" + Counting(14).substr(12));
  EXPECT_EQ(file.Position(), 12);
}

}  // namespace
}  // namespace lintark
