#pragma once
// A message for the message bar: an error or a warning, with the log target it came from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vozizu::event {

enum class MessageType : std::uint8_t { Error = 0, Warning = 1 };

// "Error" or "Warning".
std::string_view message_type_name(MessageType type);

struct Message {
  // Possibly several lines separated by "\n".
  std::string text;
  MessageType ty = MessageType::Error;
  // The log target ("vozizu_config_derive" for configuration messages); none for messages made
  // without one.
  std::optional<std::string> target;

  friend bool operator==(const Message&, const Message&) = default;
};

// "Message { text: 12 bytes, ty: Error, target: Some(\"vozizu_config_derive\") }": the text is shown
// as its length only, since log records may quote anything (file contents, command lines).
std::string to_string(const Message& message);

}  // namespace vozizu::event
