// Width lookups: printable ASCII (the short cut) and a mix of CJK, Latin-1, combining marks and emoji.

#include <benchmark/benchmark.h>

#include <vector>

#include "vozizu/unicode/width.h"

namespace {

std::vector<char32_t> printable_ascii() {
  std::vector<char32_t> text;
  for (int i = 0; i < 4096; ++i) text.push_back(static_cast<char32_t>(0x20 + (i * 7) % 0x5F));
  return text;
}

std::vector<char32_t> cjk_mix() {
  // Mostly ideographs and kana with some Latin, punctuation, combining marks and emoji between them.
  const char32_t pattern[] = {0x4E2D, 0x6587,  0x3042, 0x3044, U'a',   0x00E9, 0x0301, 0xFF01,
                              0xAC00, 0x1F600, 0x2500, 0x3002, 0x65E5, 0x672C, U' ',   0x8A9E};
  std::vector<char32_t> text;
  for (int i = 0; i < 4096; ++i) text.push_back(pattern[i % 16] + static_cast<char32_t>((i / 16) % 3));
  return text;
}

void run(benchmark::State& state, const std::vector<char32_t>& text) {
  for (auto _ : state) {
    int total = 0;
    for (char32_t c : text) total += vozizu::unicode::char_width(c);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_WidthPrintableAscii(benchmark::State& state) { run(state, printable_ascii()); }
void BM_WidthCjkMix(benchmark::State& state) { run(state, cjk_mix()); }

BENCHMARK(BM_WidthPrintableAscii);
BENCHMARK(BM_WidthCjkMix);

}  // namespace
