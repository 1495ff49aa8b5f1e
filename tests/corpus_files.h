// The real form files of the corpus for the tests, read by path from LINTARK_CORPUS_DIR (which
// the including test program defines).
#ifndef LINTARK_TESTS_CORPUS_FILES_H_
#define LINTARK_TESTS_CORPUS_FILES_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lintark {

/// The whole file at `path`; empty when it cannot be read.
inline std::string ReadCorpusFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The paths of the corpus's forms in `folder` ("binary" or "text"), sorted.
inline std::vector<std::filesystem::path> CorpusForms(const char* folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(LINTARK_CORPUS_DIR) / folder)) {
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace lintark

#endif  // LINTARK_TESTS_CORPUS_FILES_H_
