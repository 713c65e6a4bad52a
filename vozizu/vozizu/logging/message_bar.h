#pragma once
// Where the logger sends errors and warnings for the windows' message bars: the application posts them
// into its event loop (a recording fake in tests).

#include <cstdint>
#include <string>

namespace vozizu::logging {

enum class MessageType : std::uint8_t { Error, Warning };

struct Message {
  std::string text;
  MessageType type;
  std::string target;  // the record's whole target

  bool operator==(const Message&) const = default;
};

class MessagePoster {
 public:
  virtual ~MessagePoster() = default;
  // Called from any thread. A message that cannot be delivered (the event loop has ended) is dropped.
  virtual void post(Message message) = 0;
};

}  // namespace vozizu::logging
