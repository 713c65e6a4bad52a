// A terminal's hyperlink store across threads: links are made on the PTY thread, while copies the
// display made (renderable content, hint highlights) are dropped on the UI thread, often the last ones,
// and may outlive the terminal.

#include "vozizu/terminal/term/hyperlink_store.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vozizu/base/test_rounds.h"

namespace vozizu::terminal {
namespace {

// Links handed from the making thread to the dropping one. At most `kMaxWaiting` wait at a time (the
// maker waits for room), so the links alive stay far below the store's budget however the threads run.
class Handoff {
 public:
  static constexpr std::size_t kMaxWaiting = 64;

  void put(CellHyperlink link) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return links_.size() < kMaxWaiting; });
      links_.push_back(std::move(link));
    }
    changed_.notify_all();
  }
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
  }
  // Drops every link handed over, outside the hand-off's lock, until `finish`.
  void drop_until_finished() {
    for (;;) {
      std::vector<CellHyperlink> taken;
      bool last = false;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !links_.empty() || finished_; });
        taken.swap(links_);
        last = finished_;
      }
      changed_.notify_all();
      taken.clear();
      if (last) return;
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CellHyperlink> links_;
  bool finished_ = false;
};

// Named links and texts are asked for again while their last copy is being dropped on the other
// thread: the store must neither hand out a dying record nor lose count of the bytes.
TEST(HyperlinkStore, LinksDroppedOnAnotherThreadGiveTheirBytesBack) {
  HyperlinkStore store(std::size_t{1} << 20);
  Handoff handoff;
  std::thread ui([&] { handoff.drop_until_finished(); });
  const std::size_t rounds = test_rounds(200'000, 5'000);
  for (std::size_t i = 0; i < rounds; ++i) {
    std::optional<std::string> id;
    if (i % 3 != 0) id = "id" + std::to_string(i % 4);
    const std::string uri = "https://example.org/" + std::to_string(i % 5);
    std::optional<CellHyperlink> link = store.make({id, uri});
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->uri(), uri);
    if (id) {
      EXPECT_EQ(link->id(), *id);
    }
    EXPECT_LE(store.held_bytes(), store.budget_bytes());
    handoff.put(std::move(*link));
  }
  handoff.finish();
  ui.join();
  EXPECT_EQ(store.held_bytes(), 0u);
}

// A copy the display holds may outlive the terminal and its store.
TEST(HyperlinkStore, ALinkOutlivesItsStore) {
  std::optional<CellHyperlink> kept;
  {
    HyperlinkStore store;
    kept = store.make({std::string("a"), "https://example.org"});
    const std::optional<CellHyperlink> same = store.make({std::string("a"), "https://example.org"});
    ASSERT_TRUE(kept && same);
    EXPECT_TRUE(kept->shares_data_with(*same));
  }
  EXPECT_EQ(kept->uri(), "https://example.org");
  kept.reset();
}

}  // namespace
}  // namespace vozizu::terminal
