// Every real binary form file of the corpus through ConvertFormFile, read by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/exceptions.h"
#include "formconv/form_file.h"
#include "base/memory_stream.h"

namespace lintark {
namespace {

const std::filesystem::path kBinaryForms = std::filesystem::path(LINTARK_CORPUS_DIR) / "binary";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(CorpusTest, EveryBinaryFormConverts) {
  ASSERT_TRUE(std::filesystem::is_directory(kBinaryForms)) << kBinaryForms;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kBinaryForms)) {
    const std::string name = entry.path().filename().string();
    TMemoryStream input(ReadFile(entry.path()));
    TMemoryStream output;
    std::string failure;
    try {
      ConvertFormFile(input, output);
    } catch (const Exception& e) {
      failure = e.Message();
    }
    EXPECT_EQ(failure, "") << name;
    const std::string& text = output.Data();
    EXPECT_TRUE(text.size() >= 5 && text.compare(text.size() - 5, 5, "end\r\n") == 0) << name;
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace lintark
