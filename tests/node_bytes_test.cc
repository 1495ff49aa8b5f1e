#include "formtree/node_bytes.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace lintark {
namespace {

TEST(NodeBytesTest, AViewKeepsItsWholeSize) {
  static_assert(sizeof(NodeBytes) <= 16);
  if constexpr (sizeof(std::size_t) > 4) {
    // A piece of a text form beyond 4 GiB (the hex lines of 2 GiB of binary data) keeps its
    // size; nothing here reads the bytes.
    const std::string byte(1, 'x');
    const std::size_t size = (std::size_t{1} << 32) + 5;
    const NodeBytes view = NodeBytes::ViewOf(std::string_view(byte.data(), size));
    EXPECT_EQ(view.size(), size);
    EXPECT_EQ(NodeBytes(view).size(), size);
  }
}

TEST(NodeBytesTest, BytesOfItsOwnAreCopiedAndAViewIsNot) {
  const std::string buffer = "abc";
  const NodeBytes view = NodeBytes::ViewOf(buffer);
  EXPECT_EQ(NodeBytes(view).data(), buffer.data());
  const NodeBytes own(std::string_view("abc"));
  const NodeBytes copy = own;
  EXPECT_NE(copy.data(), own.data());
  EXPECT_EQ(copy, own);
  NodeBytes moved = NodeBytes(std::string_view("de"));
  NodeBytes taker = std::move(moved);
  EXPECT_EQ(taker, "de");
  EXPECT_TRUE(moved.empty());  // NOLINT: moved from on purpose
}

}  // namespace
}  // namespace lintark
