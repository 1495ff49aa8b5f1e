// The one rule for a conflict marker line, which the text reader, the kind of a file, the
// check and the merge's marker splitting share.
#include "formconv/conflict_marker.h"

#include <gtest/gtest.h>

#include <string>

namespace lintark {
namespace {

TEST(ConflictMarkerTest, ARunOfOneMarkerCharacterThenTheLineEndOrABlank) {
  const struct {
    std::string text;
    std::size_t size;
  } cases[] = {
      {"<<<<<<< ours", 7},
      {"=======", 7},
      {"=======\r\n", 7},
      {"|||||||\tbase", 7},
      {">>>>>>>>>>> theirs\n", 11},  // --marker-size 11
      {"<< a", 2},
      {std::string(1000, '='), 1000},
      {"<", 0},  // a collection's bracket on a line of its own
      {"> x", 0},
      {"<<<<<<<x", 0},
      {"<<<>>> a", 0},
      {" <<<<<<< a", 0},
      {"", 0},
      {"end>", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ConflictMarkerSize(c.text), c.size) << c.text;
}

}  // namespace
}  // namespace lintark
