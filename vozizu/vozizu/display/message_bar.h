#pragma once
// A window's message bar: the queue of errors and warnings it shows, and the layout of the front
// message into the bar's text lines.
//
// The bar sits below the terminal, which loses as many lines as the bar shows. The buffer never holds
// two equal messages: a repeated error is dropped on arrival, and closing a message also removes every
// equal one queued behind it.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/display/display_size.h"
#include "vozizu/event/message.h"

namespace vozizu::display {

using event::Message;
using event::MessageType;

class MessageBuffer {
 public:
  // Appends unless an equal message is queued already; true when appended. The caller then marks
  // the display dirty: the bar's height may change.
  bool push(Message message);

  // The message shown, if any.
  const Message* message() const { return messages_.empty() ? nullptr : &messages_.front(); }
  bool is_empty() const { return messages_.empty(); }

  // Removes the front message and every other queued message equal to it. True when something was
  // removed: the caller then marks the display dirty.
  bool pop();

  // Removes every message of the target (messages without a target stay).
  void remove_target(std::string_view target);

  std::size_t size() const { return messages_.size(); }

 private:
  std::deque<Message> messages_;
};

// The text of the close button at the end of the first line.
inline constexpr std::string_view kCloseButtonText = "[X]";
// The last line when the message does not fit.
inline constexpr std::string_view kTruncatedText = "[MESSAGE TRUNCATED]";

// The lines of the bar for `message` (UTF-8, each `columns` characters wide counting a wide character
// as itself plus one space): the trimmed text wrapped at blanks, leaving the terminal at least three
// lines; the first line ends in the close button.
std::vector<std::string> layout_message_text(const Message& message, const DisplaySize& size);

// The number of lines the bar takes for the message.
inline std::size_t message_bar_lines(const Message& message, const DisplaySize& size) {
  return layout_message_text(message, size).size();
}

}  // namespace vozizu::display
