// The message bar's layout works on Unicode scalar values: every line is built as a list of
// characters, wide characters followed by one space, and is padded to `columns` characters.

#include "vozizu/display/message_bar.h"

#include <algorithm>
#include <cmath>

#include "vozizu/display/truncate.h"
#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"
#include "vozizu/unicode/width.h"

namespace vozizu::display {

bool MessageBuffer::push(Message message) {
  if (std::find(messages_.begin(), messages_.end(), message) != messages_.end()) return false;
  messages_.push_back(std::move(message));
  return true;
}

bool MessageBuffer::pop() {
  if (messages_.empty()) return false;
  const Message front = std::move(messages_.front());
  messages_.pop_front();
  std::erase(messages_, front);
  return true;
}

void MessageBuffer::remove_target(std::string_view target) {
  std::erase_if(messages_, [&](const Message& m) { return m.target && *m.target == target; });
}

namespace {

// Cells a character takes in the bar: controls (C0, DEL, C1) none.
std::size_t cell_width(char32_t c) {
  const int width = unicode::char_width(c);
  return width < 0 ? 0 : static_cast<std::size_t>(width);
}

void pad(std::u32string& line, std::size_t columns) {
  if (line.size() < columns) line.append(columns - line.size(), U' ');
}

}  // namespace

std::vector<std::string> layout_message_text(const Message& message, const DisplaySize& size) {
  const std::size_t columns = size.columns;
  const double available = std::floor((size.height - 2.0 * size.padding_y) / size.cell_height);
  const std::size_t available_lines = available > 0 ? static_cast<std::size_t>(available) : 0;
  const std::size_t max_lines = available_lines > 3 ? available_lines - 3 : 0;

  const std::u32string text = to_u32(unicode::trim_white_space(message.text));

  const std::size_t first_line_width = columns >= 4 ? columns - 4 : 0;
  std::vector<std::u32string> lines;
  std::u32string line;
  std::size_t line_cells = 0;

  const auto end_line = [&](char32_t breaker) {
    std::u32string moved;
    if (!unicode::is_white_space(breaker)) {
      // Wrap at the last blank: the word after it moves to the next line, the blank is dropped.
      const auto blank =
          std::find_if(line.rbegin(), line.rend(), [](char32_t c) { return unicode::is_white_space(c); });
      if (blank != line.rend()) {
        const auto blank_at = blank.base() - 1;
        moved.assign(blank_at + 1, line.end());
        line.erase(blank_at, line.end());
      }
    }
    pad(line, columns);
    lines.push_back(std::move(line));
    line = std::move(moved);
    line_cells = line.size();
  };

  for (const char32_t c : text) {
    // The first line leaves room for the close button.
    const bool first_line_full = lines.empty() && columns >= 3 && line_cells >= first_line_width;
    if (c == U'\n' || line_cells >= columns || first_line_full) {
      end_line(c);
      if (unicode::is_white_space(c)) continue;
    }
    const std::size_t width = cell_width(c);
    line.push_back(c);
    if (width == 2) line.push_back(U' ');
    line_cells += width;
  }
  pad(line, columns);
  lines.push_back(std::move(line));

  if (lines.size() > max_lines) {
    lines.resize(max_lines);
    if (columns > 18 && !lines.empty()) {
      std::u32string truncated = to_u32(kTruncatedText);
      pad(truncated, columns);
      lines.back() = std::move(truncated);
    }
  }
  if (columns >= 3 && !lines.empty()) {
    std::u32string& first = lines.front();
    first.resize(std::min(first.size(), columns - 3));
    first += to_u32(kCloseButtonText);
  }

  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto& l : lines) out.push_back(unicode::utf32_to_utf8(l));
  return out;
}

}  // namespace vozizu::display
