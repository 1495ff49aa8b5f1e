// Converting the largest real forms from memory, against copying the same bytes through the
// same 4096-byte blocks. Throughput counts input bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formconv/form_file.h"
#include "formconv/text_writer.h"
#include "base/memory_stream.h"

namespace lintark {
namespace {

// Takes every byte and keeps none, so that only the converter's own work is measured.
class DiscardingStream : public TMemoryStream {
 public:
  std::int32_t Write(const void* source, std::int32_t count) override {
    // Keeps the compiler from dropping the work behind these bytes, since nothing else reads them.
    benchmark::DoNotOptimize(source);
    taken_ += count;
    // Reports a full write, because a smaller count would tell the caller that the stream had run
    // short.
    return count;
  }
  std::int64_t Taken() const { return taken_; }

 private:
  std::int64_t taken_ = 0;
};

struct Form {
  std::string name;
  std::string bytes;
};

const std::vector<Form>& LargestForms() {
  // Built on the first call and kept for the whole run. The benchmarks call this before their
  // timed loops, so reading the files is not measured.
  static const std::vector<Form> forms = [] {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(LINTARK_CORPUS_DIR) / "binary")) {
      paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
      return std::filesystem::file_size(a) > std::filesystem::file_size(b);
    });
    paths.resize(std::min<std::size_t>(paths.size(), 4));
    std::vector<Form> result;
    for (const auto& path : paths) {
      std::ifstream file(path, std::ios::binary);
      result.push_back({path.filename().string(),
                        std::string(std::istreambuf_iterator<char>(file), {})});
    }
    return result;
  }();
  return forms;
}

void BM_ConvertFormFile(benchmark::State& state) {
  const Form& form = LargestForms()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(form.name);
  std::int64_t text_bytes = 0;
  for (auto _ : state) {
    // A fresh stream for each pass, as the previous pass has read its own to the end.
    TMemoryStream input(form.bytes);
    DiscardingStream output;
    ConvertFormFile(input, output);
    // Assigned, not added up: each pass converts the same bytes, so the last total stands for one
    // conversion.
    text_bytes = output.Taken();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(form.bytes.size()));
  state.counters["text_bytes"] = static_cast<double>(text_bytes);
}

void BM_PlainCopy(benchmark::State& state) {
  const Form& form = LargestForms()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(form.name);
  char block[4096];
  for (auto _ : state) {
    TMemoryStream input(form.bytes);
    DiscardingStream output;
    // The last block may be short, so n bytes are written: 10000 bytes go out as 4096, 4096 and
    // 1808.
    for (std::int32_t n; (n = input.Read(block, sizeof block)) > 0;) output.Write(block, n);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(form.bytes.size()));
}

// One object holding a 16 MB binary value: the hex writing on its own. Throughput counts the
// value's bytes.
void BM_HexWriting(benchmark::State& state) {
  constexpr std::uint32_t kValueBytes = 16 << 20;
  // The literal is split after each length byte because a hex escape takes in any hex digits that
  // follow: "\x05Form1" would begin with the byte 0x5F. The pieces add up to 5 + 6 + 6 + 5 = 22
  // bytes.
  std::string stream("TPF0\x05" "TForm\x05" "Form1\x04" "Data\x0A", 22);
  // The value's length, low byte first: 16777216 is 0x01000000, stored as 00 00 00 01.
  for (int i = 0; i < 4; ++i) stream.push_back(static_cast<char>(kValueBytes >> (8 * i)));
  // Fixed, so that each run converts the same bytes, and nonzero, since the shifts and xors below
  // would keep a zero at zero.
  std::uint64_t bits = 88172645463325252u;
  for (std::uint32_t i = 0; i < kValueBytes; ++i) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    stream.push_back(static_cast<char>(bits));
  }
  // One zero ends the object's properties, the other its list of children.
  stream.append(2, '\0');
  for (auto _ : state) {
    TMemoryStream input(stream);
    DiscardingStream output;
    // The stream starts at the signature with no resource header before it, so it goes straight to
    // the binary conversion.
    ConvertBinaryForm(input, output);
  }
  state.SetBytesProcessed(state.iterations() * kValueBytes);
}
BENCHMARK(BM_HexWriting)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConvertFormFile)->DenseRange(0, 3);
BENCHMARK(BM_PlainCopy)->DenseRange(0, 3);

}  // namespace
}  // namespace lintark

BENCHMARK_MAIN();
