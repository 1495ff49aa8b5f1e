// Reads arbitrary bytes as two form files, split at the first line "----" (without one, the
// second is the first with its last byte dropped), and draws the first and the change from
// it to the second. A failure of the converter's own classes while reading is an answer.
// Every picture must be UTF-8 of characters XML allows, with its groups and clips closed, and the
// change of a form to itself its own picture. Anything else escaping, a crash or a leak is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "changes/change_list.h"
#include "picture/form_picture.h"
#include "two_forms.h"

namespace {

using lintark::Check;

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Strict UTF-8 of no control character but the line feed, and no U+FFFE or U+FFFF.
void CheckClean(std::string_view svg) {
  for (std::size_t i = 0; i < svg.size(); ++i) {
    const auto byte = static_cast<unsigned char>(svg[i]);
    Check(byte >= 0x20 || byte == '\n');
    if (byte < 0x80) continue;
    const std::size_t length = byte >= 0xF5 ? 0 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    Check(length > 0 && i + length <= svg.size());
    std::uint32_t code = byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(svg[i + k]);
      Check((next & 0xC0) == 0x80);
      code = (code << 6) | (next & 0x3F);
    }
    Check(code >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u));
    Check(code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && code != 0xFFFE && code != 0xFFFF);
    i += length - 1;
  }
  Check(Count(svg, "<g>") + Count(svg, "<g ") == Count(svg, "</g>"));
  Check(Count(svg, "<clipPath ") == Count(svg, "</clipPath>"));
  Check(svg.ends_with("</svg>\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lintark::TwoForms forms =
      lintark::SplitTwoForms(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<lintark::FormTree> old_form = lintark::ReadTreeOrNothing(forms.first);
  if (!old_form) return 0;
  const std::string picture = lintark::FormPicture(*old_form, nullptr);
  CheckClean(picture);
  Check(lintark::ChangePicture(&*old_form, &*old_form, {}, nullptr) == picture);
  CheckClean(lintark::ChangePicture(nullptr, &*old_form,
                                    lintark::ListChanges(nullptr, &*old_form), nullptr));
  const std::optional<lintark::FormTree> new_form = lintark::ReadTreeOrNothing(forms.second);
  if (!new_form) return 0;
  CheckClean(lintark::ChangePicture(&*old_form, &*new_form,
                                    lintark::ListChanges(*old_form, *new_form), nullptr));
  CheckClean(lintark::ChangePicture(&*new_form, nullptr,
                                    lintark::ListChanges(&*new_form, nullptr), nullptr));
  return 0;
}
