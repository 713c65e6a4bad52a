/*
 * Checks that text written through SystemClipboard reads back unchanged, for plain, multi-line,
 * multi-byte and empty strings. It needs a live event loop and skips where no window system is
 * available.
 */
#include "vozizu/platform/system_clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "vozizu/platform/event_loop.h"
#include "window_test_driver.h"

namespace vozizu::platform {
namespace {

TEST(SystemClipboard, TextRoundTripsThroughTheSystemClipboard) {
  if (!testing::window_system_available()) {
    GTEST_SKIP() << "no window system (DISPLAY unset)";
  }
  auto loop = ActiveEventLoop::create();
  ASSERT_TRUE(loop.ok()) << loop.error().message;
  SystemClipboard clipboard(**loop);

  // Each text is stored and read back before the next one overwrites it; the empty text comes last
  // and must still read back as ok and empty.
  for (const std::string text :
       {"plain", "two\nlines\r\nand a tab\t", "wide: \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80", ""}) {
    auto stored = clipboard.set_text(text);
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    auto loaded = clipboard.get_text();
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(*loaded, text);
  }
}

}  // namespace
}  // namespace vozizu::platform
