// Every real form file of the corpus, read by path: each binary form converts, each text form is
// read, and both round trips through the binary writer keep the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/form_file.h"

namespace lintark {
namespace {

const std::filesystem::path kCorpus(LINTARK_CORPUS_DIR);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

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

// Whether two texts differ only in lines that hold a number (a float's notation).
bool DifferOnlyInNumbers(const std::string& a, const std::string& b) {
  std::istringstream first(a), second(b);
  std::string line_a, line_b;
  const auto number_line = [](const std::string& line) {
    const std::size_t equals = line.find(" = ");
    return equals != std::string::npos &&
           line.find_first_not_of("-0123456789.E", equals + 3) == std::string::npos;
  };
  while (true) {
    const bool more_a = static_cast<bool>(std::getline(first, line_a));
    const bool more_b = static_cast<bool>(std::getline(second, line_b));
    if (more_a != more_b) return false;
    if (!more_a) return true;
    if (line_a != line_b && !(number_line(line_a) && number_line(line_b))) return false;
  }
}

TEST(CorpusTest, EveryBinaryFormConvertsAndComesBackFromBinary) {
  int files = 0, same_stream = 0, same_file = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "binary")) {
    const std::string name = entry.path().filename().string();
    const std::string file = ReadFile(entry.path());
    const std::string text = TextOf(file);
    EXPECT_TRUE(text.size() >= 5 && text.compare(text.size() - 5, 5, "end\r\n") == 0) << name;
    const std::string binary = BinaryOf(text);
    EXPECT_EQ(TextOf(binary), text) << name;
    EXPECT_EQ(BinaryOf(file), binary) << name;
    same_stream += FormStream(binary) == FormStream(file);
    same_file += binary == file;
    ++files;
  }
  EXPECT_EQ(files, 139);
  std::cout << "binary forms: " << files << ", form stream identical: " << same_stream
            << ", whole file identical: " << same_file << "\n";
}

TEST(CorpusTest, EveryTextFormReadsAndKeepsItsText) {
  int files = 0, identical = 0, numbers_only = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "text")) {
    const std::string name = entry.path().filename().string();
    const std::string file = ReadFile(entry.path());
    const std::string text = TextOf(file);
    ASSERT_EQ(text.rfind("FAILED: ", 0), std::string::npos) << name << ": " << text;
    const std::string original = WithLfLineEnds(file);
    const std::string written = WithLfLineEnds(text);
    if (original == written) {
      ++identical;
    } else {
      EXPECT_TRUE(DifferOnlyInNumbers(original, written)) << name;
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
