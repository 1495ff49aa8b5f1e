// A fresh folder below the temporary folder for one test, removed with everything in it.
#ifndef LINTARK_TESTS_POSIX_TEST_FOLDER_H_
#define LINTARK_TESTS_POSIX_TEST_FOLDER_H_

#include <filesystem>
#include <fstream>
#include <string>

namespace lintark {

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lintark test XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TestFolder() { std::filesystem::remove_all(path_); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  /// The path of `name` in the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  /// Writes `content` into `name` and returns its path.
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

 private:
  std::filesystem::path path_;
};

/// The whole content of the file at `path`; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace lintark

#endif  // LINTARK_TESTS_POSIX_TEST_FOLDER_H_
