// UTF-8 encoding of Unicode text: what a wide string value is stored as when that is shorter,
// and what the registry's UTF-16 text becomes on a system whose texts are UTF-8.
#ifndef LINTARK_BASE_UTF8_H_
#define LINTARK_BASE_UTF8_H_

#include <optional>
#include <string>
#include <string_view>

namespace lintark {

/// The UTF-8 bytes of the UTF-16 code units; nullopt when a surrogate is unpaired.
std::optional<std::string> Utf8FromUtf16(std::u16string_view units);

}  // namespace lintark

#endif  // LINTARK_BASE_UTF8_H_
