// Converts arbitrary bytes under a double-byte lead-byte set, twice: once from memory into
// memory, and once from a stream that serves the reader's refills in small pieces into one
// that takes only a limited number of bytes. The first four input bytes are the settings:
//
//   byte 0   bits 0-2 the lead-byte set (see kLeadByteRanges), bit 3 a bare binary form stream
//            instead of a form file
//   byte 1   the piece size of the second conversion's refills, 1 to 256
//   byte 2-3 how many bytes the second conversion's output takes (little-endian), 0xFFFF for
//            no limit
//
// Invariants: only the converter's own failures escape; the second output is a prefix of the
// first; with room for the whole text the second conversion ends exactly as the first (same
// text, same failure), so no outcome depends on how the data arrives; a complete first
// conversion whose text does not fit the limit makes the second fail with EWriteError.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/exceptions.h"
#include "base/lead_bytes.h"
#include "base/memory_stream.h"
#include "formconv/form_file.h"
#include "formconv/binary_reader.h"
#include "formconv/text_writer.h"

namespace lintark {
namespace {

struct LeadByteRange {
  std::uint8_t first;
  std::uint8_t last;
};

// Code pages 932 (two ranges), 936/949/950, a set that holds every byte from 0x80 and one
// whose lead bytes include the quote and the line break, which no code page has but the
// writer must survive.
constexpr LeadByteRange kLeadByteRanges[8][2] = {
    {{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x81, 0xFE}, {0, 0}},    {{0x80, 0xFF}, {0, 0}},
    {{0x01, 0xFF}, {0, 0}},       {{0x81, 0x9F}, {0, 0}},    {{0xE0, 0xFC}, {0x27, 0x27}},
    {{0x0A, 0x0D}, {0x81, 0xFE}}, {{0xA1, 0xFE}, {0x8E, 0x8E}},
};

constexpr std::size_t kSettingsSize = 4;
constexpr std::uint32_t kNoLimit = 0xFFFF;

/// Serves the reader's refills, requests of its whole buffer, in pieces of at most `piece`
/// bytes, and every other read whole, as a file does. (The resource header and the text form
/// check each read with one request, which a file serves whole; a refill takes what it gets.)
class PiecewiseStream : public TMemoryStream {
 public:
  PiecewiseStream(std::string_view data, std::int32_t piece) : TMemoryStream(data), piece_(piece) {}
  std::int32_t Read(void* destination, std::int32_t count) override {
    return TMemoryStream::Read(destination, count == kFilerBufferSize ? std::min(count, piece_) : count);
  }

 private:
  std::int32_t piece_;
};

/// Takes the first `limit` bytes written to it and refuses the rest.
class LimitedStream : public TMemoryStream {
 public:
  explicit LimitedStream(std::uint32_t limit) : limit_(limit) {}
  std::int32_t Write(const void* source, std::int32_t count) override {
    if (limit_ == kNoLimit) return TMemoryStream::Write(source, count);
    const auto room = static_cast<std::int64_t>(limit_) - static_cast<std::int64_t>(Data().size());
    const auto taken = static_cast<std::int32_t>(std::min<std::int64_t>(count, room));
    return taken <= 0 ? 0 : TMemoryStream::Write(source, taken);
  }

 private:
  std::uint32_t limit_;
};

struct Outcome {
  std::string text;
  std::optional<std::string> failure;  // class and message; nullopt after a complete run
};

Outcome Convert(TStream& input, TMemoryStream& output, bool bare_stream) {
  Outcome outcome;
  try {
    if (bare_stream) {
      ConvertBinaryForm(input, output);
    } else {
      ConvertFormFile(input, output);
    }
  } catch (const Exception& failure) {
    outcome.failure = std::string(failure.ClassName()) + ": " + failure.Message();
  }
  outcome.text = output.Data();
  return outcome;
}

void Check(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "double_byte_convert_fuzzer: invariant violated: %s\n", invariant);
  std::abort();
}

}  // namespace
}  // namespace lintark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lintark;
  if (size < kSettingsSize) return 0;
  const auto& ranges = kLeadByteRanges[data[0] & 7];
  LeadByteSet lead_bytes;
  for (const LeadByteRange& range : ranges) lead_bytes.AddRange(range.first, range.last);
  SetProcessLeadByteSet(lead_bytes);
  const bool bare_stream = (data[0] & 8) != 0;
  const std::int32_t piece = data[1] + 1;
  const std::uint32_t limit = data[2] | static_cast<std::uint32_t>(data[3]) << 8;
  const std::string_view form(reinterpret_cast<const char*>(data + kSettingsSize),
                              size - kSettingsSize);

  TMemoryStream whole_input(form);
  TMemoryStream whole_output;
  const Outcome whole = Convert(whole_input, whole_output, bare_stream);

  PiecewiseStream piecewise_input(form, piece);
  LimitedStream limited_output(limit);
  const Outcome limited = Convert(piecewise_input, limited_output, bare_stream);

  Check(whole.text.starts_with(limited.text), "the limited text is a prefix of the whole text");
  if (limit == kNoLimit || whole.text.size() <= limit) {
    Check(limited.text == whole.text, "with room for it, the text does not depend on the pieces");
    Check(limited.failure == whole.failure,
          "with room for the text, the failure does not depend on the pieces");
  } else if (!whole.failure) {
    Check(limited.failure == "EWriteError: Stream-Write-Fehler",
          "a text beyond the limit fails with EWriteError");
  }
  SetProcessLeadByteSet(LeadByteSet());
  return 0;
}
