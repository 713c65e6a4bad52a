// The progressive keyboard protocol: five flags the key encoder reads from `TermMode`, and one stack
// of flag sets per screen (the inactive screen's stack waits in `inactive_keyboard_mode_stack_`, and
// `swap_alt` exchanges them). The active flags follow the stack top after every push, pop and screen
// switch, and follow `set_keyboard_mode` in between. A report gives the stack top, which can differ
// from the active flags. With the keyboard-protocol switch off, these operations do nothing at all.

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::terminal {

void Term::apply_keyboard_mode(std::uint8_t flags, KeyboardModesApplyBehavior behavior) {
  const TermMode active = mode_ & TermMode::KITTY_KEYBOARD_PROTOCOL;
  const TermMode given = keyboard_mode_bits(flags);
  TermMode updated = given;
  switch (behavior) {
    case KeyboardModesApplyBehavior::Replace: updated = given; break;
    case KeyboardModesApplyBehavior::Union: updated = active | given; break;
    case KeyboardModesApplyBehavior::Difference: updated = active & ~given; break;
  }
  log::trace(kTermLogTarget, "Setting keyboard mode to {}", updated);
  mode_ = (mode_ & ~TermMode::KITTY_KEYBOARD_PROTOCOL) | updated;
}

void Term::set_keyboard_mode(std::uint8_t flags, KeyboardModesApplyBehavior behavior) {
  if (!options_.kitty_keyboard) return;
  apply_keyboard_mode(flags, behavior);
}

void Term::push_keyboard_mode(std::uint8_t flags) {
  if (!options_.kitty_keyboard) return;
  flags &= kKeyboardFlagsMask;
  log::trace(kTermLogTarget, "Pushing `{}` keyboard mode into the stack", keyboard_mode_bits(flags));
  if (keyboard_mode_stack_.size() >= kMaxStackDepth) {
    log::trace(kTermLogTarget, "Removing '{}' from bottom of keyboard mode stack that exceeds its maximum depth",
               keyboard_mode_bits(keyboard_mode_stack_.front()));
    keyboard_mode_stack_.erase(keyboard_mode_stack_.begin());
  }
  keyboard_mode_stack_.push_back(flags);
  apply_keyboard_mode(flags, KeyboardModesApplyBehavior::Replace);
}

void Term::pop_keyboard_modes(std::uint16_t count) {
  if (!options_.kitty_keyboard) return;
  log::trace(kTermLogTarget, "Attempting to pop {} keyboard modes from the stack", count);
  const std::size_t removed = std::min<std::size_t>(count, keyboard_mode_stack_.size());
  keyboard_mode_stack_.resize(keyboard_mode_stack_.size() - removed);
  const std::uint8_t top = keyboard_mode_stack_.empty() ? 0 : keyboard_mode_stack_.back();
  apply_keyboard_mode(top, KeyboardModesApplyBehavior::Replace);
}

void Term::report_keyboard_mode() {
  if (!options_.kitty_keyboard) return;
  log::trace(kTermLogTarget, "Reporting active keyboard mode");
  const unsigned top = keyboard_mode_stack_.empty() ? 0 : keyboard_mode_stack_.back();
  send_event(events::PtyWrite{fmt::format("\x1b[?{}u", top)});
}

}  // namespace vozizu::terminal
