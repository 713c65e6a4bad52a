#pragma once
// The read position of the parser over the document text, and the first error met.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vozizu::tomledit::internal {

struct ParseFailure {
  std::size_t offset = 0;
  std::string message;
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  std::string_view text() const { return text_; }
  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t pos) { pos_ = pos; }
  bool at_end() const { return pos_ >= text_.size(); }
  // The byte `ahead` bytes past the position, or '\0' past the end.
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool looking_at(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
  void advance(std::size_t n = 1) { pos_ += n; }
  std::string_view since(std::size_t start) const { return text_.substr(start, pos_ - start); }

  // Skips spaces and tabs; returns what was skipped.
  std::string_view skip_blanks() {
    const std::size_t start = pos_;
    while (peek() == ' ' || peek() == '\t') {
      ++pos_;
    }
    return since(start);
  }

  // True at "\n" or "\r\n".
  bool at_newline() const { return peek() == '\n' || (peek() == '\r' && peek(1) == '\n'); }
  void skip_newline() { pos_ += peek() == '\r' ? 2 : 1; }

  // Records the first failure; always returns false so callers can `return fail(...)`.
  bool fail(std::size_t offset, std::string message) {
    if (!failure_) {
      failure_ = ParseFailure{offset, std::move(message)};
    }
    return false;
  }
  bool fail(std::string message) { return fail(pos_, std::move(message)); }
  const std::optional<ParseFailure>& failure() const { return failure_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::optional<ParseFailure> failure_;
};

// Why a byte cannot appear as itself in a comment or string, or null when it can. Tabs can; other
// control characters, including DEL and a carriage return without its line feed, cannot.
inline const char* control_character_problem(const Cursor& cursor) {
  const auto byte = static_cast<unsigned char>(cursor.peek());
  if (byte == '\r') {
    return cursor.peek(1) == '\n' ? nullptr : "a carriage return must be followed by a line feed";
  }
  if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
    return "control characters must be escaped";
  }
  return nullptr;
}

}  // namespace vozizu::tomledit::internal
