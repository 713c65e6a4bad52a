#pragma once
// A launcher that records what it was asked to start and fails when told to; a start can be made to
// take time on the caller's injected clock.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/actions/launcher.h"

namespace vozizu::actions::fakes {

class FakeLauncher final : public Launcher {
 public:
  enum class Kind { Spawn, SpawnWithText, OpenUrl };
  struct Call {
    Kind kind;
    std::string program;  // the URL for OpenUrl
    std::vector<std::string> args;
    std::string text;
    bool operator==(const Call&) const = default;
  };

  Result<void> spawn(std::string_view program, std::span<const std::string> args) override {
    calls.push_back({Kind::Spawn, std::string(program), {args.begin(), args.end()}, {}});
    if (while_spawning) while_spawning();
    return outcome();
  }
  Result<void, platform::LaunchError> spawn_with_text(std::string_view program, std::span<const std::string> args,
                                                      std::string_view text) override {
    calls.push_back({Kind::SpawnWithText, std::string(program), {args.begin(), args.end()}, std::string(text)});
    if (refusal) return platform::LaunchError{true, *refusal};
    if (failure) return platform::LaunchError{false, *failure};
    return {};
  }
  Result<void> open_url(std::string_view url) override {
    calls.push_back({Kind::OpenUrl, std::string(url), {}, {}});
    return outcome();
  }

  std::vector<Call> calls;
  std::optional<std::string> failure;
  // `spawn_with_text` refuses with this reason.
  std::optional<std::string> refusal;
  // Runs inside each `spawn`, as the time a start takes (a test advances its clock).
  std::function<void()> while_spawning;

 private:
  Result<void> outcome() const {
    if (failure) {
      return make_error(*failure);
    }
    return {};
  }
};

}  // namespace vozizu::actions::fakes
