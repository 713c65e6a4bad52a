#include "vozizu/terminal/dump/json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>

#include "vozizu/unicode/utf8.h"

// How the cells are written fast
// ------------------------------
// A grid with a full history is millions of cells, nearly all of them alike, and each is some 90 bytes
// of JSON. Everything of a cell's text except its character and its extra depends only on its two
// colours and its flags, so `CellWriter` keeps that middle part (from the character's closing quote to
// the extra's key) per (fg, bg, flags) in a small direct-mapped cache and appends it whole. A cell equal
// to the one before it without extras (a run of blanks, the unstored end of a row) is the previous
// cell's text again. The text of a row that was never written (the normalised dump's missing history)
// is made once per document.

namespace vozizu::terminal::dump {
namespace {

void append_number(std::string& out, std::uint64_t n) {
  std::array<char, 20> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  out.append(digits.data(), result.ptr);
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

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
    const std::array<char, 6> escape{'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xf]};
    out.append(escape.data(), escape.size());
  } else {
    unicode::append_utf8(out, unicode::scalar_or_replacement(c));
  }
}

// A character inside a string's quotes: printable ASCII as it is, the rest through the escapes.
void append_char(std::string& out, char32_t c) {
  if (c >= 0x20 && c < 0x80 && c != U'"' && c != U'\\') {
    out += static_cast<char>(c);
  } else {
    append_escaped(out, c);
  }
}

void append_char_string(std::string& out, char32_t c) {
  out += '"';
  append_char(out, c);
  out += '"';
}

// Texts are UTF-8 already; only the escapes are added. The peer's bytes reach these texts only through
// strict UTF-8 validation.
void append_text(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u == '"' || u == '\\') {
      out.append(text.substr(plain_from, i - plain_from));
      append_escaped(out, u);
      plain_from = i + 1;
    }
  }
  out.append(text.substr(plain_from));
  out += '"';
}

