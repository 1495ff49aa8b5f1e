// A fresh folder of the test's own below the system's temporary folder, removed with all its
// files when the test ends. For the tests of the Windows platform, which work on real files.
#ifndef LINTARK_TESTS_WIN32_TEST_FOLDER_H_
#define LINTARK_TESTS_WIN32_TEST_FOLDER_H_

#include <string>
#include <string_view>

#include "platform/win32/windows_api.h"

namespace lintark {

class Win32TestFolder {
 public:
  Win32TestFolder() {
    char temporary[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temporary, temporary);
    static int serial = 0;
    path_ = std::string(temporary) + "lintark test " + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(++serial) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~Win32TestFolder() { RemoveTree(path_); }
  Win32TestFolder(const Win32TestFolder&) = delete;
  Win32TestFolder& operator=(const Win32TestFolder&) = delete;

  /// The folder, ending with a backslash.
  const std::string& Path() const { return path_; }
  /// The path of `name` inside the folder.
  std::string File(std::string_view name) const { return path_ + std::string(name); }

  /// Writes `bytes` into the file `name` inside the folder and returns its path.
  std::string WriteFile(std::string_view name, std::string_view bytes) const {
    const std::string path = File(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  }

  /// The whole content of a file; empty when it cannot be read.
  static std::string ReadFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char buffer[4096];
    DWORD delivered = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &delivered, nullptr) && delivered > 0) {
      content.append(buffer, delivered);
    }
    CloseHandle(file);
    return content;
  }

 private:
  static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(folder + name + "\\");
        } else {
          SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileA((folder + name).c_str());
        }
      } while (FindNextFileA(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }

  std::string path_;
};

}  // namespace lintark

#endif  // LINTARK_TESTS_WIN32_TEST_FOLDER_H_
