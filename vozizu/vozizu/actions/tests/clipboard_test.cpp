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
  EXPECT_EQ(system->stores, 1);
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "copied");
  EXPECT_EQ(clipboard.load(ClipboardType::Selection), "copied");
}

TEST(Clipboard, SelectionProviderServesTheSelectionKind) {
  auto system = std::make_shared<FakeClipboardState>();
  auto selection = std::make_shared<FakeClipboardState>();
  Clipboard clipboard(std::make_unique<FakeClipboardProvider>(system),
                      std::make_unique<FakeClipboardProvider>(selection));
  clipboard.store(ClipboardType::Selection, "selected");
  clipboard.store(ClipboardType::Clipboard, "copied");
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
  EXPECT_EQ(clipboard.load(ClipboardType::Clipboard), "");
  EXPECT_EQ(system->text, "old");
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
  EXPECT_TRUE(capture.records().empty());
}

}  // namespace
}  // namespace vozizu::actions
