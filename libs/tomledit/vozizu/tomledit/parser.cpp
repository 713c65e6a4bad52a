// The parser: one pass over the text, building the sections and lines of a `Document` and checking
// every definition as it goes (see internal/definitions.h). Every byte of the text lands in exactly
// one piece of the document (a line's leading text, key parts, blanks, value spelling, trailing
// text, a header, the trailer), which is what makes printing give the text back.
//
// Arrays and inline tables are read by recursion, bounded by `max_nesting_depth`.

#include <string>

#include "vozizu/tomledit/document.h"
#include "vozizu/tomledit/internal/cursor.h"
#include "vozizu/tomledit/internal/definitions.h"
#include "vozizu/tomledit/internal/scalars.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::tomledit {

namespace {

// Bare keys are ASCII letters, digits, '-' and '_'; any other key part must be quoted.
bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Turns a byte offset into a 1-based line and column for error messages; an offset past the end
// stops at the end of the text.
std::string describe_position(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::size_t column = 1;
  for (std::size_t i = line_start; i < offset && i < text.size(); ++i) {
    // Columns count code points, not bytes: bytes of the form 10xxxxxx continue a UTF-8 sequence
    // and are skipped, so a two-byte "é" adds one column.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

class Parser {
 public:
  explicit Parser(std::string_view text) : cursor_(text) {}

  // The steps run in a fixed order: guess the line-ending style, check the whole text as UTF-8
  // before any reading, store and skip a byte order mark, and only then read lines.
  Result<Document> run() {
    const std::string_view text = cursor_.text();
    // The first line break alone decides the document's newline: it is set to "\r\n" when a
    // carriage return precedes it.
    const std::size_t newline = text.find('\n');
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') {
      document_.newline_ = "\r\n";
    }
    const std::size_t invalid = unicode::first_invalid_utf8(text);
    if (invalid != text.size()) {
      return make_error(describe_position(text, invalid) + ": the text is not valid UTF-8");
    }
    // The mark is stored apart from the lines, so it does not end up in the leading text of the
    // first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
      document_.byte_order_mark_ = "\xEF\xBB\xBF";
      cursor_.set_pos(3);
    }
    if (!read_document()) {
      // Every false return of the readers comes with a fault recorded in the cursor, whose offset
      // becomes the line and column of the message.
      const internal::ParseFailure& failure = *cursor_.failure();
      return make_error(describe_position(text, failure.offset) + ": " + failure.message);
    }
    return std::move(document_);
  }

 private:
  bool read_document() {
    // leading_start marks where the pending leading text begins. Blank lines, blanks and comments
    // collect until a header or key line takes them all, or until the end of the text, where they
    // become the trailer.
    std::size_t leading_start = cursor_.pos();
    while (true) {
      cursor_.skip_blanks();
      if (cursor_.at_end()) {
        document_.trailer_ = std::string(cursor_.since(leading_start));
        return true;
      }
      if (cursor_.peek() == '#') {
        if (!read_comment()) {
          return false;
        }
      }
      if (cursor_.at_newline()) {
        cursor_.skip_newline();
        continue;
      }
      // A comment on the last line with no line break leaves the cursor at the end; looping back
      // lets the end check put it into the trailer.
      if (cursor_.at_end()) {
        continue;
      }
      // A carriage return that at_newline did not accept has no line feed after it, which TOML
      // forbids.
      if (cursor_.peek() == '\r') {
        return cursor_.fail("a carriage return must be followed by a line feed");
      }
      const std::string leading(cursor_.since(leading_start));
      if (cursor_.peek() == '[') {
        if (!read_header(leading)) {
          return false;
        }
      } else if (!read_key_value(leading)) {
        return false;
      }
      // The line just read owns its trailing text and line break, so the next leading text starts
      // here.
      leading_start = cursor_.pos();
    }
  }

  bool read_comment() {
    cursor_.advance();  // '#'
    while (!cursor_.at_end() && !cursor_.at_newline()) {
      // Comments reject control characters too; the message says where the fault was.
      if (const char* problem = internal::control_character_problem(cursor_)) {
        return cursor_.fail(std::string(problem) + " (in a comment)");
      }
      cursor_.advance();
    }
    return true;
  }

  // Blanks, an optional comment and the line break (or the end of the text) after a line.
  bool read_line_end(std::string& trailing, const char* after_what) {
    const std::size_t start = cursor_.pos();
    cursor_.skip_blanks();
    if (cursor_.peek() == '#' && !read_comment()) {
      return false;
    }
    if (cursor_.at_newline()) {
      cursor_.skip_newline();
    } else if (cursor_.peek() == '\r') {
      return cursor_.fail("a carriage return must be followed by a line feed");
    } else if (!cursor_.at_end()) {
      return cursor_.fail(std::string("expected the end of the line after ") + after_what);
    }
    // trailing covers everything from the end of the value or header through the line break, so
    // the line prints back whole.
    trailing = std::string(cursor_.since(start));
    return true;
  }

  // before goes into the first part; each later part gets the blanks after its dot.
  bool read_key(Key& key, std::string before) {
    while (true) {
      KeyPart part;
      part.before = std::move(before);
      const std::size_t start = cursor_.pos();
      const char c = cursor_.peek();
      // Quoted parts never allow multi-line strings; name gets the decoded text while raw keeps
      // the quotes.
      if (c == '"' || c == '\'') {
        if (!internal::read_string(cursor_, false, part.name)) {
          return false;
        }
      } else {
        while (is_bare_key_char(cursor_.peek())) {
          cursor_.advance();
        }
        if (cursor_.pos() == start) {
          return cursor_.fail("expected a key");
        }
        part.name = std::string(cursor_.since(start));
      }
      part.raw = std::string(cursor_.since(start));
      // Blanks after a part, before '.', '=', ']' or whatever comes next, belong to that part.
      part.after = std::string(cursor_.skip_blanks());
      key.push_back(std::move(part));
      // Checked after the push, so a key of exactly max_key_parts parts is allowed and the fault
      // points at the part that went over.
      if (key.size() > max_key_parts) {
        return cursor_.fail(start, "a key has more than " + std::to_string(max_key_parts) + " parts");
      }
      if (cursor_.peek() != '.') {
        return true;
      }
      cursor_.advance();
      before = std::string(cursor_.skip_blanks());
    }
  }

  bool read_header(const std::string& leading) {
    const std::size_t start = cursor_.pos();
    Section section;
    section.leading = leading;
    cursor_.advance();
    // Only a second '[' right after the first makes an array-of-tables header; "[ [x]]" fails with
    // "expected a key".
    if (cursor_.peek() == '[') {
      section.kind = SectionKind::ArrayOfTables;
      cursor_.advance();
    }
    const std::string before(cursor_.skip_blanks());
    if (!read_key(section.header, before)) {
      return false;
    }
    const bool array = section.kind == SectionKind::ArrayOfTables;
    if (!cursor_.looking_at(array ? "]]" : "]")) {
      return cursor_.fail(array ? "expected ']]' to close the header" : "expected ']' to close the header");
    }
    cursor_.advance(array ? 2 : 1);
    if (!read_line_end(section.trailing, "a table header")) {
      return false;
    }
    // Definitions are checked only after the whole line has parsed, so syntax faults come first,
    // and redefinition faults point at the header's '['.
    std::string error;
    if (!definitions_.open_table(section.header, array, error)) {
      return cursor_.fail(start, error);
    }
    // Sections are numbered in text order from the document's counter.
    section.order = document_.next_order_++;
    document_.sections_.push_back(std::move(section));
    return true;
  }

  bool read_key_value(const std::string& leading) {
    const std::size_t start = cursor_.pos();
    KeyValue line;
    line.leading = leading;
    if (!read_key(line.key, "")) {
      return false;
    }
    // read_key has already consumed the blanks after the last part, so '=' must come next.
    if (cursor_.peek() != '=') {
      return cursor_.fail("expected '=' after a key");
    }
    cursor_.advance();
    line.after_equals = std::string(cursor_.skip_blanks());
    // Reading the line end after the value rejects a second value on the line, as in "a = 1 2".
    if (!read_value(line.value, 0) || !read_line_end(line.trailing, "a value")) {
      return false;
    }
    std::string error;
    if (!definitions_.define_value(line.key, error)) {
      return cursor_.fail(start, error);
    }
    // Lines before any header go to the root table; later ones go to the newest section.
    auto& lines = document_.sections_.empty() ? document_.root_ : document_.sections_.back().entries;
    lines.push_back(std::move(line));
    return true;
  }

  bool read_value(Value& value, std::size_t depth) {
    const std::size_t start = cursor_.pos();
    const char c = cursor_.peek();
    // Depth counts enclosing arrays and inline tables, with the top-level value at 0, so
    // containers nest at most max_nesting_depth levels.
    if (c == '[' || c == '{') {
      if (depth >= max_nesting_depth) {
        return cursor_.fail("arrays and inline tables are nested more than " + std::to_string(max_nesting_depth) +
                            " deep");
      }
      // Containers set their own text (raw for arrays, entries for inline tables), so they return
      // before raw is set below.
      return c == '[' ? read_array(value, depth) : read_inline_table(value, depth);
    }
    if (c == '"' || c == '\'') {
      value.kind = ValueKind::String;
      if (!internal::read_string(cursor_, true, value.text)) {
        return false;
      }
    } else if (cursor_.at_end() || cursor_.at_newline() || c == '#' || c == ',' || c == ']' || c == '}') {
      return cursor_.fail("expected a value");
    } else if (!internal::read_scalar(cursor_, value.kind)) {
      return false;
    }
    value.raw = std::string(cursor_.since(start));
    return true;
  }

  // Blanks, line breaks and comments between the elements of an array.
  bool skip_array_space() {
    // Unlike entries of an inline table, array elements may be separated by line breaks and
    // comments.
    while (true) {
      cursor_.skip_blanks();
      if (cursor_.peek() == '#' && !read_comment()) {
        return false;
      }
      if (!cursor_.at_newline()) {
        return true;
      }
      cursor_.skip_newline();
    }
  }

  bool read_array(Value& value, std::size_t depth) {
    const std::size_t start = cursor_.pos();
    value.kind = ValueKind::Array;
    cursor_.advance();
    while (true) {
      if (!skip_array_space()) {
        return false;
      }
      // A ']' right after '[' or after a ',' ends the array, so "[]" and "[1, 2,]" are both
      // accepted.
      if (cursor_.peek() == ']') {
        break;
      }
      if (cursor_.at_end()) {
        return cursor_.fail(start, "unterminated array");
      }
      Value item;
      // Space is skipped after an item before looking for ',', so a comment or line break may come
      // between an item and its comma.
      if (!read_value(item, depth + 1) || !skip_array_space()) {
        return false;
      }
      value.items.push_back(std::move(item));
      if (cursor_.peek() == ',') {
        cursor_.advance();
        continue;
      }
      if (cursor_.peek() != ']') {
        return cursor_.at_end() ? cursor_.fail(start, "unterminated array")
                                : cursor_.fail("expected ',' or ']' after an array element");
      }
      break;
    }
    cursor_.advance();
    // raw runs from '[' to ']' and includes the comments and line breaks inside, so the array
    // prints back as written.
    value.raw = std::string(cursor_.since(start));
    return true;
  }

  bool read_inline_table(Value& value, std::size_t depth) {
    const std::size_t start = cursor_.pos();
    value.kind = ValueKind::InlineTable;
    cursor_.advance();
    // Each inline table has its own Definitions: its keys are checked against one another, not
    // against the document's tables.
    internal::Definitions definitions;
    std::string before(cursor_.skip_blanks());
    // An empty table has no key part to hold the blanks between its braces, so padding keeps them.
    if (cursor_.peek() == '}') {
      value.padding = std::move(before);
      cursor_.advance();
      return true;
    }
    while (true) {
      if (cursor_.at_end()) {
        return cursor_.fail(start, "unterminated inline table");
      }
      const std::size_t key_start = cursor_.pos();
      InlineEntry entry;
      // The blanks after '{' or ',' go into the first key part.
      if (!read_key(entry.key, std::move(before))) {
        return false;
      }
      if (cursor_.peek() != '=') {
        return cursor_.fail("expected '=' after a key");
      }
      cursor_.advance();
      entry.after_equals = std::string(cursor_.skip_blanks());
      if (!read_value(entry.value, depth + 1)) {
        return false;
      }
      // The blanks after the value, up to ',' or '}', go into trailing.
      entry.trailing = std::string(cursor_.skip_blanks());
      std::string error;
      if (!definitions.define_value(entry.key, error)) {
        return cursor_.fail(key_start, error);
      }
      value.entries.push_back(std::move(entry));
      if (cursor_.peek() == ',') {
        cursor_.advance();
        before = std::string(cursor_.skip_blanks());
        // Unlike arrays, inline tables reject a trailing comma.
        if (cursor_.peek() == '}') {
          return cursor_.fail("an inline table cannot end with a comma");
        }
        continue;
      }
      if (cursor_.peek() == '}') {
        break;
      }
      if (cursor_.at_end()) {
        return cursor_.fail(start, "unterminated inline table");
      }
      // Only blanks may separate entries, so a line break here gets its own message, since an
      // inline table must stay on one line.
      return cursor_.fail(cursor_.at_newline() ? "an inline table must be on one line"
                                               : "expected ',' or '}' after an inline-table entry");
    }
    cursor_.advance();
    return true;
  }

  internal::Cursor cursor_;
  Document document_;
  // Shared by every header and key line of the document; inline tables check their keys with their
  // own instance.
  internal::Definitions definitions_;
};

// Each call uses a fresh Parser, so the cursor, document and definitions all start empty.
Result<Document> Document::parse(std::string_view text) { return Parser(text).run(); }

}  // namespace vozizu::tomledit
