#pragma once
// A TOML 1.0 document that keeps every byte of its text: comments, blank lines, key order, the
// spelling of keys, strings and numbers, the blanks inside inline tables and arrays, and the line
// breaks (LF or CRLF). Printing an unedited document gives back the parsed text exactly; edits
// touch only what they move.
//
// Layout: the document is what a reader sees, a list of sections. The top-level section holds the
// `key = value` lines before the first header; every `[table]` or `[[array]]` header starts a
// section of its own. Each line owns the text before it (blank lines, comment lines, indentation)
// and the text after its value (blanks, a comment, the line break). What follows the last line
// (closing comments) is the trailer. Sections are kept in print order; each carries an `order`
// number so that a section taken out and put back (a moved table) returns to its place.
//
// A key of the top level is defined by lines of the top-level section whose key starts with it
// (`k = 1`, `k.a = 1`, `k = { ... }`) and by sections whose header starts with it (`[k]`,
// `[k.sub]`, `[[k]]`). `remove` takes all of those out as one `RootEntry`; `insert` puts such an
// entry back under another table, re-spelling keys and headers for the new place.
//
// Parsing validates the whole document (syntax, values, key and table definitions) and bounds the
// nesting of arrays and inline tables, so hostile input gives an error, never a deep recursion.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/tomledit/value.h"

namespace vozizu::tomledit {

// Arrays and inline tables nested deeper than this, and keys of more parts, are a parse error
// (and an edit that would make them is refused).
inline constexpr std::size_t max_nesting_depth = 128;
inline constexpr std::size_t max_key_parts = 128;

// A `key = value` line of a section.
struct KeyValue {
  std::string leading;       // blank lines, comment lines and indentation before the key
  Key key;                   // relative to the section; the last part's `after` is the blanks before `=`
  std::string after_equals;  // blanks after `=`
  Value value;
  std::string trailing;  // blanks, a comment and the line break after the value ("" at the end of the text)
};

enum class SectionKind { Table, ArrayOfTables };

// A `[table]` or `[[array of tables]]` header with the lines under it.
struct Section {
  SectionKind kind = SectionKind::Table;
  std::string leading;    // blank lines and comment lines before the header
  Key header;             // parts with the blanks inside the brackets
  std::string trailing;   // blanks, a comment and the line break after the closing bracket
  bool implicit = false;  // the header line is printed only when the section holds lines (or a comment)
  double order = 0;       // place among the sections (ascending)
  std::vector<KeyValue> entries;
};

// Everything that defines one key of the top level, as taken out of a document.
struct RootEntry {
  std::string name;
  std::vector<KeyValue> lines;    // top-level lines whose key starts with `name`, in order
  std::vector<Section> sections;  // sections whose header starts with `name`, in order
};

// What a key of the top level is.
enum class EntryKind {
  Absent,
  ExplicitTable,  // has a `[key]` header
  ImplicitTable,  // exists only through `[key.sub]` headers
  DottedTable,    // defined by `key.sub = ...` lines of the top-level section
  InlineTable,    // `key = { ... }`
  ArrayOfTables,  // `[[key]]`
  Value,          // any other value
};

class Document {
 public:
  // Parses a whole document. The error text says where and what: "line 3, column 7: ...".
  static Result<Document> parse(std::string_view text);

  // The document as text: the parsed text itself when nothing was edited.
  std::string print() const;

  // The line break used for new lines: the first one of the text, else "\n".
  const std::string& newline() const { return newline_; }

  EntryKind classify(std::string_view name) const;

  // The value at a path of plain key names (`{"general", "import"}`), found through tables, dotted
  // keys and inline tables; null when there is none or the path ends at a table. Arrays of tables
  // are not searched.
  const Value* find(std::initializer_list<std::string_view> path) const;

  // Takes every line and section of the top-level key `name` out of the document, each with the
  // comment lines directly above it. Text above a blank line that separates those comments from
  // the key stays in place. Nothing happens, and nothing is returned, when the key is absent.
  std::optional<RootEntry> remove(std::string_view name);

  // Appends an empty `[name]` section at the end. An error when the key exists.
  Result<void> create_table(std::string_view name);

  // Puts `entry` into the top-level table `table` under `key`, replacing what is there. Lines keep
  // their leading comments; moved sections keep their place and get their headers re-spelled
  // (`[old.x]` becomes `[table.key.x]`); the section of the entry's own `[old]` header becomes
  // implicit. Into an inline table the entry goes as an inline value. An error, with the document
  // unchanged, when `table` is absent or not a table, or when the moved keys would get too long
  // or the inline value too deep to parse again.
  Result<void> insert(std::string_view table, std::string_view key, RootEntry entry);

  // Moves the top-level key `old_key` to `table`.`key`: remove, create `table` as an explicit
  // table when it is absent, insert. Nothing happens when `old_key` is absent. An error, with the
  // document unchanged, when `table` exists and is not a table (or `insert` refuses).
  Result<void> relocate(std::string_view old_key, std::string_view table, std::string_view key);

  const std::vector<KeyValue>& root() const { return root_; }
  const std::vector<Section>& sections() const { return sections_; }
  const std::string& trailer() const { return trailer_; }

 private:
  friend class Parser;

  // Index of the `[name]` table section, if any.
  std::optional<std::size_t> find_table_section(std::string_view name) const;
  void insert_section(Section section);
  void remove_at_path(std::string_view table, std::string_view key);
  bool is_empty() const { return root_.empty() && sections_.empty() && trailer_.empty(); }

  std::string byte_order_mark_;  // kept in front of everything
  std::vector<KeyValue> root_;
  std::vector<Section> sections_;
  std::string trailer_;
  std::string newline_ = "\n";
  double next_order_ = 1;  // above every order given out, so new sections go last
};

}  // namespace vozizu::tomledit
