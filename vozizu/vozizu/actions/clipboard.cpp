#include "vozizu/actions/clipboard.h"

#include <cassert>
#include <utility>

#include "vozizu/base/log.h"

namespace vozizu::actions {

namespace {

constexpr std::string_view kClipboardLogTarget = "vozizu::clipboard";

class InertProvider final : public ClipboardProvider {
 public:
  Result<std::string> get_contents() override { return std::string(); }
  Result<void> set_contents(std::string_view /*text*/) override { return {}; }
};

}  // namespace

Clipboard::Clipboard(std::unique_ptr<ClipboardProvider> clipboard, std::unique_ptr<ClipboardProvider> selection)
    : clipboard_(std::move(clipboard)), selection_(std::move(selection)) {
  assert(clipboard_ != nullptr);
}

Clipboard Clipboard::inert() { return Clipboard(std::make_unique<InertProvider>(), std::make_unique<InertProvider>()); }

void Clipboard::store(ClipboardType type, std::string_view text) {
  ClipboardProvider* provider = type == ClipboardType::Selection ? selection_.get() : clipboard_.get();
  if (provider == nullptr) {
    return;
  }
  if (auto stored = provider->set_contents(text); !stored) {
    log::warn(kClipboardLogTarget, "Unable to store text in clipboard: {}", stored.error().message);
  }
}

std::string Clipboard::load(ClipboardType type) {
  ClipboardProvider* provider =
      type == ClipboardType::Selection && selection_ != nullptr ? selection_.get() : clipboard_.get();
  auto loaded = provider->get_contents();
  if (!loaded) {
    log::debug(kClipboardLogTarget, "Unable to load text from clipboard: {}", loaded.error().message);
    return {};
  }
  return std::move(loaded).value();
}

}  // namespace vozizu::actions
