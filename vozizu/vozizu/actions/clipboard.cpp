/*
 * Sends each load and store to one of two providers and keeps at most one text per provider in
 * `kept_`. Which slot is used depends on the provider itself, not on the requested type. Outside a
 * batch the slot only holds the last text read, so that a returned view stays valid. Inside a
 * batch the slot also holds stores, which `end_batch` writes out.
 */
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
  // Only the main provider is required; the selection provider may be null.
  assert(clipboard_ != nullptr);
}

Clipboard Clipboard::inert() { return Clipboard(std::make_unique<InertProvider>(), std::make_unique<InertProvider>()); }

ClipboardProvider& Clipboard::load_provider(ClipboardType type) const {
  return type == ClipboardType::Selection && selection_ != nullptr ? *selection_ : *clipboard_;
}

ClipboardProvider* Clipboard::store_provider(ClipboardType type) const {
  return type == ClipboardType::Selection ? selection_.get() : clipboard_.get();
}

Clipboard::Kept& Clipboard::kept(const ClipboardProvider& provider) {
  // Slot 0 belongs to `clipboard_` and slot 1 to any other provider. When there is no selection
  // provider, a `Selection` load reads `clipboard_` and so shares slot 0.
  return kept_[&provider == clipboard_.get() ? 0 : 1];
}

void Clipboard::write(ClipboardProvider& provider, std::string_view text) {
  if (auto stored = provider.set_contents(text); !stored) {
    log::warn(kClipboardLogTarget, "Unable to store text in clipboard: {}", stored.error().message);
  }
}

void Clipboard::store(ClipboardType type, std::string_view text) {
  ClipboardProvider* provider = store_provider(type);
  if (provider == nullptr) {
    return;
  }
  if (in_batch_) {
    // A later store in the same batch replaces this one, so only the last store is written, and
    // loads in the batch return this text.
    kept(*provider) = Kept{std::string(text), true};
    return;
  }
  write(*provider, text);
}

std::string Clipboard::read(ClipboardProvider& provider) {
  auto loaded = provider.get_contents();
  if (!loaded) {
    log::debug(kClipboardLogTarget, "Unable to load text from clipboard: {}", loaded.error().message);
    return std::string();
  }
  return std::move(loaded).value();
}

std::string_view Clipboard::load(ClipboardType type) {
  Kept& known = kept(load_provider(type));
  // Within a batch a clipboard is read once; a failed load too is not tried again.
  if (!in_batch_ || !known.text) known.text = read(load_provider(type));
  return *known.text;
}

void Clipboard::begin_batch() {
  in_batch_ = true;
  // Clearing the slots drops texts read before the batch, so views from earlier loads must not be
  // used after this.
  kept_ = {};  // what loads before the batch read
}

void Clipboard::end_batch() {
  in_batch_ = false;
  const std::array<ClipboardProvider*, 2> providers = {clipboard_.get(), selection_.get()};
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    // The exchange empties the slot, so texts read during the batch are forgotten as well.
    Kept kept = std::exchange(kept_[i], Kept{});
    if (kept.unwritten && providers[i] != nullptr) write(*providers[i], *kept.text);
  }
}

}  // namespace vozizu::actions
