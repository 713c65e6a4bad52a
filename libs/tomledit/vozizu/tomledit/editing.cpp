// Moving keys of the top level: remove, create_table, insert and relocate.
//
// A removed key keeps the comment lines directly above each of its lines; text above the last
// blank line before it stays where it was (joined to whatever follows). Removed sections keep
// their `order`, so putting them back returns them to their place with re-spelled headers. Lines
// go to the end of their new table (or, for a table made of dotted keys, after its last line).
// A line break missing after the text's last line is added by the printer when a line follows.

#include <algorithm>

#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit {
namespace {

// Splits the text before a line into what stays (up to and including the last blank line) and
// what moves with the line (the comment lines directly above it and its indentation).
std::pair<std::string, std::string> split_leading(const std::string& leading) {
  std::size_t keep = 0;
  std::size_t line_start = 0;
  while (true) {
    const std::size_t end = leading.find('\n', line_start);
    if (end == std::string::npos) {
      break;
    }
    const std::string_view line = std::string_view(leading).substr(line_start, end - line_start);
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
      keep = end + 1;
    }
    line_start = end + 1;
  }
  return {leading.substr(0, keep), leading.substr(keep)};
}

// The comment lines of a leading text (its trailing indentation dropped), or "" when it has none.
std::string comment_lines(const std::string& leading) {
  const std::size_t end = leading.rfind('\n');
  if (end == std::string::npos || leading.find('#') == std::string::npos) {
    return "";
  }
  return leading.substr(0, end + 1);
}

bool ends_with_blank_line(const std::string& text) {
  std::string_view rest = text;
  if (rest.ends_with("\r\n")) {
    rest.remove_suffix(2);
  } else if (rest.ends_with('\n')) {
    rest.remove_suffix(1);
  } else {
    return false;
  }
  return rest.empty() || rest.ends_with('\n');
}

// The length of the blank lines that open `text`.
std::size_t blank_lines_at_start(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      end = i + 1;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      break;
    }
  }
  return end;
}

// `first` followed by `second`, without a run of blank lines where the two meet.
std::string join_blank_lines(const std::string& first, std::string_view second) {
  if (ends_with_blank_line(first)) {
    second.remove_prefix(blank_lines_at_start(second));
  }
  return first + std::string(second);
}

// `part` renamed to `name`, keeping its blanks, and its spelling when the name is the same.
KeyPart renamed(const KeyPart& part, std::string_view name) {
  KeyPart result = make_key_part(name);
  if (part.name == name) {
    result.raw = part.raw;
  }
  result.before = part.before;
  result.after = part.after;
  return result;
}

// `key` with its first part replaced by `prefix` (the first new part takes the old blanks before,
// the last one the old blanks after).
Key replace_first_part(const Key& key, const std::vector<std::string_view>& prefix) {
  Key result;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    KeyPart part = make_key_part(prefix[i]);
    if (i == 0) {
      part.before = key[0].before;
    }
    if (i + 1 == prefix.size()) {
      part = renamed(KeyPart{key[0].name, key[0].raw, part.before, key[0].after}, prefix[i]);
    }
    result.push_back(std::move(part));
  }
  result.insert(result.end(), key.begin() + 1, key.end());
  return result;
}

// --- Conversion of a removed entry into one inline value ---------------------------------------

struct Tree {
  std::optional<Value> value;
  std::vector<std::string> names;  // of the children, in order
  std::vector<Tree> children;
  bool array_of_tables = false;
  std::vector<Tree> elements;

  Tree& child(const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) {
        return children[i];
      }
    }
    names.push_back(name);
    children.emplace_back();
    return children.back();
  }
};

void add_line(Tree& table, const Key& key, std::size_t from, const Value& value) {
  Tree* node = &table;
  for (std::size_t i = from; i < key.size(); ++i) {
    node = &node->child(key[i].name);
  }
  node->value = value;
}

InlineEntry make_inline_entry(std::string_view name, Value value, bool first) {
  InlineEntry entry;
  entry.key.push_back(make_key_part(name));
  entry.key[0].before = first ? "" : " ";
  entry.key[0].after = " ";
  entry.after_equals = " ";
  entry.value = std::move(value);
  return entry;
}

