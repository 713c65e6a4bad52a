// Throughput of the PTY side without a terminal: how fast raw bytes reach the PTY thread.
//   BM_PipeThread: a console stream that hands out bytes at once, through the reader thread and the
//                  1 MiB in-process pipe, read the way the event loop reads (poll, then read until empty).
//   BM_PosixPty:   `cat` of a file through the Linux stand-in (pty master, reader thread).
//   BM_PtyLoopIntoTerm: the whole path: `cat` of a file through the Linux stand-in and the PTY event
//                  loop, parsed into an 80x24 terminal with a 10000-line history, until the bell at
//                  the file's end has been parsed.
//   BM_UiLockWaitDuringFlood: the UI thread's wait for the terminal during floods of output (below).
//   BM_LongestPass: the longest hold of the terminal by one read pass on costly output (below).
//   BM_ReplyFlood: memory while a child floods the terminal with queries and never reads (below).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "support/resident_memory.h"
#include "vozizu/iopoll/poller.h"
#include "vozizu/terminal/sync/fair_lock.h"
#include "vozizu/terminal/term/reply_budget.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/tty/blocking.h"
#include "vozizu/tty/event_loop.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::tty {
namespace {

constexpr iopoll::Event kPipeEvent{2, {true, false}};

// Hands out `total` bytes in reads of at most 64 KiB, then ends.
class ConstantSource final : public iopoll::BlockingSource {
 public:
  explicit ConstantSource(std::size_t total) : left_(total) {}
  iopoll::IoResult read(std::span<std::byte> out) override {
    const std::size_t n = std::min({out.size(), left_, std::size_t{65536}});
    std::memset(out.data(), 'x', n);
    left_ -= n;
    return iopoll::IoResult::moved(n);
  }

