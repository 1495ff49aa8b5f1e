/*
 * Checks how much of a pipe or of standard input is read in when it is opened as a form. Each test
 * puts bytes into a FakePlatform, opens them by name, with "-" for standard input, and compares
 * what the stream then gives. The amount depends on the intended use and on a size limit.
 */
#include "driver/files.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exceptions.h"
#include "fake_platform.h"
#include "tiny_form.h"

namespace lintark {
namespace {

// All that the stream gives from its position on.
std::string Rest(TStream& stream) {
  std::string data;
  char block[4096];
  // Read may give less than a block, so only `got` bytes are appended; 0 marks the end.
  for (std::int32_t got; (got = stream.Read(block, sizeof block)) > 0;) data.append(block, got);
  return data;
}

struct PipeCase {
  const char* what;
  std::string data;
  std::size_t buffered;  // how much of the data is read in
};

TEST(FilesTest, APipeIsReadInOnlyWhenItsFirstBytesCanBeginAForm) {
  const std::string more(100000, 'x');
  // A first block of 4096 bytes decides. 4090 line feeds and `inheri` fill it exactly, and the cut
  // word may still become `inherited`, so the rest is read too. A block of nothing but blanks is
  // just as undecided.
  const PipeCase cases[] = {
      {"zeros", std::string(100000, '\0'), 4096},
      {"yes", std::string(50000, 'y') + "\n", 4096},
      {"a form file", TinyFormFile() + more, TinyFormFile().size() + more.size()},
      {"a bare form stream", TinyFormStream() + more, TinyFormStream().size() + more.size()},
      {"a text form", kTinyFormText + more, std::string(kTinyFormText).size() + more.size()},
      {"a text form after a byte order mark and many blanks",
       "\xEF\xBB\xBF" + std::string(5000, ' ') + "obj" + more, 5006 + more.size()},
      {"blanks, then a word at the block's end",
       std::string(4090, '\n') + "inheri" + more, 4096 + more.size()},
      {"a short input", "no", 2},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform platform;
    platform.pipes["pipe"] = c.data;
    EXPECT_EQ(Rest(*OpenInputOrRaise(platform, "pipe", InputUse::kFormOnly)),
              c.data.substr(0, c.buffered));
    EXPECT_EQ(Rest(*OpenInputOrRaise(platform, "pipe")), c.data) << "read for any content";
  }
}

TEST(FilesTest, APipeGivingMoreThanTheLimitFails) {
  FakePlatform platform;
  platform.pipes["pipe"] = TinyFormFile() + std::string(200000, 'x');
  try {
    OpenInputOrRaise(platform, "pipe", InputUse::kAnyContent, 100000);
    FAIL() << "no failure";
  } catch (const EReadError& failure) {
    EXPECT_EQ(failure.Message(),
              "Lintark: The input gives more than 100000 bytes, more than any form file holds");
  }
  // The limit is inclusive: the filler brings the input to exactly 100000 bytes, which still
  // opens.
  platform.standard_input = TinyFormFile() + std::string(100000 - TinyFormFile().size(), 'x');
  EXPECT_EQ(Rest(*OpenInputOrRaise(platform, "-", InputUse::kFormOnly, 100000)).size(), 100000u)
      << "the limit itself";
}

}  // namespace
}  // namespace lintark
