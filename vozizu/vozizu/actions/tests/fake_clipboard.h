/*
 * Stands in for the system clipboard. FakeClipboardProvider reads and writes a FakeClipboardState
 * that the test also holds, so a test can seed text, set a failure and count calls.
 */
#pragma once
// A clipboard provider over a shared text, failing when told to.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vozizu/actions/clipboard.h"

namespace vozizu::actions::fakes {

struct FakeClipboardState {
  std::string text;
  std::optional<std::string> failure;
  int stores = 0;
  int loads = 0;
};

class FakeClipboardProvider final : public ClipboardProvider {
 public:
  explicit FakeClipboardProvider(std::shared_ptr<FakeClipboardState> state) : state_(std::move(state)) {}
  // The call is counted before the failure check, so failed reads and writes still show in loads
  // and stores. On failure the text stays unchanged.
  Result<std::string> get_contents() override {
    ++state_->loads;
    if (state_->failure) {
      return make_error(*state_->failure);
    }
    return state_->text;
  }
  Result<void> set_contents(std::string_view text) override {
    ++state_->stores;
    if (state_->failure) {
      return make_error(*state_->failure);
    }
    state_->text = std::string(text);
    return {};
  }

 private:
  std::shared_ptr<FakeClipboardState> state_;
};

}  // namespace vozizu::actions::fakes
