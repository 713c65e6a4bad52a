#pragma once
// A window title as the terminal keeps it: immutable text behind a shared pointer, so that the current
// title and every title-stack entry pushed from it hold one copy of the text between them (4096
// pushes of one long title cost one string, not 4096).
//
// A title is at most `kMaxBytes` bytes: longer text is cut at the last character boundary before the
// limit. Together with the stack's depth this bounds what a peer can make the terminal hold.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vozizu::terminal {

class SharedTitle {
 public:
  static constexpr std::size_t kMaxBytes = 4096;

  SharedTitle(std::string text);                                     // NOLINT: implicit, a title is its text
  SharedTitle(const char* text) : SharedTitle(std::string(text)) {}  // NOLINT

  const std::string& text() const { return *text_; }
  operator const std::string&() const { return *text_; }  // NOLINT
  bool shares_text_with(const SharedTitle& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedTitle& a, const SharedTitle& b) { return a.text() == b.text(); }
  friend bool operator==(const SharedTitle& a, std::string_view b) { return a.text() == b; }

 private:
  std::shared_ptr<const std::string> text_;
};

// `text` cut to at most `max_bytes` bytes at a UTF-8 character boundary.
std::string truncate_utf8(std::string text, std::size_t max_bytes);

}  // namespace vozizu::terminal
