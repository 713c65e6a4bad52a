#include "vozizu/tty/notifier.h"

namespace vozizu::tty {

void PtyNotifier::notify(std::string bytes) {
  if (bytes.empty()) {
    return;
  }
  send(PtyMessage{PtyMessage::Write{PtyBytes::owned(std::move(bytes))}});
}

void PtyNotifier::notify_static(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  send(PtyMessage{PtyMessage::Write{PtyBytes::static_bytes(bytes)}});
}

void PtyNotifier::reply(std::string bytes) {
  if (bytes.empty()) {
    return;
  }
  send(PtyMessage{PtyMessage::Write{PtyBytes::owned(std::move(bytes)), true}});
}

void PtyNotifier::resize(PtyWindowSize size) { send(PtyMessage{PtyMessage::Resize{size}}); }

void PtyNotifier::shutdown() { send(PtyMessage{PtyMessage::Shutdown{}}); }

void PtyNotifier::send(PtyMessage message) {
  // The wake-up follows the message, so the PTY thread never wakes for a message it cannot see yet.
  if (sender_.send(std::move(message))) {
    poller_->wake();
  }
}

}  // namespace vozizu::tty
