// Floods of events whose newest value is all that matters, and of clipboard requests, on their way to
// the UI thread: `cat` of a file of 16 MiB of BEL (range 0 = 0), of 1 M title changes (OSC 0, range
// 0 = 1), of 200,000 clipboard loads (OSC 52, range 0 = 2) or of 500,000 clipboard stores (range
// 0 = 3) through the Linux stand-in's pty and the PTY event loop into a terminal whose events go
// through a window's event proxy into the event loop's queue. The UI thread takes nothing until the
// flood has been parsed: a UI thread busy for the whole flood, the worst case for the queue.
//
// Reported: the events waiting in the loop's queue once the child's exit is posted (the queue's peak,
// as nothing is taken), and how far the resident set grew above where it started (sampled every
// millisecond until then). The time is the flood's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include "support/resident_memory.h"
#include "vozizu/event/event_sender.h"
#include "vozizu/platform/event_loop_proxy.h"
#include "vozizu/terminal/sync/fair_lock.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/tty/event_loop.h"
#include "vozizu/tty/pseudo_console.h"

namespace vozizu::event {
namespace {

class NoWaker final : public platform::LoopWaker {
 public:
  bool wake() override { return true; }
};

// The window system's loop as the proxy posts into it, noting when the terminal's exit arrives.
class WatchedLoop final : public EventSender {
 public:
  WatchedLoop()
      : channel_(std::make_shared<platform::UserEventChannel<Event>>(std::make_shared<NoWaker>())),
        sender_(platform::EventLoopProxy<Event>(channel_)) {}

  bool send(Event event) override {
    const auto* term_event = std::get_if<terminal::TermEvent>(&event.payload);
    const bool exit = term_event != nullptr && std::holds_alternative<terminal::events::Exit>(*term_event);
    const bool sent = sender_.send(std::move(event));
    if (exit) exited_ = true;
    return sent;
  }

  bool exited() const { return exited_; }
  // What the UI thread would take now.
  std::size_t take_all() { return channel_->take_all().size(); }

 private:
  std::shared_ptr<platform::UserEventChannel<Event>> channel_;
  LoopEventSender sender_;
  std::atomic<bool> exited_{false};
};

enum class Flood { Bells, Titles, ClipboardLoads, ClipboardStores };

std::string write_flood(Flood flood) {
  const std::string path = fmt::format("/tmp/vozizu-flood-bench-{}", static_cast<int>(flood));
  std::ofstream file(path, std::ios::binary);
  const auto repeat = [&file](int count, const auto& piece) {
    std::string chunk;
    for (int i = 0; i < count; ++i) {
      chunk += piece(i);
      if (chunk.size() >= (1 << 16)) file << std::exchange(chunk, {});
    }
    file << chunk;
  };
  switch (flood) {
    case Flood::Bells: repeat(1 << 24, [](int) { return "\a"; }); break;
    case Flood::Titles: repeat(1'000'000, [](int i) { return fmt::format("\x1b]0;title {:07}\a", i); }); break;
    case Flood::ClipboardLoads: repeat(200'000, [](int) { return "\x1b]52;c;?\a"; }); break;
    case Flood::ClipboardStores: repeat(500'000, [](int) { return "\x1b]52;c;Y29weQ==\a"; }); break;
  }
  return path;
}

void BM_LatestValueFlood(benchmark::State& state) {
  const std::string path = write_flood(static_cast<Flood>(state.range(0)));
  terminal::TermOptions options;
  options.osc52 = terminal::Osc52::CopyPaste;
  for (auto _ : state) {
    auto loop = std::make_shared<WatchedLoop>();
    auto proxy = std::make_shared<EventProxy>(loop, platform::WindowId(1));
    auto terminal = std::make_shared<terminal::FairLock<terminal::Term>>(terminal::TermSize{80, 24}, options, proxy);
    tty::PtyOptions pty_options;
    pty_options.shell = tty::Program{"/bin/cat", {path}};
    auto created = tty::PseudoConsole::create(pty_options, {24, 80});
    if (!created.ok()) {
      state.SkipWithError(created.error().message.c_str());
      break;
    }
    const std::size_t before = vozizu::bench::resident_bytes();
    std::size_t peak = before;
    tty::PtyLoopOptions loop_options;
    loop_options.drain_on_exit = true;
    tty::PtyEventLoop::spawn(
        std::make_unique<tty::PtyEventLoop>(terminal, proxy, std::move(created).value(), std::move(loop_options)));
    while (!loop->exited()) {
      peak = std::max(peak, vozizu::bench::resident_bytes());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    peak = std::max(peak, vozizu::bench::resident_bytes());
    state.counters["queue_peak"] = static_cast<double>(loop->take_all());
    state.counters["rss_growth_MiB"] = static_cast<double>(peak - before) / (1 << 20);
    // The PTY thread ends on its own after the exit; wait until it let go of the terminal.
    while (terminal.use_count() > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LatestValueFlood)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vozizu::event
