#pragma once
// The UI thread's sending end to a window's PTY thread: every message is followed by a wake-up of the
// PTY thread's poller, which coalesces, so many messages sent while the PTY thread is busy cost one
// wake-up and are all taken after its next wait. Nothing here reports a failure: once the PTY event
// loop has ended, messages are dropped and nothing is woken.

#include <memory>
#include <string>
#include <string_view>

#include "vozizu/iopoll/channel.h"
#include "vozizu/iopoll/poller.h"
#include "vozizu/tty/pty_message.h"

namespace vozizu::tty {

class PtyNotifier final : public PtyResizeHandle {
 public:
  PtyNotifier(iopoll::Sender<PtyMessage> sender, std::shared_ptr<iopoll::Poller> poller)
      : sender_(std::move(sender)), poller_(std::move(poller)) {}

  // Input for the peer; empty bytes send nothing.
  void notify(std::string bytes);
  // The same for bytes of static storage, which are not copied.
  void notify_static(std::string_view bytes);
  // The terminal's answer to the peer (a `PtyWrite` and the like); empty bytes send nothing.
  void reply(std::string bytes);
  void resize(PtyWindowSize size) override;
  // Ends the PTY event loop (sent when the window goes away).
  void shutdown();

 private:
  void send(PtyMessage message);

  iopoll::Sender<PtyMessage> sender_;
  std::shared_ptr<iopoll::Poller> poller_;
};

}  // namespace vozizu::tty
