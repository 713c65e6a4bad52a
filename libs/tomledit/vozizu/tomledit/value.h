#pragma once
// Values and keys of a TOML document as written: every piece keeps its exact spelling, so a value
// that nobody edits prints back byte for byte.

#include <string>
#include <string_view>
#include <vector>

namespace vozizu::tomledit {

// One part of a (possibly dotted) key. `name` is the decoded key, `raw` its spelling (bare,
// "basic" or 'literal'), `before`/`after` the blanks around it: between dots, after `{` or `,` in
// an inline table, inside the brackets of a header, and before `=` for the last part.
struct KeyPart {
  std::string name;
  std::string raw;
  std::string before;
  std::string after;

  bool operator==(const KeyPart&) const = default;
};

// A dotted key, outermost part first. Never empty.
using Key = std::vector<KeyPart>;

// A key part for `name`, spelled bare when it can be and as a basic string otherwise.
KeyPart make_key_part(std::string_view name);

// The key as written: parts with their blanks, joined by dots.
std::string render_key(const Key& key);

// True when `name` can be written as a bare key (letters, digits, '-' and '_').
bool is_bare_key(std::string_view name);

enum class ValueKind {
  String,
  Integer,
  Float,
  Boolean,
  OffsetDateTime,
  LocalDateTime,
  LocalDate,
  LocalTime,
  Array,
  InlineTable,
};

struct InlineEntry;

// A value. Scalars and arrays print as `raw`, their exact text; an inline table prints from its
// entries, so that entries can be added to it. The decoded parts (`text`, `items`) are for reading.
struct Value {
  ValueKind kind = ValueKind::Boolean;
  std::string raw;                   // every kind but InlineTable (empty there): the text as written
  std::string text;                  // String: the decoded string
  std::vector<Value> items;          // Array: the elements
  std::vector<InlineEntry> entries;  // InlineTable: `key = value` pairs in order
  std::string padding;               // InlineTable without entries: the blanks between the braces

  bool is_table() const { return kind == ValueKind::InlineTable; }

  // The exact text of the value.
  std::string to_text() const;

  // The entry of an inline table whose whole key is `name` (not a dotted key), or null.
  const Value* get(std::string_view name) const;
};

// `key = value` inside an inline table: the key's first part carries the blanks after `{` or `,`,
// its last part the blanks before `=`; `after_equals` the blanks after `=`, `trailing` the blanks
// after the value up to the next `,` or `}`.
struct InlineEntry {
  Key key;
  std::string after_equals;
  Value value;
  std::string trailing;
};

// A basic-string literal of `text` ("..." with escapes as needed).
std::string quote_string(std::string_view text);

}  // namespace vozizu::tomledit
