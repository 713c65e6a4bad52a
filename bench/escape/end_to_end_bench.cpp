// Throughput of the whole road from the peer's bytes to the screen model: the escape-sequence parser
// and the terminal (`EscapeProcessor` + `Term`), 80x24 with a 10000-line history, on four corpora of
// real-looking output: plain ASCII lines, SGR-coloured lines, cursor-addressing full-screen updates
// and CJK text. Each terminal is filled past its history limit and given one pass of the corpus before
// timing, so every line feed measured recycles the oldest history row, already holding a line of the
// corpus (the steady state of a long session).
//
// When libvterm is available (VOZIZU_BENCH_LIBVTERM), the same corpora also go through libvterm's
// screen layer with a 10000-line scrollback of its cells kept by its push-line callback, the way a
// terminal built on it keeps history: compare BM_Vozizu/<corpus> with BM_Libvterm/<corpus>.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/null_listener.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/term/term.h"

#ifdef VOZIZU_BENCH_LIBVTERM
#include <vterm.h>
#endif

namespace {

using namespace vozizu::terminal;

constexpr int kColumns = 80;
constexpr int kLines = 24;
constexpr std::size_t kHistory = 10000;
constexpr std::size_t kSlice = 65536;
constexpr std::size_t kCorpusBytes = 4 * 1024 * 1024;

// --- corpora ---------------------------------------------------------------------------------------

// A small deterministic generator, so every run measures the same bytes.
class Lcg {
 public:
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }

 private:
  std::uint64_t state_ = 0x5eed;
};

const char* const kWords[] = {
    "the",  "quick",  "brown",  "fox",      "jumps", "over",  "lazy",     "dog", "src",    "build",      "terminal",
    "grid", "0x7f3a", "error:", "warning:", "main",  "-Wall", "include/", "42",  "return", "std::vector"};

std::string ascii_lines() {
  Lcg rng;
  std::string text;
  while (text.size() < kCorpusBytes) {
    std::string line;
    const std::size_t width = 10 + rng.below(70);
    while (line.size() < width) {
      line += kWords[rng.below(std::size(kWords))];
      line += ' ';
    }
    line.resize(std::min<std::size_t>(line.size(), kColumns));
    text += line;
    text += "\r\n";
  }
  return text;
}

// Lines like a compiler's or a coloured listing's: most words carry an attribute change.
std::string sgr_lines() {
  Lcg rng;
  static const char* const kSgr[] = {
      "\x1b[1;31m", "\x1b[32m",   "\x1b[1m",    "\x1b[4;33m",    "\x1b[38;5;208m", "\x1b[38;2;90;160;255m",
      "\x1b[7m",    "\x1b[0;36m", "\x1b[3;35m", "\x1b[48;5;236m"};
  std::string text;
  while (text.size() < kCorpusBytes) {
    std::size_t visible = 0;
    const std::size_t width = 20 + rng.below(60);
    while (visible < width) {
      const std::string_view word = kWords[rng.below(std::size(kWords))];
      if (visible + word.size() + 1 > kColumns) break;
      text += kSgr[rng.below(std::size(kSgr))];
      text += word;
      text += "\x1b[m ";
      visible += word.size() + 1;
    }
    text += "\r\n";
  }
  return text;
}

// Full-screen frames like a process viewer's: every row addressed, coloured, written and erased to
// its end; a status line at the bottom; each frame ends with a line feed at the bottom row.
std::string full_screen_updates() {
  Lcg rng;
  std::string text;
  while (text.size() < kCorpusBytes) {
    text += "\x1b[H";
    for (int row = 1; row <= kLines; ++row) {
      text += "\x1b[" + std::to_string(row) + ";1H";
      if (row % 3 == 0) text += "\x1b[1;32m";
      text += std::to_string(1000 + rng.below(9000)) + " root      20   0 " + std::to_string(rng.below(999999)) + "  " +
              kWords[rng.below(std::size(kWords))] + "  " + std::to_string(rng.below(100)) + ".0";
      text += "\x1b[m\x1b[K";
    }
    text += "\x1b[" + std::to_string(kLines) + ";1H\x1b[7m status \x1b[m\n";
  }
  return text;
}

// Lines of CJK text (wide characters, three UTF-8 bytes each) with a little ASCII between them.
std::string cjk_lines() {
  Lcg rng;
  static const char* const kCjk[] = {"中文", "日本語", "한국어", "字符", "終端", "表示", "漢字", "测试"};
  std::string text;
  while (text.size() < kCorpusBytes) {
    int cells = 0;
    while (cells < 70) {
      const std::string_view word = kCjk[rng.below(std::size(kCjk))];
      text += word;
      cells += static_cast<int>(word.size() / 3) * 2;
      if (rng.below(4) == 0) {
        text += ", ";
        cells += 2;
      }
    }
    text += "\r\n";
  }
  return text;
}

std::string history_filler() {
  std::string text;
  for (std::size_t i = 0; i < kHistory + 2 * kLines; ++i) text += "filling the history\r\n";
  return text;
}

