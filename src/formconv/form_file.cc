#include "formconv/form_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/byte_order.h"
#include "base/exceptions.h"
#include "base/memory_stream.h"
#include "formconv/binary_format.h"
#include "formconv/binary_reader.h"
#include "formconv/conflict_marker.h"
#include "formconv/text_reader.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

constexpr std::int32_t kHeaderBlockSize = 80;
constexpr unsigned char kTypeMarker = 0xFF;
constexpr std::uint16_t kRcDataType = 10;
constexpr std::int32_t kNameOffset = 3;
// Type marker, type number, the name's terminating 0, memory flags and data size.
constexpr std::int32_t kHeaderFixedBytes = 10;
// The longest name SkipResourceHeader measures: the block without the fields and its last byte.
constexpr std::size_t kLongestResourceName = kHeaderBlockSize - kNameOffset - 1;
// The memory flags of every real form file: moveable, pure, discardable.
constexpr std::uint16_t kFormMemoryFlags = 0x1030;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decides, one byte at a time, whether a file begins as a text form does.
class HeadingDetector {
 public:
  enum class Verdict { kUndecided, kText, kNotText };

  Verdict Take(unsigned char c) {
    static constexpr std::size_t kLongestHeadingWord = 9;  // "inherited"
    if (mark_bytes_ < kUtf8ByteOrderMark.size() && (mark_bytes_ > 0 || at_start_)) {
      at_start_ = false;
      if (c == static_cast<unsigned char>(kUtf8ByteOrderMark[mark_bytes_])) {
        ++mark_bytes_;
        return Verdict::kUndecided;
      }
      if (mark_bytes_ > 0) return Verdict::kNotText;
    }
    at_start_ = false;
    // A merge's conflict marker before the heading: a text form, which its reader refuses.
    if (word_.empty() && c == '<' && marker_bytes_ <= kLongestConflictMarker) {
      ++marker_bytes_;
      return Verdict::kUndecided;
    }
    if (marker_bytes_ > 0) {
      const std::string marker = std::string(marker_bytes_, '<') + static_cast<char>(c);
      return ConflictMarkerSize(marker) != 0 && IsBlank(c) ? Verdict::kText : Verdict::kNotText;
    }
    if (IsBlank(c)) {
      if (word_.empty()) return Verdict::kUndecided;
      return IsHeadingWord(word_) ? Verdict::kText : Verdict::kNotText;
    }
    const char lower = AsciiLower(static_cast<char>(c));
    if (lower < 'a' || lower > 'z' || word_.size() == kLongestHeadingWord) return Verdict::kNotText;
    word_.push_back(lower);
    return Verdict::kUndecided;
  }

 private:
  bool at_start_ = true;
  std::size_t mark_bytes_ = 0;
  std::size_t marker_bytes_ = 0;
  std::string word_;
};

// A binary form stream kept in pieces of one size, so that it takes no more memory than its
// own bytes and one piece, however it grows. A piece is not cleared before the stream is read
// into it: the system gives it memory only as far as it is filled (a small form no longer
// touched the whole first piece).
class PiecewiseBytes {
 public:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

  /// Appends all that `input` delivers.
  void ReadAll(TStream& input) {
    for (;;) {
      if (pieces_.empty() || last_size_ == kPieceSize) {
        pieces_.push_back(std::make_unique_for_overwrite<char[]>(kPieceSize));
        last_size_ = 0;
      }
      const std::int32_t delivered = input.Read(pieces_.back().get() + last_size_,
                                                static_cast<std::int32_t>(kPieceSize - last_size_));
      if (delivered <= 0) return;
      last_size_ += static_cast<std::size_t>(delivered);
      size_ += static_cast<std::size_t>(delivered);
    }
  }
  std::size_t Size() const { return size_; }
  std::size_t PieceCount() const { return pieces_.size(); }
  /// The bytes of piece `i`: all of a piece but the last, which holds the rest.
  std::string_view Piece(std::size_t i) const {
    return std::string_view(pieces_[i].get(), i + 1 == pieces_.size() ? last_size_ : kPieceSize);
  }

 private:
  std::vector<std::unique_ptr<char[]>> pieces_;
  std::size_t last_size_ = 0;
  std::size_t size_ = 0;
};

// The root object's class name, upper-cased, as the resource is named.
std::string ResourceName(std::string_view form_stream) {
  TMemoryStream stream(form_stream);
  TReader reader(stream, kFilerBufferSize);
  reader.CheckSignature();
  std::uint8_t flags = 0;
  std::int32_t child_position = 0;
  reader.ReadObjectPrefix(flags, child_position);
  std::string name = reader.ReadShortText();
  for (char& c : name) c = AsciiUpper(c);
  // A longer name would be measured short by the header reader; a 0 byte would end it early.
  name = name.substr(0, std::min(name.find('\0'), kLongestResourceName));
  return name;
}

}  // namespace

