// The corpus of real form files (LINTARK_CORPUS_DIR, with binary/ and text/), read by path for
// the tests that run over every real form.
#ifndef LINTARK_TESTS_CORPUS_FORMS_H_
#define LINTARK_TESTS_CORPUS_FORMS_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lintark {

inline const std::filesystem::path kCorpusFolder(LINTARK_CORPUS_DIR);

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string ReadCorpusFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Every real form file, binary and text, in sorted order.
inline std::vector<std::filesystem::path> CorpusForms() {
  std::vector<std::filesystem::path> paths;
  for (const char* folder : {"binary", "text"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kCorpusFolder / folder)) {
      paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace lintark

#endif  // LINTARK_TESTS_CORPUS_FORMS_H_
