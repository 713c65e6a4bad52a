/*
 * Adapts the platform's system clipboard to the `ClipboardProvider` interface: each get or set
 * goes straight to the one `SystemClipboard` it holds, built from the active event loop, and its
 * result passes through unchanged.
 */
#pragma once
// The system clipboard as the application's clipboard provider.

#include "vozizu/actions/clipboard.h"
#include "vozizu/platform/system_clipboard.h"

namespace vozizu::actions {

class SystemClipboardProvider final : public ClipboardProvider {
 public:
  explicit SystemClipboardProvider(platform::ActiveEventLoop& loop) : clipboard_(loop) {}
  Result<std::string> get_contents() override { return clipboard_.get_text(); }
  Result<void> set_contents(std::string_view text) override { return clipboard_.set_text(text); }

 private:
  platform::SystemClipboard clipboard_;
};

}  // namespace vozizu::actions
