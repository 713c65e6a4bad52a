#include "vozizu/config/core/nesting.h"

#include <vector>

namespace vozizu::config {

namespace {

bool is_bare_key_char(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  // Non-ASCII bytes are taken as key characters too: counting a component too many only errs on the
  // safe side.
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' ||
         byte >= 0x80;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<TextPosition> run() {
    while (pos_ < text_.size()) {
      const char ch = text_[pos_];
      if (ch == ' ' || ch == '\t' || ch == '\r') {
        ++pos_;
      } else if (ch == '\n') {
        ++pos_;
        if (frames_.empty()) {
          expect_key_ = true;
        }
      } else if (ch == '#') {
        skip_comment();
      } else if (frames_.empty() && expect_key_ && ch == '[') {
        if (!header()) {
          return position_of(failure_);
        }
      } else if (expect_key_) {
        if (!key()) {
          return position_of(failure_);
        }
      } else if (!value_char(ch)) {
        return position_of(failure_);
      }
    }
    return std::nullopt;
  }

 private:
  struct Frame {
    bool is_table;
    std::size_t depth;  // the depth of the inline table or array itself
  };

  bool exceeds(std::size_t depth, std::size_t at) {
    if (depth > kMaxNestingDepth) {
      failure_ = at;
      return true;
    }
    return false;
  }

  // `[a.b]` or `[[a.b]]` at the start of a line.
  bool header() {
    const std::size_t start = pos_;
    ++pos_;
    const bool array_of_tables = pos_ < text_.size() && text_[pos_] == '[';
    if (array_of_tables) {
      ++pos_;
    }
    // The elements of an array of tables are one level below the array.
    header_depth_ = key_components() + (array_of_tables ? 1 : 0);
    if (exceeds(header_depth_, start)) {
      return false;
    }
    // Whatever follows on the line (the closing brackets, a comment, junk) is no key.
    expect_key_ = false;
    return true;
  }

  // A key (dotted or not) up to its `=`, at the top level or inside an inline table.
  bool key() {
    const std::size_t start = pos_;
    const std::size_t base = frames_.empty() ? header_depth_ : frames_.back().depth;
    value_depth_ = base + key_components();
    if (exceeds(value_depth_, start)) {
      return false;
    }
    if (pos_ < text_.size()) {
      const char next = text_[pos_];
      if (next == '=') {
        ++pos_;
      } else if (next != '\n' && next != '}' && next != ']' && next != ',') {
        ++pos_;  // not a key at all: step over it, the parser reports it
      }
    }
    expect_key_ = false;
    return true;
  }

  // One character where a value, or the punctuation between values, is expected.
  bool value_char(char ch) {
    switch (ch) {
      case '"':
      case '\'': {
        const std::size_t start = pos_;
        if (exceeds(value_depth_, start)) {
          return false;
        }
        skip_string();
        return true;
      }
      case '{':
      case '[':
        if (exceeds(value_depth_, pos_)) {
          return false;
        }
        frames_.push_back(Frame{ch == '{', value_depth_});
        ++pos_;
        if (ch == '{') {
          expect_key_ = true;
        } else {
          value_depth_ = frames_.back().depth + 1;
        }
        return true;
      case '}':
      case ']':
        if (!frames_.empty()) {
          frames_.pop_back();
        }
        ++pos_;
        if (!frames_.empty() && !frames_.back().is_table) {
          value_depth_ = frames_.back().depth + 1;
        }
        return true;
      case ',':
        ++pos_;
        if (!frames_.empty()) {
          if (frames_.back().is_table) {
            expect_key_ = true;
          } else {
            value_depth_ = frames_.back().depth + 1;
          }
        }
        return true;
      default:
        if (exceeds(value_depth_, pos_)) {
          return false;
        }
        ++pos_;  // a number, boolean, date or anything the parser will judge
        return true;
    }
  }

  // The components of a dotted key; stops at the first character that continues no key.
  std::size_t key_components() {
    std::size_t count = 0;
    while (true) {
      skip_blanks();
      if (pos_ >= text_.size()) {
        return count;
      }
      const char ch = text_[pos_];
      if (ch == '"' || ch == '\'') {
        skip_single_line_string(ch);
      } else if (is_bare_key_char(ch)) {
        while (pos_ < text_.size() && is_bare_key_char(text_[pos_])) {
          ++pos_;
        }
      } else {
        return count;
      }
      ++count;
      skip_blanks();
      if (pos_ >= text_.size() || text_[pos_] != '.') {
        return count;
      }
      ++pos_;
    }
  }

  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }

  void skip_comment() {
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      ++pos_;
    }
  }

  void skip_string() {
    const char quote = text_[pos_];
    if (text_.substr(pos_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''")) {
      skip_multi_line_string(quote);
    } else {
      skip_single_line_string(quote);
    }
  }

  // From the opening quote past the closing one (or to the end of the line when it is missing).
  void skip_single_line_string(char quote) {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      const char ch = text_[pos_++];
      if (quote == '"' && ch == '\\' && pos_ < text_.size() && text_[pos_] != '\n') {
        ++pos_;
      } else if (ch == quote) {
        return;
      }
    }
  }

  void skip_multi_line_string(char quote) {
    pos_ += 3;
    const std::string_view closing = quote == '"' ? "\"\"\"" : "'''";
    while (pos_ < text_.size()) {
      if (quote == '"' && text_[pos_] == '\\') {
        pos_ += 2;
      } else if (text_.substr(pos_, 3) == closing) {
        pos_ += 3;
        // Up to two more quotes may close the string ("""a"""" is the text a").
        while (pos_ < text_.size() && text_[pos_] == quote) {
          ++pos_;
        }
        return;
      } else {
        ++pos_;
      }
    }
  }

  TextPosition position_of(std::size_t offset) const {
    TextPosition position;
    for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++position.line;
        position.column = 1;
      } else {
        ++position.column;
      }
    }
    return position;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t failure_ = 0;
  std::vector<Frame> frames_;
  std::size_t header_depth_ = 0;
  std::size_t value_depth_ = 0;
  bool expect_key_ = true;
};

}  // namespace

std::optional<TextPosition> find_excess_nesting(std::string_view text) { return Scanner(text).run(); }

}  // namespace vozizu::config