namespace {

// The resource header of a form stream of `size` bytes that begins with `start`, into `writer`.
void WriteResourceHeader(std::string_view form_start, std::size_t size, TWriter& writer) {
  const std::string name = ResourceName(form_start);
  const unsigned char start[] = {kTypeMarker, static_cast<unsigned char>(kRcDataType), 0};
  writer.AppendBytes(start, sizeof start);
  writer.AppendBytes(name.data(), static_cast<std::int32_t>(name.size()));
  char fields[7] = {0};
  EncodeFixed16(fields + 1, kFormMemoryFlags);
  EncodeFixed32(fields + 3, static_cast<std::uint32_t>(size));
  writer.AppendBytes(fields, sizeof fields);
}

// A text form as a binary form file: the form stream is read whole before anything is written,
// in pieces that hold no more than its bytes.
void ConvertTextFormToBinary(TStream& input, TStream& output) {
  PiecewiseBytes form_stream;
  {
    TextFormBinaryStream binary(input);
    form_stream.ReadAll(binary);
  }
  TWriter writer(output, kFilerBufferSize);
  WriteResourceHeader(form_stream.Piece(0), form_stream.Size(), writer);
  for (std::size_t i = 0; i < form_stream.PieceCount(); ++i) {
    const std::string_view piece = form_stream.Piece(i);
    writer.AppendBytes(piece.data(), static_cast<std::int32_t>(piece.size()));
  }
  writer.FlushOutput();
}

}  // namespace

void WriteBinaryFormFile(std::string_view form_stream, TStream& output) {
  TWriter writer(output, kFilerBufferSize);
  WriteResourceHeader(form_stream, form_stream.size(), writer);
  writer.AppendBytes(form_stream.data(), static_cast<std::int32_t>(form_stream.size()));
  writer.FlushOutput();
}

namespace {

// A binary form keeps its bytes: its text cannot hold every float's bits nor the storage kind
// of every string, so it is not rebuilt from it. It is read through once all the same, so that
// a file that is no form fails as it always did; a bare stream gets the usual header.
void CopyBinaryFormFile(TStream& input, TStream& output) {
  const std::string file = ReadToEnd(input);
  TMemoryStream check(file);
  TMemoryStream text;
  if (std::string_view(file).starts_with(kFormSignature)) {
    ConvertBinaryForm(check, text);
    WriteBinaryFormFile(file, output);
    return;
  }
  ConvertFormFile(check, text);
  TWriter writer(output, kFilerBufferSize);
  writer.AppendBytes(file.data(), static_cast<std::int32_t>(file.size()));
  writer.FlushOutput();
}

}  // namespace

bool IsTextForm(TStream& input) {
  HeadingDetector detector;
  HeadingDetector::Verdict verdict = HeadingDetector::Verdict::kUndecided;
  std::int64_t consumed = 0;
  unsigned char chunk[64];
  while (verdict == HeadingDetector::Verdict::kUndecided) {
    const std::int32_t delivered = input.Read(chunk, sizeof chunk);
    if (delivered <= 0) break;
    consumed += delivered;
    for (std::int32_t i = 0; i < delivered && verdict == HeadingDetector::Verdict::kUndecided; ++i) {
      verdict = detector.Take(chunk[i]);
    }
  }
  input.SeekRelative(-consumed);
  return verdict == HeadingDetector::Verdict::kText;
}

void SkipResourceHeader(TStream& input) {
  // One byte fewer than the block is read, so the last byte stays 0 and always ends the name.
  unsigned char block[kHeaderBlockSize] = {};
  const std::int32_t delivered = input.Read(block, kHeaderBlockSize - 1);
  if (block[0] != kTypeMarker || DecodeFixed16(block + 1) != kRcDataType) {
    Raise<EInvalidImage>(kInvalidStreamFormat);
  }
  const auto* name = reinterpret_cast<const char*>(block + kNameOffset);
  const auto name_length = static_cast<std::int32_t>(std::strlen(name));
  input.SeekRelative(name_length + kHeaderFixedBytes - delivered);
}

void ConvertFormFile(TStream& input, TStream& output, const CodePageTable* utf8) {
  if (IsTextForm(input)) {
    ConvertTextFormToTextForm(input, output, utf8);
    return;
  }
  SkipResourceHeader(input);
  ConvertBinaryForm(input, output, utf8);
}

void ConvertFormFileToBinary(TStream& input, TStream& output) {
  if (!IsTextForm(input)) {
    CopyBinaryFormFile(input, output);
    return;
  }
  ConvertTextFormToBinary(input, output);
}

}  // namespace lintark