struct Corpora {
  std::string ascii = ascii_lines();
  std::string sgr = sgr_lines();
  std::string full_screen = full_screen_updates();
  std::string cjk = cjk_lines();
  std::string filler = history_filler();
};

const Corpora& corpora() {
  static const Corpora all;
  return all;
}

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// --- Vozizu ----------------------------------------------------------------------------------------

using vozizu::terminal::testing::NullListener;

void feed_vozizu(Term& term, EscapeProcessor& processor, std::span<const std::uint8_t> data) {
  for (std::size_t begin = 0; begin < data.size(); begin += kSlice) {
    processor.advance(term, data.subspan(begin, std::min(kSlice, data.size() - begin)));
  }
}

void run_vozizu(benchmark::State& state, const std::string& corpus) {
  TermOptions options;
  options.scrolling_history = kHistory;
  Term term(TermSize{kColumns, kLines}, options, std::make_shared<NullListener>());
  EscapeProcessor processor;
  feed_vozizu(term, processor, bytes(corpora().filler));
  // One untimed pass of the corpus: rows store only the cells written on them, so the first pass grows
  // every history row from the filler's short line to the corpus's lines; timing starts at the steady
  // state (otherwise that growth is spread over the few iterations Google Benchmark times).
  feed_vozizu(term, processor, bytes(corpus));
  for (auto _ : state) {
    feed_vozizu(term, processor, bytes(corpus));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}

void BM_Vozizu_Ascii(benchmark::State& state) { run_vozizu(state, corpora().ascii); }
void BM_Vozizu_Sgr(benchmark::State& state) { run_vozizu(state, corpora().sgr); }
void BM_Vozizu_FullScreen(benchmark::State& state) { run_vozizu(state, corpora().full_screen); }
void BM_Vozizu_Cjk(benchmark::State& state) { run_vozizu(state, corpora().cjk); }

BENCHMARK(BM_Vozizu_Ascii)->Name("BM_Vozizu/ascii")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vozizu_Sgr)->Name("BM_Vozizu/sgr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vozizu_FullScreen)->Name("BM_Vozizu/full_screen")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vozizu_Cjk)->Name("BM_Vozizu/cjk")->Unit(benchmark::kMillisecond);

// --- libvterm --------------------------------------------------------------------------------------

#ifdef VOZIZU_BENCH_LIBVTERM

// A libvterm screen with the scrollback a terminal built on it keeps: a ring of kHistory lines of
// cells, filled by the push-line callback.
class LibvtermTerminal {
 public:
  LibvtermTerminal() : vt_(vterm_new(kLines, kColumns)), history_(kHistory * kColumns) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(
        vt_, [](const char*, std::size_t, void*) {}, nullptr);
    VTermScreen* screen = vterm_obtain_screen(vt_);
    callbacks_.sb_pushline = &LibvtermTerminal::push_line;
    vterm_screen_set_callbacks(screen, &callbacks_, this);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  ~LibvtermTerminal() { vterm_free(vt_); }
  LibvtermTerminal(const LibvtermTerminal&) = delete;
  LibvtermTerminal& operator=(const LibvtermTerminal&) = delete;

  void feed(std::string_view data) {
    for (std::size_t begin = 0; begin < data.size(); begin += kSlice) {
      const std::string_view slice = data.substr(begin, kSlice);
      vterm_input_write(vt_, slice.data(), slice.size());
    }
  }

 private:
  static int push_line(int columns, const VTermScreenCell* cells, void* user) {
    auto& self = *static_cast<LibvtermTerminal*>(user);
    const std::size_t count = static_cast<std::size_t>(std::min(columns, kColumns));
    std::memcpy(&self.history_[self.next_ * kColumns], cells, count * sizeof(VTermScreenCell));
    self.next_ = (self.next_ + 1) % kHistory;
    return 1;
  }

  VTerm* vt_;
  VTermScreenCallbacks callbacks_{};
  std::vector<VTermScreenCell> history_;
  std::size_t next_ = 0;
};

void run_libvterm(benchmark::State& state, const std::string& corpus) {
  LibvtermTerminal terminal;
  terminal.feed(corpora().filler);
  terminal.feed(corpus);  // the same untimed pass as Vozizu's
  for (auto _ : state) {
    terminal.feed(corpus);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}

void BM_Libvterm_Ascii(benchmark::State& state) { run_libvterm(state, corpora().ascii); }
void BM_Libvterm_Sgr(benchmark::State& state) { run_libvterm(state, corpora().sgr); }
void BM_Libvterm_FullScreen(benchmark::State& state) { run_libvterm(state, corpora().full_screen); }
void BM_Libvterm_Cjk(benchmark::State& state) { run_libvterm(state, corpora().cjk); }

BENCHMARK(BM_Libvterm_Ascii)->Name("BM_Libvterm/ascii")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libvterm_Sgr)->Name("BM_Libvterm/sgr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libvterm_FullScreen)->Name("BM_Libvterm/full_screen")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libvterm_Cjk)->Name("BM_Libvterm/cjk")->Unit(benchmark::kMillisecond);

#endif

}  // namespace
