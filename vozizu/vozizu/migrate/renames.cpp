/*
 * Parses a TOML text into an editable document and moves each listed top-level key in the table's
 * order, stopping at the first key that cannot move.
 */
#include "vozizu/migrate/renames.h"

namespace vozizu::migrate {

Result<tomledit::Document> apply_key_renames(std::string_view text) {
  Result<tomledit::Document> document = tomledit::Document::parse(text);
  if (!document) return Error{"TOML parsing error: " + document.error().message};
  // Each move sees the document as the earlier ones left it; on the first failure the document is
  // discarded.
  for (const KeyRename& rename : kKeyRenames) {
    if (Result<void> moved = relocate_toml_key(*document, rename.old_key, rename.table, rename.key); !moved) {
      return moved.error();
    }
  }
  return document;
}

Result<void> relocate_toml_key(tomledit::Document& document, std::string_view old_key, std::string_view table,
                               std::string_view key) {
  return document.relocate(old_key, table, key);
}

}  // namespace vozizu::migrate
