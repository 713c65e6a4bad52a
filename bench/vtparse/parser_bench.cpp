// Parser throughput on typical shell output, with a handler that does nothing. The output is fed in
// 64 KiB slices, as the terminal's reader hands it over.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vozizu/vtparse/parser.h"

namespace {

using vozizu::vtparse::Intermediates;
using vozizu::vtparse::OscParams;
using vozizu::vtparse::Params;
using vozizu::vtparse::Parser;

struct NoopHandler {
  void print(char32_t) {}
  void execute(std::uint8_t) {}
  void csi_dispatch(const Params&, Intermediates, bool, char) {}
  void esc_dispatch(Intermediates, bool, std::uint8_t) {}
  void osc_dispatch(OscParams, bool) {}
  void hook(const Params&, Intermediates, bool, char) {}
  void put(std::uint8_t) {}
  void unhook() {}
};

// The same, taking ASCII text a run at a time.
struct NoopRunHandler : NoopHandler {
  void print_ascii_run(std::string_view) {}
};

// A handler that touches every event, so that no per-character work can be optimised away.
struct CountingHandler {
  std::uint64_t sum = 0;
  void print(char32_t c) { sum += c; }
  void execute(std::uint8_t byte) { sum += byte; }
  void csi_dispatch(const Params& params, Intermediates, bool, char final) { sum += params.size() + final; }
  void esc_dispatch(Intermediates, bool, std::uint8_t final) { sum += final; }
  void osc_dispatch(OscParams params, bool) { sum += params.size(); }
  void hook(const Params&, Intermediates, bool, char) {}
  void put(std::uint8_t byte) { sum += byte; }
  void unhook() {}
};

constexpr std::size_t kCorpusSize = std::size_t{4} << 20;
constexpr std::size_t kSlice = 65536;

// Lines of words of varying length, like a compiler log or `ls -l`.
std::string plain_ascii() {
  static const char* words[] = {
      "build", "the",        "-Wall",     "src/term/grid.cpp:123:", "warning", "unused", "variable", "x", "0x7ffd",
      "ok",    "drwxr-xr-x", "2024-01-01"};
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; out.size() < kCorpusSize; ++i) {
    const std::string_view word = words[(i * 7 + i / 3) % 12];
    if (column + word.size() + 1 > 100) {
      out += "\r\n";
      column = 0;
    }
    out += word;
    out += ' ';
    column += word.size() + 1;
  }
  return out;
}

// Every word in its own colour, as `ls --color` or a syntax highlighter writes it.
std::string sgr_heavy() {
  std::string out;
  for (std::size_t i = 0; out.size() < kCorpusSize; ++i) {
    out += "\x1b[0;38;5;" + std::to_string(i % 256) + "m";
    out += (i % 3 == 0) ? "\x1b[1m" : "";
    out += (i % 5 == 0) ? "\x1b[38;2;" + std::to_string(i % 256) + ";" + std::to_string((i * 3) % 256) + ";40m" : "";
    out += "word";
    out += "\x1b[m ";
    if (i % 12 == 11) out += "\r\n";
  }
  return out;
}

// A full-screen program redrawing: cursor moves, erases and short runs of text.
std::string cursor_addressing() {
  std::string out;
  for (std::size_t i = 0; out.size() < kCorpusSize; ++i) {
    out += "\x1b[" + std::to_string(i % 50 + 1) + ";" + std::to_string((i * 13) % 200 + 1) + "H";
    out += (i % 4 == 0) ? "\x1b[K" : "";
    out += "status 42";
    out += (i % 16 == 0) ? "\x1b[?25l\x1b[2J\x1b[?25h" : "";
  }
  return out;
}

// Mostly ASCII with accented letters, box drawing and the odd emoji, as in a `tree` listing of
// European file names.
std::string mixed_utf8() {
  const std::string_view lines[] = {
      "\xe2\x94\x9c\xe2\x94\x80\xe2\x94\x80 r\xc3\xa9sum\xc3\xa9_fran\xc3\xa7"
      "ais.txt  4,2 kB\r\n",
      "\xe2\x94\x82   \xe2\x94\x94\xe2\x94\x80\xe2\x94\x80 Gr\xc3\xbc\xc3\x9f"
      "e aus M\xc3\xbc"
      "nchen.md\r\n",
      "\xe2\x94\x94\xe2\x94\x80\xe2\x94\x80 build log: 12 warnings, 0 errors \xe2\x9c\x93 done in 3.4 s\r\n",
      "    naive approach vs. na\xc3\xafve caf\xc3\xa9 \xf0\x9f\x98\x80 and plain ASCII text for the rest\r\n",
  };
  std::string out;
  for (std::size_t i = 0; out.size() < kCorpusSize; ++i) out += lines[i % 4];
  return out;
}

// Chinese and Japanese text (three bytes per character) with some ASCII and line ends.
std::string cjk() {
  const std::string_view line = "终端模拟器的文本解析速度测试，日本語のテキストも含む。 abc 123\r\n";
  std::string out;
  while (out.size() < kCorpusSize) out += line;
  return out;
}

template <typename H>
void run(benchmark::State& state, const std::string& corpus) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(corpus.data()), corpus.size());
  Parser parser;
  H handler;
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < bytes.size(); offset += kSlice) {
      const std::size_t length = bytes.size() - offset < kSlice ? bytes.size() - offset : kSlice;
      benchmark::DoNotOptimize(parser.advance(handler, bytes.subspan(offset, length)));
    }
    benchmark::DoNotOptimize(handler);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

template <typename H>
void BM_PlainAscii(benchmark::State& state) {
  run<H>(state, plain_ascii());
}
template <typename H>
void BM_MixedUtf8(benchmark::State& state) {
  run<H>(state, mixed_utf8());
}
template <typename H>
void BM_SgrHeavy(benchmark::State& state) {
  run<H>(state, sgr_heavy());
}
template <typename H>
void BM_CursorAddressing(benchmark::State& state) {
  run<H>(state, cursor_addressing());
}
template <typename H>
void BM_Cjk(benchmark::State& state) {
  run<H>(state, cjk());
}

BENCHMARK_TEMPLATE(BM_PlainAscii, NoopHandler);
BENCHMARK_TEMPLATE(BM_PlainAscii, NoopRunHandler);
BENCHMARK_TEMPLATE(BM_PlainAscii, CountingHandler);
BENCHMARK_TEMPLATE(BM_MixedUtf8, NoopHandler);
BENCHMARK_TEMPLATE(BM_MixedUtf8, CountingHandler);
BENCHMARK_TEMPLATE(BM_SgrHeavy, NoopHandler);
BENCHMARK_TEMPLATE(BM_SgrHeavy, CountingHandler);
BENCHMARK_TEMPLATE(BM_CursorAddressing, NoopHandler);
BENCHMARK_TEMPLATE(BM_CursorAddressing, CountingHandler);
BENCHMARK_TEMPLATE(BM_Cjk, NoopHandler);
BENCHMARK_TEMPLATE(BM_Cjk, CountingHandler);

}  // namespace
