#pragma once
// What the UI thread tells a window's PTY thread, and the size a pseudoconsole is made and resized with.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vozizu::tty {

// The display fills it with at least 1 line and at least 2 columns.
struct PtyWindowSize {
  std::uint16_t lines = 0;
  std::uint16_t columns = 0;

  bool operator==(const PtyWindowSize&) const = default;
};

// Bytes for the pseudoconsole's input: owned, or a string of static storage that is not copied.
class PtyBytes {
 public:
  static PtyBytes owned(std::string bytes) { return PtyBytes(std::move(bytes)); }
  static PtyBytes static_bytes(std::string_view bytes) { return PtyBytes(bytes); }

  std::string_view view() const {
    return std::holds_alternative<std::string>(bytes_) ? std::string_view(std::get<std::string>(bytes_))
                                                       : std::get<std::string_view>(bytes_);
  }

 private:
  explicit PtyBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit PtyBytes(std::string_view bytes) : bytes_(bytes) {}
  std::variant<std::string, std::string_view> bytes_;
};

// UI thread to PTY thread, handled in the order of sending.
struct PtyMessage {
  struct Write {
    PtyBytes bytes;
    // An answer of the terminal to the peer (a report, a colour, the clipboard): dropped when the replies
    // already waiting for the child leave no room for it (a child that asks faster than it reads),
    // unlike the user's own input.
    bool reply = false;
  };
  struct Resize {
    PtyWindowSize size;
  };
  struct Shutdown {};

  std::variant<Write, Resize, Shutdown> value;
};

// The one operation through which the display resizes a window's PTY without knowing the notifier.
class PtyResizeHandle {
 public:
  virtual ~PtyResizeHandle() = default;
  virtual void resize(PtyWindowSize size) = 0;
};

}  // namespace vozizu::tty
