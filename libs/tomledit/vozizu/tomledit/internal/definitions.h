#pragma once
// Which keys and tables a document has defined so far, to reject what TOML forbids: a key given
// twice, a table opened twice, a header over a value or an inline table, dotted keys that reach
// into a table opened by a header, `[[x]]` over a table that is not an array of tables.
//
// Tables carry how they came to be: implicitly (as the parent of a header), by a header, or by
// dotted keys. A header may open an implicit table once; dotted keys may extend tables that they
// made themselves (or implicit ones, which they then make their own) but never a table opened by
// a header; a header may reach through any table to open a sub-table. `[[x]]` starts a new table
// each time, and later headers under `x` reach into the newest one.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vozizu/tomledit/value.h"

namespace vozizu::tomledit::internal {

class Definitions {
 public:
  Definitions();
  ~Definitions();
  Definitions(const Definitions&) = delete;
  Definitions& operator=(const Definitions&) = delete;

  // A `[key]` or `[[key]]` header: defines the table and makes it the one later lines go to.
  // On a fault, `error` says what and false is returned.
  bool open_table(const Key& key, bool array_of_tables, std::string& error);

  // A `key = value` line (or inline-table entry) of the current table.
  bool define_value(const Key& key, std::string& error);

 private:
  struct Node;
  std::unique_ptr<Node> root_;
  Node* current_;
};

}  // namespace vozizu::tomledit::internal
