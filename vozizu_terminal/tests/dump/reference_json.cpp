// The grid dump's first writer, kept as the reference the fast one must match byte for byte: one
// function per value, each cell written field by field.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "dump/reference_json.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal::testing {
namespace {

// Passes c through scalar_or_replacement first, so only that function's result is ever encoded.
// Invalid scalar values therefore still yield a well-formed string.
void append_utf8(std::string& out, char32_t c) { unicode::append_utf8(out, unicode::scalar_or_replacement(c)); }

// Escapes one character of a JSON string: quote, backslash and the C0 controls; the controls with a
// short form use it, the others are written as \u00xx with lower-case hexadecimal.
void append_escaped(std::string& out, char32_t c) {
  switch (c) {
    case U'"': out += "\\\""; return;
    case U'\\': out += "\\\\"; return;
    case U'\b': out += "\\b"; return;
    case U'\f': out += "\\f"; return;
    case U'\n': out += "\\n"; return;
    case U'\r': out += "\\r"; return;
    case U'\t': out += "\\t"; return;
    default: break;
  }
  if (c < 0x20) {
    out += fmt::format("\\u{:04x}", static_cast<std::uint32_t>(c));
  } else {
    append_utf8(out, c);
  }
}

// Writes one character as a one-character JSON string. This format is used for both the cell
// character and each zero-width mark.
void append_char_string(std::string& out, char32_t c) {
  out += '"';
  append_escaped(out, c);
  out += '"';
}

// Texts are UTF-8 already; only the escapes are added. The peer's bytes reach these texts only through
// strict UTF-8 validation.
void append_text(std::string& out, std::string_view text) {
  out += '"';
  for (const char byte : text) {
    // The unsigned cast keeps bytes of 0x80 and above from turning negative. Otherwise they would
    // match u < 0x20 and be escaped, breaking multi-byte sequences.
    const auto u = static_cast<unsigned char>(byte);
    if (u < 0x20 || byte == '"' || byte == '\\') {
      // Widening the byte to char32_t reuses the character escapes. Only bytes below 0x20, the
      // quote and the backslash reach this call.
      append_escaped(out, u);
    } else {
      out += byte;
    }
  }
  out += '"';
}

void append_number(std::string& out, std::uint64_t n) { fmt::format_to(std::back_inserter(out), "{}", n); }

void append_reference(std::string& out, const Color& color) {
  switch (color.kind()) {
    case Color::Kind::Named: {
      std::string_view name = color_slot_name(color.slot());
      out += "{\"Named\":";
      // A slot without a name is written as its bare number, for example {"Named":300}. A named
      // slot is written as its quoted name.
      if (name.empty()) {
        append_number(out, static_cast<std::uint16_t>(color.slot()));
      } else {
        append_text(out, name);
      }
      out += '}';
      return;
    }
    case Color::Kind::Spec: {
      const Rgb rgb = color.rgb();
      out += "{\"Spec\":{\"r\":";
      append_number(out, rgb.r);
      out += ",\"g\":";
      append_number(out, rgb.g);
      out += ",\"b\":";
      append_number(out, rgb.b);
      out += "}}";
      return;
    }
    case Color::Kind::Indexed:
      out += "{\"Indexed\":";
      append_number(out, color.index());
      out += '}';
      return;
  }
}

void append_reference(std::string& out, const CellHyperlink& hyperlink) {
  out += "{\"inner\":{\"id\":";
  append_text(out, hyperlink.id());
  out += ",\"uri\":";
  append_text(out, hyperlink.uri());
  out += "}}";
}

void append_reference(std::string& out, const CellExtra& extra) {
  // Every key is always present. An empty zero-width list gives [], and an absent underline colour
  // or hyperlink gives null.
  out += "{\"zerowidth\":[";
  bool first = true;
  for (const char32_t c : extra.zerowidth) {
    if (!first) out += ',';
    first = false;
    append_char_string(out, c);
  }
  out += "],\"underline_color\":";
  if (extra.underline_color) {
    append_reference(out, *extra.underline_color);
  } else {
    out += "null";
  }
  out += ",\"hyperlink\":";
  if (extra.hyperlink) {
    append_reference(out, *extra.hyperlink);
  } else {
    out += "null";
  }
  out += '}';
}

void append_reference(std::string& out, const Cell& cell) {
  out += "{\"c\":";
  append_char_string(out, cell.c);
  out += ",\"fg\":";
  append_reference(out, cell.fg);
  out += ",\"bg\":";
  append_reference(out, cell.bg);
  out += ",\"flags\":";
  // Flags are written as the text that flags_text makes from them, not as a number.
  append_text(out, flags_text(cell.flags));
  out += ",\"extra\":";
  // A cell without an extra gets "extra":null, not an object with empty fields.
  if (cell.extra) {
    append_reference(out, *cell.extra);
  } else {
    out += "null";
  }
  out += '}';
}

void append_reference(std::string& out, const Row& row) {
  out += "{\"inner\":[";
  bool first = true;
  for (const Cell& cell : row.cells()) {
    if (!first) out += ',';
    first = false;
    append_reference(out, cell);
  }
  out += "],\"occ\":";
  // occ follows the cells, as the row reports it.
  append_number(out, row.occ());
  out += '}';
}

void append_reference(std::string& out, const Storage& storage) {
  out += "{\"inner\":[";
  bool first = true;
  // Rows are written in physical_rows order, followed by zero, visible_lines and len exactly as
  // the storage reports them.
  for (const Row& row : storage.physical_rows()) {
    if (!first) out += ',';
    first = false;
    append_reference(out, row);
  }
  out += "],\"zero\":";
  append_number(out, storage.zero());
  out += ",\"visible_lines\":";
  append_number(out, storage.visible_lines());
  out += ",\"len\":";
  append_number(out, storage.len());
  out += '}';
}

void append_reference(std::string& out, const Grid& grid) {
  out += "{\"raw\":";
  append_reference(out, grid.raw());
  out += ",\"columns\":";
  append_number(out, grid.columns());
  out += ",\"lines\":";
  // The key "lines" carries the grid's screen_lines.
  append_number(out, grid.screen_lines());
  out += ",\"display_offset\":";
  append_number(out, grid.display_offset());
  out += ",\"max_scroll_limit\":";
  append_number(out, grid.max_scroll_limit());
  out += '}';
}

}  // namespace

// Builds the whole document in one string, so it has no pieces and no way to stop early the way
// write_dump_json does.
std::string reference_json(const Grid& grid) {
  std::string out;
  append_reference(out, grid);
  return out;
}

std::string reference_json(const Row& row) {
  std::string out;
  append_reference(out, row);
  return out;
}

}  // namespace vozizu::terminal::testing
