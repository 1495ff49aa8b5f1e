// Every real form file of the corpus, read by path: each binary form converts, each text form is
// read, and both round trips through the binary writer keep the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/form_file.h"
#include "corpus_forms.h"
#include "form_pieces.h"
#include "formconv/binary_reader.h"

namespace lintark {
namespace {

// What `convert` writes for a form file, or the failure's message after "FAILED: ".
template <class Convert>
std::string Converted(const std::string& file, Convert convert) {
  TMemoryStream input(file);
  TMemoryStream output;
  try {
    convert(input, output);
  } catch (const Exception& e) {
    return "FAILED: " + e.Message();
  }
  return output.Data();
}

std::string TextOf(const std::string& file) {
  return Converted(file, [](TStream& input, TStream& output) { ConvertFormFile(input, output); });
}

std::string BinaryOf(const std::string& file) {
  return Converted(file, ConvertFormFileToBinary);
}

// The form stream of a binary form file: what follows the resource header.
std::string FormStream(const std::string& file) {
  const std::size_t signature = file.find("TPF0");
  return signature == std::string::npos ? std::string() : file.substr(signature);
}

// The resource header of a binary form file without the stream size it ends with.
std::string HeaderWithoutSize(const std::string& file) {
  const std::size_t signature = file.find("TPF0");
  return signature == std::string::npos || signature < 4 ? file : file.substr(0, signature - 4);
}

// Line ends as LF, and one at the end.
std::string WithLfLineEnds(const std::string& text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf.push_back(text[i]);
  }
  if (!lf.empty() && lf.back() != '\n') lf.push_back('\n');
  return lf;
}

// Whether two lines are one property whose number is written in two notations, such as a
// later designer's "20.000000000000000000" and "20": the same name, and the same value to the
// 15 significant digits that the text writer writes.
bool SameNumberInOtherNotation(const std::string& a, const std::string& b) {
  const std::size_t equals = a.find(" = ");
  if (equals == std::string::npos || a.compare(0, equals + 3, b, 0, equals + 3) != 0) return false;
  const auto number = [equals](const std::string& line, long double& value) {
    const std::string text = line.substr(equals + 3);
    if (text.empty() || text.find_first_not_of("-0123456789.E") != std::string::npos) return false;
    char* end = nullptr;
    value = std::strtold(text.c_str(), &end);
    return *end == '\0';
  };
  long double x = 0, y = 0;
  if (!number(a, x) || !number(b, y)) return false;
  return std::fabs(x - y) <= 1e-14L * std::max(std::fabs(x), std::fabs(y));
}

// Whether two texts differ only in the notation of numbers.
bool DifferOnlyInNumberNotation(const std::string& a, const std::string& b) {
  std::istringstream first(a), second(b);
  std::string line_a, line_b;
  while (true) {
    const bool more_a = static_cast<bool>(std::getline(first, line_a));
    const bool more_b = static_cast<bool>(std::getline(second, line_b));
    if (more_a != more_b) return false;
    if (!more_a) return true;
    if (line_a != line_b && !SameNumberInOtherNotation(line_a, line_b)) return false;
  }
}

std::int64_t LittleEndian(const std::string& data) {
  std::uint64_t value = 0;
  for (std::size_t i = data.size(); i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(data[i]);
  const unsigned unused = 64 - 8 * static_cast<unsigned>(data.size());
  return static_cast<std::int64_t>(value << unused) >> unused;  // sign-extended
}

// Whether an 80-bit float holds exactly the integer `value`.
bool FloatHoldsInteger(const std::string& float80, std::int64_t value) {
  const auto significand = static_cast<std::uint64_t>(LittleEndian(float80.substr(0, 8)));
  const auto sign_exponent = static_cast<std::uint16_t>(LittleEndian(float80.substr(8, 2)));
  const int shift = (sign_exponent & 0x7FFF) - 16383 - 63;
  std::uint64_t magnitude = 0;
  if (significand == 0 || shift <= -64) {
    if (significand != 0) return false;
  } else if (shift < 0) {
    if ((significand & ((std::uint64_t{1} << -shift) - 1)) != 0) return false;
    magnitude = significand >> -shift;
  } else {
    return false;
  }
  const bool negative = (sign_exponent & 0x8000) != 0;
  return value == (negative ? -static_cast<std::int64_t>(magnitude)
                            : static_cast<std::int64_t>(magnitude));
}

// Why the designer's piece and the piece read back from the text differ, where the text form
// does not hold what tells them apart; empty when nothing explains the difference.
std::string DifferenceTheTextCannotHold(const Piece& designer, const Piece& read_back) {
  const bool integer = read_back.kind == tagInt8 || read_back.kind == tagInt16 ||
                       read_back.kind == tagInt32 || read_back.kind == tagInt64;
  // Where the values are not equal, the text writer's round trip, checked by the caller,
  // shows that both give the same text.
  if (designer.kind == tagFloat80 && integer) {
    return FloatHoldsInteger(designer.data, LittleEndian(read_back.data))
               ? "a float of integral value is written as an integer"
               : "a float whose written digits round to an integer";
  }
  if (designer.kind == tagFloat80 && read_back.kind == tagFloat80) {
    return "a float has more bits than the written digits hold";
  }
  if (designer.kind == tagWString && designer.data.empty() && read_back == Piece{tagShortString, {}}) {
    return "an empty string stored as a wide string";
  }
  if (designer.kind == tagLongString && read_back == Piece{tagShortString, designer.data}) {
    return "a string of up to 255 bytes stored as a long string";
  }
  return {};
}

TEST(CorpusTest, EveryBinaryFormConvertsAndComesBackFromBinary) {
  int files = 0, same_stream = 0, same_file = 0;
  std::map<std::string, int> explained;  // files with a difference of each kind
  for (const auto& path : CorpusForms("binary")) {
    const std::string name = path.filename().string();
    const std::string file = ReadCorpusFile(path);
    const std::string text = TextOf(file);
    EXPECT_TRUE(text.size() >= 5 && text.compare(text.size() - 5, 5, "end\r\n") == 0) << name;
    const std::string binary = BinaryOf(text);
    EXPECT_EQ(TextOf(binary), text) << name;
    // Written as a binary form file, a binary form keeps every byte.
    EXPECT_EQ(BinaryOf(file), file) << name;
    EXPECT_EQ(HeaderWithoutSize(binary), HeaderWithoutSize(file)) << name;
    ++files;
    same_file += binary == file;
    if (FormStream(binary) == FormStream(file)) {
      ++same_stream;
      continue;
    }
    // Every other difference from the designer's stream is one the text form cannot tell.
    const std::vector<Piece> designer = FormPieces(FormStream(file));
    const std::vector<Piece> read_back = FormPieces(FormStream(binary));
    ASSERT_EQ(designer.size(), read_back.size()) << name;
    std::set<std::string> reasons;
    for (std::size_t i = 0; i < designer.size(); ++i) {
      if (designer[i] == read_back[i]) continue;
      const std::string reason = DifferenceTheTextCannotHold(designer[i], read_back[i]);
      EXPECT_FALSE(reason.empty()) << name << ": piece " << i << " of kind "
                                   << int{designer[i].kind} << " read back as kind "
                                   << int{read_back[i].kind};
      reasons.insert(reason);
    }
    for (const std::string& reason : reasons) ++explained[reason];
  }
  EXPECT_EQ(files, 139);
  std::cout << "binary forms: " << files << ", form stream identical: " << same_stream
            << ", whole file identical: " << same_file << "\n";
  for (const auto& [reason, count] : explained) {
    std::cout << "  " << count << " files: " << reason << "\n";
  }
}

TEST(CorpusTest, EveryTextFormReadsAndKeepsItsText) {
  int files = 0, identical = 0, numbers_only = 0;
  for (const auto& path : CorpusForms("text")) {
    const std::string name = path.filename().string();
    const std::string file = ReadCorpusFile(path);
    const std::string text = TextOf(file);
    ASSERT_EQ(text.rfind("FAILED: ", 0), std::string::npos) << name << ": " << text;
    const std::string original = WithLfLineEnds(file);
    const std::string written = WithLfLineEnds(text);
    if (original == written) {
      ++identical;
    } else {
      EXPECT_TRUE(DifferOnlyInNumberNotation(original, written)) << name;
      ++numbers_only;
    }
    // Written once, the text is the fixed point of the conversion.
    EXPECT_EQ(TextOf(text), text) << name;
    EXPECT_EQ(TextOf(BinaryOf(file)), text) << name;
    ++files;
  }
  EXPECT_EQ(files, 251);
  std::cout << "text forms: " << files << ", identical but for line ends: " << identical
            << ", differing in float notation only: " << numbers_only << "\n";
}

}  // namespace
}  // namespace lintark
