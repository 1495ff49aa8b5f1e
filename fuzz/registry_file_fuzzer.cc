// Feeds arbitrary bytes to the registry file parser as the content of a registry export, then
// looks up the tool's key and a key named by the input's first line. Bad syntax must end in
// the parser's own failure, whose message names the file and a line; anything else escaping, a
// crash, a leak or a huge allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/exceptions.h"
#include "platform/posix/registry_file.h"

namespace {

constexpr char kFileName[] = "fuzz.reg";
constexpr std::string_view kMessageStart = "Lintark: registry file fuzz.reg line ";

void LookUpKeys(const lintark::RegistryFile& registry, std::string_view content) {
  (void)registry.Key("HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Veldrake");
  const std::string_view first_line = content.substr(0, content.find('\n'));
  if (const auto values = registry.Key(first_line)) {
    for (const auto& [name, value] : *values) (void)registry.Key(name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  try {
    LookUpKeys(lintark::RegistryFile::Parse(content, kFileName), content);
  } catch (const lintark::Exception& failure) {
    if (!failure.Message().starts_with(kMessageStart)) {
      std::fprintf(stderr, "registry_file_fuzzer: a failure without file and line: %s\n",
                   failure.Message().c_str());
      std::abort();
    }
  }
  return 0;
}
