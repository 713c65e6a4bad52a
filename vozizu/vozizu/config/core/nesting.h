#pragma once
// The nesting limit of configuration documents.
//
// Every walk over the value tree (conversion from the TOML library, reading, merging, copying,
// destruction) recurses once per level, so a document deeper than the limit is refused before the
// TOML library parses it: a dotted key of thousands of components in a few kilobytes of text would
// otherwise overflow the stack (the Windows build has 1 MB).
//
// Depth counts the keys and array elements on the way from the document's root: `a = 1` is at depth 1,
// `a.b = 1` and `a = [1]`'s element at 2, a key under the header `[a.b]` at 3 and under `[[a.b]]` at 4.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vozizu::config {

inline constexpr std::size_t kMaxNestingDepth = 128;

struct TextPosition {
  std::size_t line = 1;    // from 1
  std::size_t column = 1;  // from 1, in bytes
  bool operator==(const TextPosition&) const = default;
};

// A scan of the text without parsing it: the position where a key, header, inline table or array first
// reaches deeper than `kMaxNestingDepth`, or nothing. The scan is linear and keeps no more than the
// limit's worth of state; it follows the lexical rules that matter for depth (strings, comments,
// headers, dotted keys, brackets) and is lenient about everything else, which the parser then reports.
//
// The count of a header does not know which of its parts are arrays of tables declared earlier (each
// of those adds a level), so the parsed tree can still be up to twice as deep as counted here; the
// TOML adapter measures the parsed tree before converting it.
std::optional<TextPosition> find_excess_nesting(std::string_view text);

}  // namespace vozizu::config