Value to_value(const Tree& node) {
  if (node.value) {
    return *node.value;
  }
  Value value;
  if (node.array_of_tables) {
    value.kind = ValueKind::Array;
    value.raw = "[";
    for (const Tree& element : node.elements) {
      value.items.push_back(to_value(element));
      value.raw += (value.items.size() > 1 ? ", " : "") + value.items.back().to_text();
    }
    value.raw += "]";
    return value;
  }
  value.kind = ValueKind::InlineTable;
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    value.entries.push_back(make_inline_entry(node.names[i], to_value(node.children[i]), value.entries.empty()));
  }
  if (!value.entries.empty()) {
    value.entries.front().key[0].before = " ";
    value.entries.back().trailing = " ";
  }
  return value;
}

// Adds the lines of a section to `base` (the tree of the removed key, or the newest element of
// an array of tables named by the key), walking the header from its second part on.
void add_section(Tree& base, const Section& section) {
  Tree* node = &base;
  for (std::size_t i = 1; i < section.header.size(); ++i) {
    node = &node->child(section.header[i].name);
    if (i + 1 == section.header.size() && section.kind == SectionKind::ArrayOfTables) {
      node->array_of_tables = true;
      node->elements.emplace_back();
    }
    if (node->array_of_tables && !node->elements.empty()) {
      node = &node->elements.back();
    }
  }
  for (const KeyValue& line : section.entries) {
    add_line(*node, line.key, 0, line.value);
  }
}

// The whole entry as one value: a plain `name = value` line gives its value; tables, dotted keys
// and arrays of tables become inline tables and arrays of inline tables.
Value entry_to_value(const RootEntry& entry) {
  Tree root;
  for (const KeyValue& line : entry.lines) {
    if (line.key.size() == 1) {
      return line.value;
    }
    add_line(root, line.key, 1, line.value);
  }
  const bool array = std::any_of(entry.sections.begin(), entry.sections.end(), [](const Section& section) {
    return section.header.size() == 1 && section.kind == SectionKind::ArrayOfTables;
  });
  root.array_of_tables = array;
  for (const Section& section : entry.sections) {
    if (array && (section.header.size() == 1 || root.elements.empty())) {
      root.elements.emplace_back();
    }
    add_section(array ? root.elements.back() : root, section);
  }
  return to_value(root);
}

// The comment after a line or header, with its line break, or "".
std::string trailing_comment(const std::string& trailing, const std::string& newline) {
  const std::size_t hash = trailing.find('#');
  if (hash == std::string::npos) {
    return "";
  }
  std::string comment = trailing.substr(hash);
  if (!comment.ends_with('\n')) {
    comment += newline;
  }
  return comment;
}

// Every comment of a removed entry, as whole lines: an inline table has no room for comments, so
// they go above the line of the table that the entry moves into.
std::string collect_comments(const RootEntry& entry, const std::string& newline) {
  std::string comments;
  const auto add_lines = [&](const std::vector<KeyValue>& lines) {
    for (const KeyValue& line : lines) {
      comments += comment_lines(line.leading);
      comments += trailing_comment(line.trailing, newline);
    }
  };
  add_lines(entry.lines);
  for (const Section& section : entry.sections) {
    comments += comment_lines(section.leading);
    comments += trailing_comment(section.trailing, newline);
    add_lines(section.entries);
  }
  comments.erase(0, blank_lines_at_start(comments));
  return comments;
}

// How many arrays and inline tables nest in `value`, itself included.
std::size_t nesting_of(const Value& value) {
  std::size_t deepest = 0;
  for (const Value& item : value.items) {
    deepest = std::max(deepest, nesting_of(item));
  }
  for (const InlineEntry& entry : value.entries) {
    deepest = std::max(deepest, nesting_of(entry.value));
  }
  return value.kind == ValueKind::Array || value.kind == ValueKind::InlineTable ? deepest + 1 : 0;
}

void add_inline_entry(Value& table, std::string_view name, Value value) {
  InlineEntry entry = make_inline_entry(name, std::move(value), false);
  if (table.entries.empty()) {
    entry.key[0].before = table.padding.empty() ? "" : " ";
    entry.trailing = table.padding.empty() ? "" : " ";
    table.entries.push_back(std::move(entry));
    return;
  }
  InlineEntry& last = table.entries.back();
  // Follow the table's own spacing: around `=` as the last entry, after `,` as the second one.
  entry.key[0].before =
      table.entries.size() > 1 ? table.entries[1].key[0].before : (last.key[0].before.empty() ? "" : " ");
  entry.key.back().after = last.key.back().after;
  entry.after_equals = last.after_equals;
  entry.trailing = last.trailing;
  last.trailing = table.entries.size() > 1 ? table.entries[table.entries.size() - 2].trailing : "";
  table.entries.push_back(std::move(entry));
}

