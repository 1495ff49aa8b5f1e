// The corpus of real form files (LINTARK_CORPUS_DIR, with binary/ and text/), read by path for
// the tests that run over every real form.
#ifndef LINTARK_TESTS_CORPUS_FORMS_H_
#define LINTARK_TESTS_CORPUS_FORMS_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace lintark {

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string ReadCorpusFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The paths of the corpus's forms in the given folders ("binary", "text"), sorted; by default
/// every real form file, binary and text.
inline std::vector<std::filesystem::path> CorpusForms(
    std::initializer_list<const char*> folders = {"binary", "text"}) {
  std::vector<std::filesystem::path> paths;
  for (const char* folder : folders) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(LINTARK_CORPUS_DIR) / folder)) {
      paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

/// The paths of the corpus's forms in `folder` ("binary" or "text"), sorted.
inline std::vector<std::filesystem::path> CorpusForms(const char* folder) {
  return CorpusForms({folder});
}

}  // namespace lintark

#endif  // LINTARK_TESTS_CORPUS_FORMS_H_
