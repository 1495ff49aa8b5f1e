// Sequences of letters as the keys of the sequence diff and diff3 (one letter, one element),
// for their tests.
#ifndef LINTARK_TESTS_LETTER_KEYS_H_
#define LINTARK_TESTS_LETTER_KEYS_H_

#include <string>
#include <string_view>
#include <vector>

namespace lintark {

/// One key a letter, each a view into `letters`, which must outlive them.
inline std::vector<std::string_view> LetterKeys(const std::string& letters) {
  std::vector<std::string_view> keys;
  for (const char& letter : letters) keys.emplace_back(&letter, 1);
  return keys;
}

}  // namespace lintark

#endif  // LINTARK_TESTS_LETTER_KEYS_H_
