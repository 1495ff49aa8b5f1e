#include "base/line_break.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintark {

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  const char* const bytes = text.data();
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    if (breaks != 0) return at + static_cast<std::size_t>(std::countr_zero(breaks));
  }
#endif
  while (at < text.size() && bytes[at] != '\r' && bytes[at] != '\n') ++at;
  return at < text.size() ? at : text.size();
}

}  // namespace lintark
