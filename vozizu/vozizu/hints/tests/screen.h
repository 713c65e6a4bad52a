#pragma once
// A terminal for the hint tests, fed with bytes through the escape-sequence processor, and hints built
// in code.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/null_listener.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/terminal/escape/processor.h"
#include "vozizu/terminal/search/match.h"
#include "vozizu/terminal/selection/selection_text.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::hints::testing {

struct Screen {
  Screen(std::size_t columns, std::size_t lines, std::size_t history = 1000)
      : term(terminal::TermSize{columns, lines}, options(history),
             std::make_shared<terminal::testing::NullListener>()) {}

  static terminal::TermOptions options(std::size_t history) {
    terminal::TermOptions options;
    options.scrolling_history = history;
    return options;
  }

  // Bytes as the program in the terminal writes them ("\r\n" ends a line).
  Screen& feed(std::string_view bytes) {
    processor.advance(term, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return *this;
  }

  std::string text(terminal::Match match) const { return terminal::bounds_to_string(term, match.start, match.end); }

  terminal::Term term;
  terminal::EscapeProcessor processor;
};

// OSC 8: text shown as a link to `uri`.
inline std::string link(std::string_view id, std::string_view uri, std::string_view text) {
  const std::string params = id.empty() ? "" : "id=" + std::string(id);
  return "\x1b]8;" + params + ";" + std::string(uri) + "\x1b\\" + std::string(text) + "\x1b]8;;\x1b\\";
}

// A hint built in code: `HintBuilder("a+").post_processing().mouse(kControl)`.
class HintBuilder {
 public:
  explicit HintBuilder(std::optional<std::string> regex) : hint_(std::make_shared<config::Hint>()) {
    if (regex) hint_->content.regex.emplace(*regex);
  }
  HintBuilder& hyperlinks() {
    hint_->content.hyperlinks = true;
    return *this;
  }
  HintBuilder& post_processing() {
    hint_->post_processing = true;
    return *this;
  }
  HintBuilder& persist() {
    hint_->persist = true;
    return *this;
  }
  // An enabled mouse setting with these modifiers.
  HintBuilder& mouse(std::uint32_t mods = 0) {
    hint_->mouse = config::HintMouse{true, bindings::ModsWrapper{mods}};
    return *this;
  }
  operator config::HintPtr() const { return hint_; }  // NOLINT: implicit by design

 private:
  std::shared_ptr<config::Hint> hint_;
};

}  // namespace vozizu::hints::testing
