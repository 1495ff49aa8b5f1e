#include "formconv/filer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "test_streams.h"

namespace lintark {
namespace {

// `count` bytes counting up from `first`, so that a byte out of order shows.
std::string Counting(std::size_t count, std::size_t first = 0) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>('a' + (first + i) % 26));
  return bytes;
}

// The stream receives whole blocks and one last, shorter one, whatever the pieces were: small
// appends, appends longer than the room, and text composed in the room beyond the block.
TEST(TWriterTest, OutputArrivesInWholeBlocksAndOneLastBlock) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> appends;  // negative: composed in the room, that many bytes
    std::vector<std::int32_t> writes;
  } cases[] = {
      {"nothing", {}, {}},
      {"less than a block", {808}, {808}},
      {"exactly a block", {4096}, {4096}},
      {"two blocks and 808 bytes in pieces of 100", std::vector<std::int32_t>(90, 100), {4096, 4096, 808}},
      {"one append longer than the room", {5000}, {4096, 904}},
      {"a long append after a short one", {10, 9000}, {4096, 4096, 818}},
      {"composed across the block's end", {-4000, -4000, -200}, {4096, 4096, 8}},
      {"a whole room composed at the block's end", {4095, -4096}, {4096, 4095}},
  };
  for (const Case& c : cases) {
    RecordingStream output;
    std::string expected;
    {
      TWriter writer(output, kFilerBufferSize);
      for (const std::int32_t append : c.appends) {
        const std::string bytes = Counting(static_cast<std::size_t>(append < 0 ? -append : append), expected.size());
        if (append >= 0) {
          writer.AppendBytes(bytes.data(), append);
        } else {
          char* room = writer.Room();
          std::memcpy(room, bytes.data(), bytes.size());
          writer.Commit(room + bytes.size());
        }
        expected += bytes;
      }
      writer.FlushOutput();
    }
    EXPECT_EQ(output.Writes(), c.writes) << c.name;
    EXPECT_EQ(output.Data(), expected) << c.name;
  }
}

TEST(TWriterTest, AStreamThatTakesLessThanOfferedFailsTheHandOver) {
  const std::string kWriteError(kStreamWriteError);
  {
    // A full block is handed over when more room is asked for.
    RecordingStream output(1, 100);
    TWriter writer(output, kFilerBufferSize);
    const std::string block = Counting(4096);
    writer.AppendBytes(block.data(), 4096);
    try {
      writer.Room();
      ADD_FAILURE() << "no failure";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), kWriteError);
    }
  }
  {
    // The last block, at the flush; a stream that takes nothing of it fails the same way.
    for (const std::int32_t taken : {0, 9}) {
      RecordingStream output(1, taken);
      TWriter writer(output, kFilerBufferSize);
      writer.AppendBytes("0123456789", 10);
      EXPECT_THROW(writer.FlushOutput(), EWriteError) << taken;
    }
  }
  {
    // Nothing queued: nothing is handed over, so nothing can fail.
    RecordingStream output(1, 0);
    TWriter writer(output, kFilerBufferSize);
    EXPECT_NO_THROW(writer.FlushOutput());
    EXPECT_TRUE(output.Writes().empty());
  }
}

}  // namespace
}  // namespace lintark
