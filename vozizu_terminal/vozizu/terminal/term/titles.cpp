// The window title set by the peer (OSC 0 and 2) and the title stack (CSI 22 t pushes, CSI 23 t pops).
//
// Memory: a push copies the current title's shared pointer, not its text, and titles are bounded by
// `SharedTitle::kMaxBytes`; the stack holds at most `kMaxStackDepth` entries and drops its oldest.

#include "vozizu/terminal/term/title.h"

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {
namespace {

// The debug form of an optional title: Some("text") or None.
std::string debug_title(const std::optional<SharedTitle>& title) {
  return title ? "Some(" + quoted(title->text()) + ")" : "None";
}

}  // namespace

void Term::set_title(std::optional<std::string> title) {
  apply_title(title ? std::optional<SharedTitle>(SharedTitle(std::move(*title))) : std::nullopt);
}

void Term::apply_title(std::optional<SharedTitle> title) {
  if (log::enabled(log::Level::Trace)) log::trace(kTermLogTarget, "Setting title to '{}'", debug_title(title));
  title_ = std::move(title);
  if (title_) {
    send_event(events::Title{title_->text()});
  } else {
    send_event(events::ResetTitle{});
  }
}

void Term::push_title() {
  if (log::enabled(log::Level::Trace)) {
    log::trace(kTermLogTarget, "Pushing '{}' onto title stack", debug_title(title_));
  }
  if (title_stack_.size() >= kMaxStackDepth) {
    if (log::enabled(log::Level::Trace)) {
      log::trace(kTermLogTarget, "Removing '{}' from bottom of title stack that exceeds its maximum depth",
                 debug_title(title_stack_.front()));
    }
    title_stack_.pop_front();
  }
  title_stack_.push_back(title_);
}

void Term::pop_title() {
  log::trace(kTermLogTarget, "Attempting to pop title from stack...");
  if (title_stack_.empty()) return;
  std::optional<SharedTitle> popped = std::move(title_stack_.back());
  title_stack_.pop_back();
  if (log::enabled(log::Level::Trace)) {
    log::trace(kTermLogTarget, "Title '{}' popped from stack", debug_title(popped));
  }
  apply_title(std::move(popped));
}

}  // namespace vozizu::terminal
