// FloatText on the values a form usually holds and on the extreme exponents, where the scaling
// needs all three tabled factors, against the C library's snprintf("%.15Lg") on the same
// values where long double is the 80-bit format; IntegerText for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "number/number_text.h"
#include "x87_reference.h"

namespace lintark {
namespace {

void RunFloatText(benchmark::State& state, const std::vector<Extended>& values) {
  char text[kFloatTextCapacity];
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatText(values[next], text));
    benchmark::ClobberMemory();
    next = next + 1 == values.size() ? 0 : next + 1;
  }
}

const std::vector<Extended>& TypicalValues() {
  static const std::vector<Extended> values = {
      {0xC000000000000000, 0xBFFF},  // -1.5
      {0xC800000000000000, 0x4002},  // 12.5
      {0xCCCCCCCCCCCCCCCD, 0x3FFB},  // 0.1
      {0xC90FDAA22168C235, 0x4000},  // pi
      {0xC0E6B645A1CAC083, 0x400C},  // 12345.678
      {0x9999999999999800, 0x3FFC},  // 0.15 from a double
      {0x8000000000000000, 0x3FFF},  // 1
      {0xE0910C1BBEF20000, 0x402D},  // 123456789012345
  };
  return values;
}

void BM_FloatTextTypical(benchmark::State& state) { RunFloatText(state, TypicalValues()); }
BENCHMARK(BM_FloatTextTypical);

#if LINTARK_HAVE_X87_LONG_DOUBLE
void BM_SnprintfTypical(benchmark::State& state) {
  std::vector<long double> values;
  for (const Extended& value : TypicalValues()) values.push_back(ToLongDouble(value));
  char text[64];
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15Lg", values[next]));
    benchmark::ClobberMemory();
    next = next + 1 == values.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_SnprintfTypical);
#endif

void BM_FloatTextExtremeExponents(benchmark::State& state) {
  const std::vector<Extended> values = {
      {0xFFFFFFFFFFFFFFFF, 0x7FFE},  // largest finite
      {0x8000000000000000, 0x0001},  // smallest normal
      {0xBF21E44003ACDD2D, 0x43E3},  // 1E300
      {0xAB70FE17C79AC6CA, 0x3C1A},  // 1E-300
      {0x8000000000000000, 0x3D56},  // the estimate is one too high
      {0xD1B71758E219652C, 0xFAF0},  // a large negative value
  };
  RunFloatText(state, values);
}
BENCHMARK(BM_FloatTextExtremeExponents);

void BM_FloatTextString(benchmark::State& state) {
  const Extended pi{0xC90FDAA22168C235, 0x4000};
  for (auto _ : state) benchmark::DoNotOptimize(FloatText(pi));
}
BENCHMARK(BM_FloatTextString);

void BM_IntegerText(benchmark::State& state) {
  char text[kIntegerTextCapacity];
  std::int32_t value = -2147483647;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IntegerText(value, text));
    value += 7919;
  }
}
BENCHMARK(BM_IntegerText);

}  // namespace
}  // namespace lintark
