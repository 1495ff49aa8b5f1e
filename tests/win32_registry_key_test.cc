/*
 * Checks reading from the registry against a key that the test writes itself through the Windows
 * functions. A reader asks for the type and size of a value first and then for its data with that
 * size, and gets nullopt where a value is missing or the size is too small. Both kinds of access
 * have to give the same answers. Creating the key below HKEY_LOCAL_MACHINE needs the rights to
 * write there.
 */
#include "platform/win32/win32_registry_key.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows_api.h"

namespace lintark {
namespace {

// A key below HKEY_LOCAL_MACHINE of this test process alone, deleted at the end.
class TestKey {
 public:
  // The process id in the path keeps test runs at the same time apart; missing keys on the way are
  // created too.
  TestKey() : path_("Software\\Lintark Test\\" + std::to_string(GetCurrentProcessId())) {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &key_, nullptr);
  }
  ~TestKey() {
    // The handle is closed before the key is deleted by its path.
    RegCloseKey(key_);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path_.c_str());
  }
  const std::string& Path() const { return path_; }
  // Stores exactly the bytes given, so the closing zero of a string is there only if data contains
  // it.
  void Set(const char* name, DWORD type, std::string_view data) {
    RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
  }

 private:
  std::string path_;
  HKEY key_ = nullptr;
};

TEST(Win32RegistryKeyTest, RegistryValuesAreReadWithTheirTypeAndSize) {
  TestKey key;
  // The path has 16 characters and the closing zero makes 17. The size is given because a view
  // made from the literal alone would stop before that zero.
  key.Set("Plain", REG_SZ, std::string_view("C:\\Apps\\Revision\0", 17));
  key.Set("Expand", REG_EXPAND_SZ, std::string_view("%ProgramFiles%\\Revision\0", 24));
  // These are the four bytes of the number 42, lowest byte first, as the registry keeps a
  // REG_DWORD.
  key.Set("Number", REG_DWORD, std::string_view("\x2a\0\0\0", 4));
  key.Set("Empty", REG_SZ, "");

  const struct {
    const char* name;
    std::uint32_t type;
    std::string data;
  } cases[] = {
      {"Plain", kRegSz, std::string("C:\\Apps\\Revision\0", 17)},
      {"Expand", kRegExpandSz, std::string("%ProgramFiles%\\Revision\0", 24)},
      {"Number", kRegDword, std::string("\x2a\0\0\0", 4)},
  };
  for (KeyAccess access : {KeyAccess::kAll, KeyAccess::kRead}) {
    auto open = Win32RegistryKey::OpenLocalMachine(key.Path(), access);
    ASSERT_NE(open, nullptr) << (access == KeyAccess::kAll ? "all access" : "read access");
    for (const auto& c : cases) {
      const auto info = open->QueryValueInfo(c.name);
      ASSERT_TRUE(info.has_value()) << c.name;
      EXPECT_EQ(info->type, c.type) << c.name;
      EXPECT_EQ(info->size, c.data.size()) << c.name;
      // The data comes back raw: the closing zero is still there and %ProgramFiles% is not
      // expanded.
      EXPECT_EQ(open->QueryValueData(c.name, info->size), c.data) << c.name;
      EXPECT_EQ(open->QueryValueData(c.name, info->size - 1), std::nullopt)
          << c.name << ": a buffer too small is a failed query";
    }
    const auto empty = open->QueryValueInfo("Empty");
    ASSERT_TRUE(empty.has_value());
    // A value without data exists and has size 0, which differs from the nullopt of a missing
    // value.
    EXPECT_EQ(empty->size, 0u);
    EXPECT_EQ(open->QueryValueInfo("Missing"), std::nullopt);
    EXPECT_EQ(open->QueryValueData("Missing", 8), std::nullopt);
  }
}

TEST(Win32RegistryKeyTest, AMissingKeyDoesNotOpen) {
  EXPECT_EQ(Win32RegistryKey::OpenLocalMachine("Software\\Lintark Test\\no such key",
                                              KeyAccess::kRead),
            nullptr);
}

}  // namespace
}  // namespace lintark