 private:
  std::size_t left_;
};

// Reads everything until the output has ended; returns the byte count.
std::size_t read_to_end(PipedReader& reader, iopoll::Poller& poller, std::vector<std::byte>& buffer,
                        const std::function<bool()>& ended) {
  std::size_t total = 0;
  std::vector<iopoll::Event> events;
  while (!ended()) {
    poller.wait(events, std::chrono::milliseconds(100));
    for (std::size_t got = reader.read(buffer); got > 0; got = reader.read(buffer)) {
      total += got;
    }
  }
  return total;
}

void BM_PipeThread(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  std::vector<std::byte> buffer(1 << 20);
  for (auto _ : state) {
    auto poller = std::make_shared<iopoll::Poller>();
    PipedReader reader = spawn_console_reader(std::make_unique<ConstantSource>(bytes), kConsolePipeCapacity);
    reader.register_with(poller, kPipeEvent, iopoll::PollMode::Level);
    const std::size_t got = read_to_end(reader, *poller, buffer, [&] { return reader.at_end(); });
    if (got != bytes) {
      state.SkipWithError("bytes lost");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PipeThread)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PosixPty(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const std::string path = "/tmp/vozizu-pty-bench-" + std::to_string(bytes);
  {
    std::ofstream file(path, std::ios::binary);
    const std::string line = "the quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\n";
    for (std::size_t written = 0; written < bytes; written += line.size()) {
      file << line;
    }
  }
  std::vector<std::byte> buffer(1 << 20);
  std::size_t total = 0;
  for (auto _ : state) {
    PtyOptions options;
    options.shell = Program{"cat", {path}};
    auto created = PseudoConsole::create(options, {24, 80});
    if (!created.ok()) {
      state.SkipWithError(created.error().message.c_str());
      break;
    }
    auto pty = std::move(created).value();
    auto poller = std::make_shared<iopoll::Poller>();
    pty->reader().register_with(poller, kPipeEvent, iopoll::PollMode::Level);
    total += read_to_end(pty->reader(), *poller, buffer, [&] { return pty->reader().at_end(); });
    pty->reader().deregister();
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(total));  // with CR added to every line
}
BENCHMARK(BM_PosixPty)->Arg(32 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Tells the benchmark when the terminal has parsed the bell at the end of the output, or when the
// loop has ended without it.
class BellListener final : public terminal::EventListener {
 public:
  void send_event(terminal::TermEvent event) override {
    const bool bell = std::holds_alternative<events::Bell>(event);
    if (bell || std::holds_alternative<events::Exit>(event)) {
      std::lock_guard lock(mutex_);
      (bell ? rung_ : exited_) = true;
      changed_.notify_all();
    }
  }
  // False when the loop ended before the bell.
  bool wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return rung_ || exited_; });
    return rung_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool rung_ = false;
  bool exited_ = false;
};

// The child (`cat`) ends as soon as its output is in the pty: parse all of it before the exit.
PtyLoopOptions draining() {
  PtyLoopOptions options;
  options.drain_on_exit = true;
  return options;
}

void BM_PtyLoopIntoTerm(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const std::string path = "/tmp/vozizu-pty-loop-bench-" + std::to_string(bytes);
  std::size_t file_bytes = 0;
  std::size_t lines = 0;
  {
    // Shell-like output: plain lines of varied length, some coloured, all shorter than the screen.
    std::ofstream file(path, std::ios::binary);
    const std::string words = "drwxr-xr-x  2 user group  4096 Dec 12 19:12 some-directory-name.d and more text";
    while (file_bytes < bytes) {
      std::string line = lines % 7 == 0 ? "\x1b[1;34m" + words.substr(0, 20 + lines % 40) + "\x1b[0m\n"
                                        : words.substr(0, 10 + lines % 60) + "\n";
      file << line;
      file_bytes += line.size();
      ++lines;
    }
    file << '\a';
  }
  for (auto _ : state) {
    auto listener = std::make_shared<BellListener>();
    terminal::TermOptions options;
    options.scrolling_history = 10000;
    auto terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{80, 24}, options, listener);
    PtyOptions pty_options;
    pty_options.shell = Program{"cat", {path}};
    auto created = PseudoConsole::create(pty_options, {24, 80});
    if (!created.ok()) {
      state.SkipWithError(created.error().message.c_str());
      break;
    }
    auto loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(created).value(), draining());
    PtyNotifier notifier = loop->notifier();
    PtyEventLoop::spawn(std::move(loop));
    if (!listener->wait()) {
      state.SkipWithError("the output was not parsed to its end");
    }

    state.PauseTiming();
    notifier.shutdown();
    while (terminal.use_count() > 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  // The terminal parses each line feed as CR LF.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (file_bytes + lines + 1)));
}
BENCHMARK(BM_PtyLoopIntoTerm)->Arg(100'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// How long a UI thread that takes the terminal once per 16 ms frame waits for it while the PTY thread
// parses a flood of output: `cat` of a file through the Linux stand-in and the PTY event loop, until
// the bell at its end. Counters: the waits' 99th percentile and maximum in milliseconds (the maximum
// is about the longest hold of the terminal by one read pass), and the number of frames.
//   Arg 0: 100 MB of shell-like lines (bulk output), 80x24.
//   Arg 1: "a CSI 65535 b" repeated (each sequence prints 65,535 characters), 80x24.
//   Arg 2: the same in insert mode, 200x50.
//   Arg 3: "CSI 2 J" repeated, 300x100.
void BM_UiLockWaitDuringFlood(benchmark::State& state) {
  const auto kind = state.range(0);
  const std::string path = "/tmp/vozizu-flood-bench-" + std::to_string(kind);
  terminal::TermSize size{80, 24};
  {
    std::ofstream file(path, std::ios::binary);
    if (kind == 0) {
      const std::string words = "drwxr-xr-x  2 user group  4096 Dec 12 19:12 some-directory-name.d and more text";
      for (std::size_t written = 0, line = 0; written < 100'000'000; ++line) {
        const std::string text = words.substr(0, 10 + line % 60) + "\n";
        file << text;
        written += text.size();
      }
    } else if (kind == 1 || kind == 2) {
      if (kind == 2) {
        size = terminal::TermSize{200, 50};
        file << "\x1b[4h";
      }
      for (int i = 0; i < 500; ++i) file << "a\x1b[65535b";
    } else {
      size = terminal::TermSize{300, 100};
      for (int i = 0; i < 20000; ++i) file << "\x1b[2J";
    }
    file << '\a';
  }
  std::vector<double> waits_ms;
  for (auto _ : state) {
    auto listener = std::make_shared<BellListener>();
    terminal::TermOptions options;
    options.scrolling_history = 10000;
    auto terminal = std::make_shared<terminal::FairLock<terminal::Term>>(size, options, listener);
    PtyOptions pty_options;
    pty_options.shell = Program{"cat", {path}};
    auto created = PseudoConsole::create(
        pty_options, {static_cast<std::uint16_t>(size.screen_lines), static_cast<std::uint16_t>(size.columns)});
    if (!created.ok()) {
      state.SkipWithError(created.error().message.c_str());
      break;
    }
    auto loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(created).value(), draining());
    PtyNotifier notifier = loop->notifier();
    std::atomic<bool> done{false};
    std::thread ui([&] {
      auto frame = std::chrono::steady_clock::now();
      while (!done.load()) {
        frame += std::chrono::milliseconds(16);
        std::this_thread::sleep_until(frame);
        const auto asked = std::chrono::steady_clock::now();
        {
          auto term = terminal->lock();
          benchmark::DoNotOptimize(term->grid().cursor.point);
        }
        waits_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
      }
    });
    PtyEventLoop::spawn(std::move(loop));
    const bool parsed = listener->wait();
    done = true;
    ui.join();
    if (!parsed) {
      state.SkipWithError("the output was not parsed to its end");
    }

    state.PauseTiming();
    notifier.shutdown();
    while (terminal.use_count() > 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  std::sort(waits_ms.begin(), waits_ms.end());
  if (!waits_ms.empty()) {
    state.counters["wait_p99_ms"] = waits_ms[waits_ms.size() * 99 / 100];
    state.counters["wait_max_ms"] = waits_ms.back();
    state.counters["frames"] = static_cast<double>(waits_ms.size());
  }
}
BENCHMARK(BM_UiLockWaitDuringFlood)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The longest time one read pass holds the terminal while parsing costly output, without the
// scheduler's noise of BM_UiLockWaitDuringFlood: the output is parsed in passes of 64 KiB straight
// into a terminal, each pass timed. Arg 0 is the input (as there: 1 repeat, 2 repeat in insert
// mode, 3 erase display); arg 1 is 1 for passes with the read pass's hold limit, 0 for passes
// without a limit (every pass parses its 64 KiB whole). Counter: the longest pass in milliseconds.
void BM_LongestPass(benchmark::State& state) {
  const auto kind = state.range(0);
  const bool limited = state.range(1) != 0;
  terminal::TermSize size{80, 24};
  std::string output;
  if (kind == 2) {
    size = terminal::TermSize{200, 50};
    output = "\x1b[4h";
  } else if (kind == 3) {
    size = terminal::TermSize{300, 100};
  }
  while (output.size() < 65'536) output += kind == 3 ? "\x1b[2J" : "a\x1b[65535b";
  const auto bytes = std::as_bytes(std::span(output.data(), output.size()));
  // Wall time includes the time the thread was not running (on a busy machine, most of the longest
  // pass); the thread's CPU time shows the work done while holding the terminal.
  const auto thread_cpu_ms = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  };
  std::vector<double> passes_ms;
  double longest_cpu_ms = 0;
  for (auto _ : state) {
    terminal::TermOptions options;
    options.scrolling_history = 10000;
    terminal::Term term(size, options, std::make_shared<BellListener>());
    terminal::EscapeProcessor processor;
    // Without a limit the first pass takes all of it.
    for (std::size_t at = 0; at < bytes.size();) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu_start = thread_cpu_ms();
      const auto rest = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, bytes.size() - at);
      at += processor.advance(term, rest, limited ? std::optional(start + kMaxHoldPerPass) : std::nullopt);
      passes_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      longest_cpu_ms = std::max(longest_cpu_ms, thread_cpu_ms() - cpu_start);
    }
  }
  std::sort(passes_ms.begin(), passes_ms.end());
  state.counters["passes"] = static_cast<double>(passes_ms.size());
  state.counters["pass_p99_ms"] = passes_ms[passes_ms.size() * 99 / 100];
  state.counters["longest_pass_ms"] = passes_ms.back();
  state.counters["longest_pass_cpu_ms"] = longest_cpu_ms;
}
BENCHMARK(BM_LongestPass)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Plays the UI thread: takes the terminal's replies from a queue and sends them to the PTY thread,
// as answers (range 1, as the application does) or as plain input (range 0, as it did before replies
// were told apart). Replies enter the queue through a `ReplyBudget`, as they enter the application's
// event queue, and give their slot back once sent.
class ReplyForwarder final : public terminal::EventListener {
 public:
  explicit ReplyForwarder(bool as_replies) : as_replies_(as_replies) {}
  ~ReplyForwarder() override { stop(); }

  void start(PtyNotifier notifier) {
    thread_ = std::thread([this, notifier = std::move(notifier)]() mutable {
      std::unique_lock lock(mutex_);
      for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::deque<events::PtyWrite> batch = std::exchange(queue_, {});
        lock.unlock();
        for (events::PtyWrite& write : batch) {
          as_replies_ ? notifier.reply(std::move(write.text)) : notifier.notify(std::move(write.text));
        }
        batch.clear();  // the replies' slots go back
        lock.lock();
      }
    });
  }
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void send_event(terminal::TermEvent event) override {
    if (!budget_.admit(event)) return;
    std::lock_guard lock(mutex_);
    if (auto* write = std::get_if<events::PtyWrite>(&event)) {
      queue_.push_back(std::move(*write));
      longest_queue_ = std::max(longest_queue_, queue_.size());
      changed_.notify_one();
    } else if (std::holds_alternative<events::Bell>(event)) {
      rung_ = true;
      changed_.notify_all();
    }
  }
  bool rung() {
    std::lock_guard lock(mutex_);
    return rung_;
  }
  // The most replies that waited here at once: how far this stand-in of the UI thread fell behind.
  std::size_t longest_queue() {
    std::lock_guard lock(mutex_);
    return longest_queue_;
  }

 private:
  const bool as_replies_;
  terminal::ReplyBudget budget_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<events::PtyWrite> queue_;
  std::size_t longest_queue_ = 0;
  bool stopping_ = false;
  bool rung_ = false;
  std::thread thread_;
};

// `cat` of 8 or 32 MiB (range 1) of primary device attribute queries (ESC [ c) on a tty in raw
// mode: cat never reads its input, so once the tty's input buffer is full every reply waits. (A tty
// in canonical mode would throw away what does not fit its line buffer, and nothing would wait.)
// Reported: how far the resident set grew above where it started, sampled every millisecond until
// the bell after the queries has been parsed, and the most replies that waited at once on the UI
// side (bounded by the reply budget, as in the application).
void BM_ReplyFlood(benchmark::State& state) {
  const bool as_replies = state.range(0) == 1;
  const std::string path = "/tmp/vozizu-reply-flood-bench";
  {
    std::ofstream file(path, std::ios::binary);
    const std::string chunk = [] {
      std::string queries;
      for (int i = 0; i < 65536 / 3; ++i) queries += "\x1b[c";
      return queries;
    }();
    const auto flood_bytes = static_cast<std::size_t>(state.range(1)) << 20;
    for (std::size_t written = 0; written < flood_bytes; written += chunk.size()) file << chunk;
    file << '\a';
  }
  for (auto _ : state) {
    auto listener = std::make_shared<ReplyForwarder>(as_replies);
    auto terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{80, 24},
                                                                         terminal::TermOptions{}, listener);
    PtyOptions pty_options;
    pty_options.shell = Program{"/bin/sh", {"-c", "stty raw -echo && exec cat \"$0\"", path}};
    auto created = PseudoConsole::create(pty_options, {24, 80});
    if (!created.ok()) {
      state.SkipWithError(created.error().message.c_str());
      break;
    }
    const std::size_t before = vozizu::bench::resident_bytes();
    std::size_t peak = before;
    auto loop = std::make_unique<PtyEventLoop>(terminal, listener, std::move(created).value(), draining());
    PtyNotifier notifier = loop->notifier();
    listener->start(notifier);
    PtyEventLoop::spawn(std::move(loop));
    while (!listener->rung()) {
      peak = std::max(peak, vozizu::bench::resident_bytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    peak = std::max(peak, vozizu::bench::resident_bytes());
    state.counters["rss_growth_MiB"] = static_cast<double>(peak - before) / (1 << 20);
    state.counters["ui_queue_peak"] = static_cast<double>(listener->longest_queue());
    notifier.shutdown();
    listener->stop();
    while (terminal.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReplyFlood)->ArgsProduct({{0, 1}, {8, 32}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vozizu::tty
