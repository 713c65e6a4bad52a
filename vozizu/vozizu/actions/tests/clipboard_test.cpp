/*
 * Tests `Clipboard` over fake providers whose shared state holds the text, counts of loads and
 * stores, and an optional failure message. A clipboard is built with a system provider and
 * optionally a selection provider, or inert. The tests check where each store lands, how failures
 * are logged under "vozizu::clipboard", and that a batch between `begin_batch` and `end_batch`
 * reads each provider at most once and writes once at its end.
 */
#include "vozizu/actions/clipboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/tests/fake_clipboard.h"
#include "vozizu/base/log_capture.h"

namespace vozizu::actions {
namespace {

using fakes::FakeClipboardProvider;
using fakes::FakeClipboardState;
using log::CapturedRecord;
using log::Level;
using testing::ElementsAre;

TEST(Clipboard, WithoutSelectionProviderSelectionStoreDropsAndLoadReadsTheSystemClipboard) {
  auto system = std::make_shared<FakeClipboardState>();
  Clipboard clipboard(std::make_unique<FakeClipboardProvider>(system));

  clipboard.store(ClipboardType::Clipboard, "copied");
  clipboard.store(ClipboardType::Selection, "selected");
  EXPECT_EQ(system->text, "copied");
  // One store, not two: without a selection provider, the selection store never reaches the system
  // clipboard.
  EXPECT_EQ(system->stores, 1);
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "copied");
  // The selection load falls back to the system clipboard's text.
  EXPECT_EQ(clipboard.load(ClipboardType::Selection), "copied");
}

TEST(Clipboard, SelectionProviderServesTheSelectionKind) {
  auto system = std::make_shared<FakeClipboardState>();
  auto selection = std::make_shared<FakeClipboardState>();
  Clipboard clipboard(std::make_unique<FakeClipboardProvider>(system),
                      std::make_unique<FakeClipboardProvider>(selection));
  clipboard.store(ClipboardType::Selection, "selected");
  clipboard.store(ClipboardType::Clipboard, "copied");
  // Each kind reads its own provider, so the later clipboard store does not overwrite the
  // selection.
  EXPECT_EQ(clipboard.load(ClipboardType::Selection), "selected");
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "copied");
}

TEST(Clipboard, FailedStoreWarnsAndFailedLoadIsDebugWithEmptyText) {
  auto system = std::make_shared<FakeClipboardState>();
  system->text = "old";
  system->failure = "clipboard busy";
  Clipboard clipboard(std::make_unique<FakeClipboardProvider>(system));
  log::ScopedCapture capture;

  clipboard.store(ClipboardType::Clipboard, "new");
  // A failed load gives empty text rather than the old contents, and the failed store leaves "old"
  // in place.
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "");
  EXPECT_EQ(system->text, "old");
  // A store failure is a warning and a load failure only a debug record, both carrying the
  // provider's message.
  EXPECT_THAT(
      capture.records(),
      ElementsAre(
          CapturedRecord{Level::Warn, "vozizu::clipboard", "Unable to store text in clipboard: clipboard busy"},
          CapturedRecord{Level::Debug, "vozizu::clipboard", "Unable to load text from clipboard: clipboard busy"}));
}

TEST(Clipboard, InertClipboardStoresNothingAndLoadsEmptyText) {
  Clipboard clipboard = Clipboard::inert();
  log::ScopedCapture capture;
  clipboard.store(ClipboardType::Clipboard, "text");
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "");
  EXPECT_EQ(clipboard.load(ClipboardType::Selection), "");
  // The inert clipboard logs nothing, so its empty loads are not reported as failures.
  EXPECT_TRUE(capture.records().empty());
}

// A batch reads each system clipboard at most once and writes it at most once, at its end, while
// every load within it sees the batch's own stores in order.
TEST(Clipboard, ABatchReadsAndWritesTheSystemOnceAndSeesItsOwnStores) {
  auto system = std::make_shared<FakeClipboardState>();
  system->text = "A";
  Clipboard clipboard(std::make_unique<FakeClipboardProvider>(system));

  clipboard.begin_batch();
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "A");
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "A");
  clipboard.store(ClipboardType::Clipboard, "B");
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "B");
  // Without a selection provider a selection store is dropped and its load reads the clipboard.
  clipboard.store(ClipboardType::Selection, "dropped");
  EXPECT_EQ(clipboard.load(ClipboardType::Selection), "B");
  clipboard.store(ClipboardType::Clipboard, "C");
  // Nothing is written until `end_batch`: the system still holds "A" although "B" and "C" were
  // stored.
  EXPECT_EQ(system->text, "A");
  clipboard.end_batch();
  EXPECT_EQ(system->text, "C");
  // Both loads before the store came from one read, and only the last text stored, "C", was
  // written.
  EXPECT_EQ(system->loads, 1);
  EXPECT_EQ(system->stores, 1);

  // The next batch reads the system again (another program may have changed it).
  system->text = "elsewhere";
  clipboard.begin_batch();
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "elsewhere");
  clipboard.end_batch();
  EXPECT_EQ(system->loads, 2);
  EXPECT_EQ(system->stores, 1);
}

TEST(Clipboard, ABatchTriesAFailedLoadOnceAndWarnsOfAFailedStoreAtItsEnd) {
  auto system = std::make_shared<FakeClipboardState>();
  system->failure = "clipboard busy";
  Clipboard clipboard(std::make_unique<FakeClipboardProvider>(system));
  log::ScopedCapture capture;

  clipboard.begin_batch();
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "");
  // The second load returns empty without asking the provider again, so the load count stays at 1.
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "");
  clipboard.store(ClipboardType::Clipboard, "new");
  // Only the load's debug record exists so far; the store's warning comes when `end_batch` writes.
  EXPECT_EQ(capture.records().size(), 1u);
  clipboard.end_batch();
  EXPECT_EQ(system->loads, 1);
  EXPECT_THAT(
      capture.records(),
      ElementsAre(
          CapturedRecord{Level::Debug, "vozizu::clipboard", "Unable to load text from clipboard: clipboard busy"},
          CapturedRecord{Level::Warn, "vozizu::clipboard", "Unable to store text in clipboard: clipboard busy"}));
}

}  // namespace
}  // namespace vozizu::actions
