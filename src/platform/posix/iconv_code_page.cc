#include "platform/posix/iconv_code_page.h"

#include <iconv.h>

#include <cerrno>

namespace lintark {
namespace {

// An open conversion from one code page into UTF-8; closed when destroyed.
class IconvConversion {
 public:
  explicit IconvConversion(const std::string& from)
      : descriptor_(::iconv_open("UTF-8", from.c_str())) {}
  ~IconvConversion() {
    if (IsOpen()) ::iconv_close(descriptor_);
  }
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;

  bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  /// The UTF-8 of exactly these bytes as one whole text; nullopt when they are no complete
  /// text of the code page, `incomplete` telling whether more bytes could make them one.
  std::optional<std::string> Convert(std::string_view text, bool& incomplete) {
    std::string bytes(text);
    ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char output[16];
    char* in = bytes.data();
    std::size_t in_left = bytes.size();
    char* out = output;
    std::size_t out_left = sizeof output;
    incomplete = false;
    if (::iconv(descriptor_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
      incomplete = errno == EINVAL;
      return std::nullopt;
    }
    // A code page that combines characters holds the last one back until the end.
    if (::iconv(descriptor_, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(output, out);
  }

 private:
  iconv_t descriptor_;
};

}  // namespace

std::string IconvName(std::uint32_t code_page) {
  if (code_page >= 28591 && code_page <= 28606) {
    return "ISO-8859-" + std::to_string(code_page - 28590);
  }
  if (code_page == 20866) return "KOI8-R";
  if (code_page == 21866) return "KOI8-U";
  if (code_page == 10000) return "MACINTOSH";
  return "CP" + std::to_string(code_page);
}

std::unique_ptr<CodePageTable> IconvCodePageTable(std::uint32_t code_page) {
  IconvConversion conversion(IconvName(code_page));
  if (!conversion.IsOpen()) return nullptr;
  return CodePageTable::Build([&](std::string_view bytes, bool& incomplete) {
    return conversion.Convert(bytes, incomplete);
  });
}

}  // namespace lintark
