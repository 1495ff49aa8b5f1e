// The line ends of a text: CR LF, LF and a CR alone each end a line, as the text reader takes
// them. Finding them sixteen bytes at a time matters where whole files are walked line by line
// (the conflict markers of each file --check reads, a merge's lines).
#ifndef LINTARK_BASE_LINE_BREAK_H_
#define LINTARK_BASE_LINE_BREAK_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintark {

/// The position of the first CR or LF in `text` from `from` on; text.size() when there is none.
/// Inline, since the text reader calls it once a line.
inline std::size_t FindLineBreak(std::string_view text, std::size_t from = 0) {
  const char* const bytes = text.data();
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  auto breaks_in = [&](std::size_t start) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
  };
  // Thirty-two bytes a step: most lines end within the first, so the loop's exit is foreseen.
  for (; at + 32 <= text.size(); at += 32) {
    const std::uint32_t breaks = breaks_in(at) | breaks_in(at + 16) << 16;
    if (breaks != 0) return at + static_cast<std::size_t>(std::countr_zero(breaks));
  }
  for (; at + 16 <= text.size(); at += 16) {
    const std::uint32_t breaks = breaks_in(at);
    if (breaks != 0) return at + static_cast<std::size_t>(std::countr_zero(breaks));
  }
#endif
  while (at < text.size() && bytes[at] != '\r' && bytes[at] != '\n') ++at;
  return at < text.size() ? at : text.size();
}

/// The position after the line end at `at` (CR LF, LF or a CR alone); `at` when none is there.
constexpr std::size_t AfterLineBreak(std::string_view text, std::size_t at) {
  if (at >= text.size()) return at;
  if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
  return text[at] == '\n' ? at + 1 : at;
}

/// Cuts the lines of a text one by one, each with its line end; the last may have none.
class LineCutter {
 public:
  explicit LineCutter(std::string_view text) : text_(text) {}

  /// The next line with its line end, or false at the end of the text.
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = AfterLineBreak(text_, FindLineBreak(text_, at_));
    line = text_.substr(at_, end - at_);
    at_ = end;
    ++number_;
    return true;
  }

  /// The number of the line Next gave last, counted from 1.
  std::int32_t Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::int32_t number_ = 0;
};

}  // namespace lintark

#endif  // LINTARK_BASE_LINE_BREAK_H_
