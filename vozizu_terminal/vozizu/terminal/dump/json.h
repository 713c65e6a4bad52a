#pragma once
// The JSON form of cells, rows, storages, grids and sizes written by the reference-test dump.
//
// Compact (no white space), keys in a fixed order, standard JSON escaping. Written straight into a
// string so that a grid with a long history dumps without an intermediate document tree.
//
//   colour:   {"Named":"Foreground"} | {"Spec":{"r":1,"g":2,"b":3}} | {"Indexed":7}
//   cell:     {"c":" ","fg":colour,"bg":colour,"flags":"BOLD | ITALIC","extra":null|extra}
//   extra:    {"zerowidth":["\u0301"],"underline_color":null|colour,"hyperlink":null|hyperlink}
//   link:     {"inner":{"id":"...","uri":"..."}}
//   row:      {"inner":[cell,...],"occ":n}
//   storage:  {"inner":[row,... in physical order, spare rows included],"zero":n,"visible_lines":n,"len":n}
//   grid:     {"raw":storage,"columns":n,"lines":n,"display_offset":n,"max_scroll_limit":n}
//   size:     {"columns":n,"screen_lines":n}

#include <functional>
#include <string>
#include <string_view>

#include "vozizu/terminal/grid/grid.h"
#include "vozizu/terminal/grid/row.h"
#include "vozizu/terminal/grid/storage.h"
#include "vozizu/terminal/term/cell.h"
#include "vozizu/terminal/term/color.h"
#include "vozizu/terminal/term/size.h"

namespace vozizu::terminal::dump {

// Appending forms, for building larger documents.
void append_json(std::string& out, const Color& color);
void append_json(std::string& out, const CellHyperlink& hyperlink);
void append_json(std::string& out, const CellExtra& extra);
void append_json(std::string& out, const Cell& cell);
void append_json(std::string& out, const Row& row);
void append_json(std::string& out, const Storage& storage);
void append_json(std::string& out, const Grid& grid);
void append_json(std::string& out, const TermSize& size);

// The reference-test dump of `grid`: the document `to_json(normalized_for_dump(grid))` gives, written
// straight from the grid without making the normalised copy.
void append_dump_json(std::string& out, const Grid& grid);
std::string dump_json(const Grid& grid);
// The same document in pieces of about a mebibyte, each handed to `write` as soon as it is complete, so
// that a long history is written through one small buffer. A `write` that returns false stops it; the
// result is false then.
bool write_dump_json(const Grid& grid, const std::function<bool(std::string_view)>& write);

// A copy of `grid` in the form the reference-test dump writes: the ring rotated to start at 0 and
// holding exactly the screen lines plus the whole history limit, the missing history as empty rows.
Grid normalized_for_dump(const Grid& grid);

// The whole document as a string.
template <typename T>
std::string to_json(const T& value) {
  std::string out;
  append_json(out, value);
  return out;
}

}  // namespace vozizu::terminal::dump
