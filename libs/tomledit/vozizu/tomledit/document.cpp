// Printing and reading a document. Editing is in editing.cpp, parsing in parser.cpp.

#include "vozizu/tomledit/document.h"

#include <algorithm>

namespace vozizu::tomledit {
namespace {

// Appends pieces of text line by line. An edited document can put a piece after a line that had
// no line break (the last line of the parsed text); the line break is added then.
class Printer {
 public:
  // The Printer keeps references, so `out` and `newline` must outlive it.
  Printer(std::string& out, const std::string& newline) : out_(out), newline_(newline) {}

  // An empty piece writes nothing and leaves an open line as it was. Any other piece first ends an
  // open line with the document's line break.
  void start(const std::string& piece) {
    if (piece.empty()) {
      return;
    }
    if (line_open_) {
      out_ += newline_;
    }
    line_open_ = false;
    out_ += piece;
  }

  // The trailing text normally carries the line's own break. A last line parsed without one leaves
  // the line open, so the next piece added after an edit gets `newline_` first.
  void line(const std::string& leading, const std::string& body, const std::string& trailing) {
    if (line_open_) {
      out_ += newline_;
    }
    out_ += leading;
    out_ += body;
    out_ += trailing;
    line_open_ = !out_.ends_with('\n');
  }

 private:
  std::string& out_;
  const std::string& newline_;
  bool line_open_ = false;
};

void print_lines(Printer& printer, const std::vector<KeyValue>& lines) {
  for (const KeyValue& line : lines) {
    printer.line(line.leading, render_key(line.key) + "=" + line.after_equals + line.value.to_text(), line.trailing);
  }
}

// This compares `count` key parts starting at `from` with the path names starting at `path_from`.
// Callers check the lengths first, so the indexing stays in range.
bool key_names_equal(const Key& key, std::size_t from, std::initializer_list<std::string_view> path,
                     std::size_t path_from, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (key[from + i].name != *(path.begin() + path_from + i)) {
      return false;
    }
  }
  return true;
}

// Looks `path` (from `path_from` on) up among the entries of an inline table.
const Value* find_in_inline(const Value& table, std::initializer_list<std::string_view> path, std::size_t path_from) {
  const std::size_t remaining = path.size() - path_from;
  for (const InlineEntry& entry : table.entries) {
    const std::size_t length = entry.key.size();
    if (length > remaining || !key_names_equal(entry.key, 0, path, path_from, length)) {
      continue;
    }
    if (length == remaining) {
      return &entry.value;
    }
    if (entry.value.is_table()) {
      if (const Value* found = find_in_inline(entry.value, path, path_from + length)) {
        return found;
      }
    }
  }
  return nullptr;
}

// Looks `path` up among lines whose keys follow the first `prefix_length` parts of the path.
const Value* find_in_lines(const std::vector<KeyValue>& lines, std::initializer_list<std::string_view> path,
                           std::size_t prefix_length) {
  const std::size_t remaining = path.size() - prefix_length;
  for (const KeyValue& line : lines) {
    const std::size_t length = line.key.size();
    if (length > remaining || !key_names_equal(line.key, 0, path, prefix_length, length)) {
      continue;
    }
    if (length == remaining) {
      return &line.value;
    }
    if (line.value.is_table()) {
      if (const Value* found = find_in_inline(line.value, path, prefix_length + length)) {
        return found;
      }
    }
  }
  return nullptr;
}

bool starts_with_names(const Key& key, const Key& prefix) {
  if (key.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (key[i].name != prefix[i].name) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The byte order mark is printed first, then the root lines, then each section. An implicit
// section with no entries and no comment after its header prints only its leading text. The
// trailer comes last.
std::string Document::print() const {
  std::string out = byte_order_mark_;
  Printer printer(out, newline_);
  print_lines(printer, root_);
  for (const Section& section : sections_) {
    if (section.implicit && section.entries.empty() && section.trailing.find('#') == std::string::npos) {
      printer.start(section.leading);  // the comments above stay, the header goes
      continue;
    }
    const bool array = section.kind == SectionKind::ArrayOfTables;
    printer.line(section.leading, (array ? "[[" : "[") + render_key(section.header) + (array ? "]]" : "]"),
                 section.trailing);
    print_lines(printer, section.entries);
  }
  printer.start(trailer_);
  return out;
}

// Root lines are checked first, and a one-part key with this name decides at once. Dotted keys are
// only noted. Among the sections, the first one-part header with this name decides. Otherwise
// dotted keys win over deeper headers: "a.b = 1" together with "[a.c]" gives DottedTable.
EntryKind Document::classify(std::string_view name) const {
  bool dotted = false;
  for (const KeyValue& line : root_) {
    if (line.key[0].name != name) {
      continue;
    }
    if (line.key.size() == 1) {
      return line.value.is_table() ? EntryKind::InlineTable : EntryKind::Value;
    }
    dotted = true;
  }
  bool sub_tables = false;
  for (const Section& section : sections_) {
    if (section.header[0].name != name) {
      continue;
    }
    if (section.header.size() == 1) {
      if (section.kind == SectionKind::ArrayOfTables) {
        return EntryKind::ArrayOfTables;
      }
      return section.implicit ? EntryKind::ImplicitTable : EntryKind::ExplicitTable;
    }
    sub_tables = true;
  }
  return dotted ? EntryKind::DottedTable : sub_tables ? EntryKind::ImplicitTable : EntryKind::Absent;
}

// The root lines are searched first, then each table section in order. A header that is as long as
// the path or longer is skipped, because a header is never a value itself.
const Value* Document::find(std::initializer_list<std::string_view> path) const {
  if (path.size() == 0) {
    return nullptr;
  }
  if (const Value* found = find_in_lines(root_, path, 0)) {
    return found;
  }
  // Only arrays declared before a section are collected, so this skips a table such as `[a.b]`
  // that follows `[[a]]`.
  std::vector<const Key*> arrays;  // headers of arrays of tables: nothing under them is searched
  for (const Section& section : sections_) {
    if (section.kind == SectionKind::ArrayOfTables) {
      arrays.push_back(&section.header);
      continue;
    }
    const bool under_array = std::any_of(arrays.begin(), arrays.end(),
                                         [&](const Key* array) { return starts_with_names(section.header, *array); });
    const std::size_t length = section.header.size();
    if (under_array || length >= path.size() || !key_names_equal(section.header, 0, path, 0, length)) {
      continue;
    }
    if (const Value* found = find_in_lines(section.entries, path, length)) {
      return found;
    }
  }
  return nullptr;
}

// This returns the index of the first `Table` section whose header is exactly the one part `name`.
// Dotted headers and arrays of tables never match.
std::optional<std::size_t> Document::find_table_section(std::string_view name) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& section = sections_[i];
    if (section.kind == SectionKind::Table && section.header.size() == 1 && section.header[0].name == name) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace vozizu::tomledit
