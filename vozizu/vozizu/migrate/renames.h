#pragma once
// The keys of the top level that have moved into sections, and moving them in a TOML document
// without losing its comments and layout.

#include <array>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/tomledit/document.h"

namespace vozizu::migrate {

struct KeyRename {
  std::string_view old_key;  // a key of the top level
  std::string_view table;    // the table it moved to
  std::string_view key;      // its name there
};

// Applied in this order.
inline constexpr std::array<KeyRename, 8> kKeyRenames = {{
    {"draw_bold_text_with_bright_colors", "colors", "draw_bold_text_with_bright_colors"},
    {"key_bindings", "keyboard", "bindings"},
    {"mouse_bindings", "mouse", "bindings"},
    {"live_config_reload", "general", "live_config_reload"},
    {"working_directory", "general", "working_directory"},
    {"ipc_socket", "general", "ipc_socket"},
    {"import", "general", "import"},
    {"shell", "terminal", "shell"},
}};

// Parses the text and moves every renamed key to its new place. A text that does not parse fails
// with "TOML parsing error: " and the parser's message; a key whose new table is there but is not a
// table (`colors = 5`) fails with a message naming both.
Result<tomledit::Document> apply_key_renames(std::string_view text);

// Moves the top-level `old_key` to `table`.`key`, creating `table` when there is none. The moved
// item replaces one already at the new place and takes over the old key's comments; a moved
// `[old_key]` section is re-headed and keeps its header only if it holds values of its own. Nothing
// happens when `old_key` is absent. On failure the document is unchanged.
Result<void> relocate_toml_key(tomledit::Document& document, std::string_view old_key, std::string_view table,
                               std::string_view key);

}  // namespace vozizu::migrate
