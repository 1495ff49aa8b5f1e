// The characters of a Windows code page as UTF-8, from glibc's iconv.
#ifndef LINTARK_PLATFORM_POSIX_ICONV_CODE_PAGE_H_
#define LINTARK_PLATFORM_POSIX_ICONV_CODE_PAGE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/code_page_table.h"

namespace lintark {

/// The iconv name of a Windows code page number: "CP1252", "ISO-8859-2" for 28592, "KOI8-R"
/// for 20866 and the like.
std::string IconvName(std::uint32_t code_page);

/// The table of the code page's one- and two-byte characters; null when iconv does not know
/// the code page or it does not keep ASCII as it is.
std::unique_ptr<CodePageTable> IconvCodePageTable(std::uint32_t code_page);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_ICONV_CODE_PAGE_H_