void remove_inline_entries(Value& table, std::string_view name) {
  for (std::size_t i = 0; i < table.entries.size();) {
    if (table.entries[i].key[0].name != name) {
      ++i;
      continue;
    }
    const InlineEntry removed = std::move(table.entries[i]);
    table.entries.erase(table.entries.begin() + static_cast<std::ptrdiff_t>(i));
    if (table.entries.empty()) {
      table.padding = removed.key[0].before;
    } else if (i == 0) {
      table.entries[0].key[0].before = removed.key[0].before;
    } else if (i == table.entries.size()) {
      table.entries.back().trailing = removed.trailing;
    }
  }
}

}  // namespace

std::optional<RootEntry> Document::remove(std::string_view name) {
  if (classify(name) == EntryKind::Absent) {
    return std::nullopt;
  }
  // (Removed sections return to their place when inserted; only removed lines leave a gap.)
  const bool first_item_removed = !root_.empty() && root_[0].key[0].name == name;
  RootEntry entry;
  entry.name = std::string(name);
  std::vector<Section> kept_sections;
  for (Section& section : sections_) {
    (section.header[0].name == name ? entry.sections : kept_sections).push_back(std::move(section));
  }
  sections_ = std::move(kept_sections);

  std::string stays;  // text above removed lines that stays in place
  std::vector<KeyValue> kept_lines;
  for (KeyValue& line : root_) {
    if (line.key[0].name == name) {
      auto [keep, move] = split_leading(line.leading);
      stays = join_blank_lines(stays, keep);
      line.leading = std::move(move);
      entry.lines.push_back(std::move(line));
    } else {
      line.leading = join_blank_lines(stays, line.leading);
      stays.clear();
      kept_lines.push_back(std::move(line));
    }
  }
  root_ = std::move(kept_lines);
  if (!stays.empty()) {
    if (!sections_.empty()) {
      sections_[0].leading = join_blank_lines(stays, sections_[0].leading);
    } else {
      trailer_ = join_blank_lines(stays, trailer_);
    }
  }
  if (first_item_removed) {
    // The blank lines that separated the removed first item from the next one would now open the text.
    std::string& leading = !root_.empty() ? root_[0].leading : !sections_.empty() ? sections_[0].leading : trailer_;
    leading.erase(0, blank_lines_at_start(leading));
  }
  return entry;
}

Result<void> Document::create_table(std::string_view name) {
  if (classify(name) != EntryKind::Absent) {
    return make_error("cannot create table '" + std::string(name) + "': the key exists");
  }
  Section section;
  section.header.push_back(make_key_part(name));
  section.trailing = newline_;
  section.order = next_order_++;
  if (!is_empty()) {
    // The closing comments of the text stay above the new table, with a blank line between.
    section.leading = std::move(trailer_);
    trailer_.clear();
    if (!section.leading.empty() && !section.leading.ends_with('\n')) {
      section.leading += newline_;
    }
    if (!ends_with_blank_line(section.leading)) {
      section.leading += newline_;
    }
  }
  sections_.push_back(std::move(section));
  return {};
}

void Document::insert_section(Section section) {
  const auto place = std::upper_bound(sections_.begin(), sections_.end(), section.order,
                                      [](double order, const Section& other) { return order < other.order; });
  sections_.insert(place, std::move(section));
}

void Document::remove_at_path(std::string_view table, std::string_view key) {
  std::erase_if(root_, [&](const KeyValue& line) {
    return line.key.size() >= 2 && line.key[0].name == table && line.key[1].name == key;
  });
  for (KeyValue& line : root_) {
    if (line.key.size() == 1 && line.key[0].name == table && line.value.is_table()) {
      remove_inline_entries(line.value, key);
    }
  }
  std::erase_if(sections_, [&](const Section& section) {
    return section.header.size() >= 2 && section.header[0].name == table && section.header[1].name == key;
  });
  if (const std::optional<std::size_t> index = find_table_section(table)) {
    std::erase_if(sections_[*index].entries, [&](const KeyValue& line) { return line.key[0].name == key; });
  }
}