void append_color(std::string& out, const Color& color) {
  switch (color.kind()) {
    case Color::Kind::Named: {
      const std::string_view name = color_slot_name(color.slot());
      out += "{\"Named\":";
      if (name.empty()) {
        append_number(out, static_cast<std::uint16_t>(color.slot()));
      } else {
        out += '"';
        out += name;  // names need no escapes
        out += '"';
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

void append_hyperlink(std::string& out, const CellHyperlink& hyperlink) {
  out += "{\"inner\":{\"id\":";
  append_text(out, hyperlink.id());
  out += ",\"uri\":";
  append_text(out, hyperlink.uri());
  out += "}}";
}

void append_extra(std::string& out, const CellExtra& extra) {
  out += "{\"zerowidth\":[";
  bool first = true;
  for (const char32_t c : extra.zerowidth) {
    if (!first) out += ',';
    first = false;
    append_char_string(out, c);
  }
  out += "],\"underline_color\":";
  if (extra.underline_color) {
    append_color(out, *extra.underline_color);
  } else {
    out += "null";
  }
  out += ",\"hyperlink\":";
  if (extra.hyperlink) {
    append_hyperlink(out, *extra.hyperlink);
  } else {
    out += "null";
  }
  out += '}';
}

// Writes cells, remembering what it wrote before (see the top of the file). One per document.
class CellWriter {
 public:
  void append(std::string& out, const Cell& cell) {
    if (!cell.extra && last_valid_ && cell.c == last_c_ && cell.fg == last_fg_ && cell.bg == last_bg_ &&
        cell.flags == last_flags_) {
      out += last_;
      return;
    }
    const std::size_t start = out.size();
    out += "{\"c\":\"";
    append_char(out, cell.c);
    out += middle(cell);
    if (cell.extra) {
      append_extra(out, *cell.extra);
      out += '}';
      last_valid_ = false;
      return;
    }
    out += "null}";
    last_.assign(out, start);
    last_valid_ = true;
    last_c_ = cell.c;
    last_fg_ = cell.fg;
    last_bg_ = cell.bg;
    last_flags_ = cell.flags;
  }

  void append_row(std::string& out, const Row& row) {
    out += "{\"inner\":[";
    bool first = true;
    for (const Cell& cell : row.cells()) {
      if (!first) out += ',';
      first = false;
      append(out, cell);
    }
    out += "],\"occ\":";
    append_number(out, row.occ());
    out += '}';
  }

 private:
  // `","fg":..,"bg":..,"flags":"..","extra":` of the cell's colours and flags.
  const std::string& middle(const Cell& cell) {
    const std::uint32_t fg = std::bit_cast<std::uint32_t>(cell.fg);
    const std::uint32_t bg = std::bit_cast<std::uint32_t>(cell.bg);
    const std::uint16_t flags = bits(cell.flags);
    const std::size_t slot = (fg * 31u + bg * 7u + flags) % kCacheSize;
    Entry& entry = cache_[slot];
    if (!entry.valid || entry.fg != fg || entry.bg != bg || entry.flags != flags) {
      entry.text = "\",\"fg\":";
      append_color(entry.text, cell.fg);
      entry.text += ",\"bg\":";
      append_color(entry.text, cell.bg);
      entry.text += ",\"flags\":";
      append_text(entry.text, flags_text(cell.flags));
      entry.text += ",\"extra\":";
      entry.valid = true;
      entry.fg = fg;
      entry.bg = bg;
      entry.flags = flags;
    }
    return entry.text;
  }

  static constexpr std::size_t kCacheSize = 251;
  struct Entry {
    bool valid = false;
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    std::uint16_t flags = 0;
    std::string text;
  };
  std::array<Entry, kCacheSize> cache_;

  // The text of the last cell written when it had no extra.
  bool last_valid_ = false;
  char32_t last_c_ = 0;
  Color last_fg_;
  Color last_bg_;
  CellFlags last_flags_ = CellFlags::None;
  std::string last_;
};

static_assert(sizeof(Color) == sizeof(std::uint32_t));

void append_grid_fields(std::string& out, const Grid& grid) {
  out += ",\"columns\":";
  append_number(out, grid.columns());
  out += ",\"lines\":";
  append_number(out, grid.screen_lines());
  out += ",\"display_offset\":";
  append_number(out, grid.display_offset());
  out += ",\"max_scroll_limit\":";
  append_number(out, grid.max_scroll_limit());
  out += '}';
}

}  // namespace

void append_json(std::string& out, const Color& color) { append_color(out, color); }

void append_json(std::string& out, const CellHyperlink& hyperlink) { append_hyperlink(out, hyperlink); }

void append_json(std::string& out, const CellExtra& extra) { append_extra(out, extra); }

void append_json(std::string& out, const Cell& cell) { CellWriter().append(out, cell); }

void append_json(std::string& out, const Row& row) { CellWriter().append_row(out, row); }

void append_json(std::string& out, const Storage& storage) {
  CellWriter cells;
  out += "{\"inner\":[";
  bool first = true;
  for (const Row& row : storage.physical_rows()) {
    if (!first) out += ',';
    first = false;
    cells.append_row(out, row);
  }
  out += "],\"zero\":";
  append_number(out, storage.zero());
  out += ",\"visible_lines\":";
  append_number(out, storage.visible_lines());
  out += ",\"len\":";
  append_number(out, storage.len());
  out += '}';
}

void append_json(std::string& out, const Grid& grid) {
  out += "{\"raw\":";
  append_json(out, grid.raw());
  append_grid_fields(out, grid);
}

void append_json(std::string& out, const TermSize& size) {
  out += "{\"columns\":";
  append_number(out, size.columns);
  out += ",\"screen_lines\":";
  append_number(out, size.screen_lines);
  out += '}';
}

namespace {

// The normalised dump into `out`; after each row `flush(out)` may take what was written (false stops).
template <typename Flush>
bool append_dump(std::string& out, const Grid& grid, Flush flush) {
  const Storage& storage = grid.raw();
  const std::size_t wanted = grid.screen_lines() + grid.max_scroll_limit();
  const std::size_t missing = storage.len() < wanted ? wanted - storage.len() : 0;

  CellWriter cells;
  out += "{\"raw\":{\"inner\":[";
  const std::span<const Row> rows = storage.physical_rows();
  for (std::size_t i = 0; i < storage.len(); ++i) {
    if (i > 0) out += ',';
    std::size_t index = storage.zero() + i;
    if (index >= rows.size()) index -= rows.size();
    cells.append_row(out, rows[index]);
    if (!flush(out)) return false;
  }
  if (missing > 0) {
    std::string blank_row;
    cells.append_row(blank_row, Row(grid.columns()));
    for (std::size_t i = 0; i < missing; ++i) {
      if (i > 0 || storage.len() > 0) out += ',';
      out += blank_row;
      if (!flush(out)) return false;
    }
  }
  out += "],\"zero\":0,\"visible_lines\":";
  append_number(out, storage.visible_lines());
  out += ",\"len\":";
  append_number(out, storage.len() + missing);
  out += '}';
  append_grid_fields(out, grid);
  return true;
}

}  // namespace

void append_dump_json(std::string& out, const Grid& grid) {
  // A cell takes 90 bytes or so, few take more: one allocation for nearly every document.
  const std::size_t rows = std::max(grid.total_lines(), grid.screen_lines() + grid.max_scroll_limit());
  out.reserve(out.size() + rows * (grid.columns() * 90 + 16) + 128);
  append_dump(out, grid, [](const std::string&) { return true; });
}

std::string dump_json(const Grid& grid) {
  std::string out;
  append_dump_json(out, grid);
  return out;
}

bool write_dump_json(const Grid& grid, const std::function<bool(std::string_view)>& write) {
  // The buffer is reused for every piece: its memory is touched once, however long the history.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string buffer;
  buffer.reserve(kPiece + 64 * 1024);
  const auto flush = [&write](std::string& out) {
    if (out.size() < kPiece) return true;
    const bool written = write(out);
    out.clear();
    return written;
  };
  return append_dump(buffer, grid, flush) && (buffer.empty() || write(buffer));
}

Grid normalized_for_dump(const Grid& grid) {
  Grid copy = grid;
  copy.initialize_all();
  copy.truncate();
  return copy;
}

}  // namespace vozizu::terminal::dump