Result<void> Document::insert(std::string_view table, std::string_view key, RootEntry entry) {
  const EntryKind kind = classify(table);
  if (kind == EntryKind::Absent) {
    return make_error("there is no table '" + std::string(table) + "'");
  }
  if (kind == EntryKind::Value || kind == EntryKind::ArrayOfTables) {
    return make_error("'" + std::string(table) + "' is not a table");
  }
  // What the text could not hold: moved headers (and lines under a dotted-key table) get one part
  // more; an inline value sits one level below the table's own braces.
  const std::string too_long = "its keys would have more than " + std::to_string(max_key_parts) + " parts";
  for (const Section& section : entry.sections) {
    if (section.header.size() + 1 > max_key_parts) {
      return make_error(too_long);
    }
  }
  Value inline_value;
  if (kind == EntryKind::InlineTable) {
    inline_value = entry_to_value(entry);
    if (nesting_of(inline_value) + 1 > max_nesting_depth) {
      return make_error("it would be nested more than " + std::to_string(max_nesting_depth) + " deep");
    }
  } else if (kind == EntryKind::DottedTable) {
    for (const KeyValue& line : entry.lines) {
      if (line.key.size() + 1 > max_key_parts) {
        return make_error(too_long);
      }
    }
  }
  remove_at_path(table, key);

  if (kind == EntryKind::InlineTable) {
    auto line = std::find_if(root_.begin(), root_.end(),
                             [&](const KeyValue& l) { return l.key.size() == 1 && l.key[0].name == table; });
    const std::string comments = collect_comments(entry, newline_);
    const std::size_t indentation = line->leading.rfind('\n') + 1;  // npos + 1 == 0
    line->leading.insert(indentation, comments);
    add_inline_entry(line->value, key, std::move(inline_value));
    return {};
  }

  const std::vector<std::string_view> new_section_prefix = {table, key};
  for (Section& section : entry.sections) {
    section.header = replace_first_part(section.header, new_section_prefix);
    if (section.header.size() == 2 && section.kind == SectionKind::Table) {
      section.implicit = true;
    }
    insert_section(std::move(section));
  }
  if (entry.lines.empty()) {
    return {};
  }

  if (kind == EntryKind::DottedTable) {
    std::size_t after = 0;
    for (std::size_t i = 0; i < root_.size(); ++i) {
      if (root_[i].key[0].name == table) {
        after = i + 1;
      }
    }
    for (KeyValue& line : entry.lines) {
      line.key = replace_first_part(line.key, new_section_prefix);
      root_.insert(root_.begin() + static_cast<std::ptrdiff_t>(after++), std::move(line));
    }
    return {};
  }

  std::optional<std::size_t> index = find_table_section(table);
  if (!index) {
    // Only sub-tables exist: give the table a header of its own, just before the first of them.
    const auto first =
        std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.header[0].name == table; });
    Section section;
    section.header.push_back(make_key_part(table));
    section.trailing = newline_;
    const double previous = first == sections_.begin() ? 0.0 : std::prev(first)->order;
    section.order = (previous + first->order) / 2;
    if (!root_.empty() || first != sections_.begin()) {
      section.leading = newline_;
    }
    index = static_cast<std::size_t>(first - sections_.begin());
    sections_.insert(first, std::move(section));
  }
  Section& destination = sections_[*index];
  destination.implicit = false;
  for (KeyValue& line : entry.lines) {
    line.key = replace_first_part(line.key, {key});
    destination.entries.push_back(std::move(line));
  }
  return {};
}

Result<void> Document::relocate(std::string_view old_key, std::string_view table, std::string_view key) {
  if (classify(old_key) == EntryKind::Absent) {
    return {};
  }
  if (old_key == table) {
    return make_error("cannot move '" + std::string(old_key) + "' into itself");
  }
  const EntryKind kind = classify(table);
  if (kind == EntryKind::Value || kind == EntryKind::ArrayOfTables) {
    return make_error("cannot move '" + std::string(old_key) + "' to '" + std::string(table) + "." + std::string(key) +
                      "': '" + std::string(table) + "' is not a table");
  }
  // Made on a copy, so that a refused insertion leaves the document as it was.
  Document edited = *this;
  if (kind == EntryKind::Absent) {
    // Made before the removal, which may empty the text: the new table still needs its blank line.
    Result<void> created = edited.create_table(table);
    if (!created) {
      return created;
    }
  }
  std::optional<RootEntry> entry = edited.remove(old_key);
  Result<void> inserted = edited.insert(table, key, std::move(*entry));
  if (!inserted) {
    return make_error("cannot move '" + std::string(old_key) + "' to '" + std::string(table) + "." + std::string(key) +
                      "': " + inserted.error().message);
  }
  *this = std::move(edited);
  return {};
}

}  // namespace vozizu::tomledit
