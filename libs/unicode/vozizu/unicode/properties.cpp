/*
 * Exposes the generated detail:: arrays as spans and answers membership questions over them.
 * Sorted range lists are searched with in_ranges. Aliases, whose loose names are kept sorted in
 * byte order, are found with find_alias once a caller has passed the name through loose_name.
 * is_word_char and is_uppercase decide ASCII inline and search the generated ranges for everything
 * else.
 */
#include "vozizu/unicode/properties.h"

#include <algorithm>
#include <cstring>

#include "vozizu/unicode/text.h"

namespace vozizu::unicode {

namespace {

// upper_bound returns the first range that starts after c, so c is a member only if the range just
// before it reaches c. Example: with ranges {0x41..0x5A, 0xC0..0xD6} and c = 0x50, upper_bound
// lands on the second range, the previous range is 0x41..0x5A, and 0x50 <= 0x5A gives true. The
// ranges must be sorted and non-overlapping.
bool in_ranges(std::span<const CodePointRange> ranges, char32_t c) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                             [](char32_t value, const CodePointRange& r) { return value < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

std::uint32_t uppercase_property() {
  // The alias is looked up on every call, by the loose name "uppercase".
  const PropertyAlias* alias = find_alias(binary_property_aliases(), "uppercase");
  return alias ? alias->value : 0;
}

}  // namespace

std::string loose_name(std::string_view name) {
  std::string result;
  for (char ch : name) {
    // Drops separators and lower-cases ASCII letters only. "White_Space", "white space" and
    // "WHITE-SPACE" all become "whitespace"; non-ASCII bytes pass through unchanged.
    if (ch == ' ' || ch == '_' || ch == '-') {
      continue;
    }
    result.push_back(ascii_lowercase(ch));
  }
  return result;
}

std::span<const ValueRun> general_category_runs() {
  return {detail::general_category_runs, detail::general_category_run_count};
}
std::span<const PropertyAlias> general_category_aliases() {
  return {detail::general_category_aliases, detail::general_category_alias_count};
}
std::span<const ValueRun> script_runs() { return {detail::script_runs, detail::script_run_count}; }
std::span<const PropertyAlias> script_aliases() { return {detail::script_aliases, detail::script_alias_count}; }
std::span<const PropertyAlias> binary_property_aliases() {
  return {detail::binary_property_aliases, detail::binary_property_alias_count};
}
std::span<const CodePointRange> binary_property_ranges(std::uint32_t property) {
  // An index past the table yields an empty span, so any membership test on it is false.
  if (property >= detail::binary_property_count) {
    return {};
  }
  const RangeSlice& slice = detail::binary_properties[property];
  // Each property owns a slice of the one shared range array, starting at first_range and holding
  // range_count entries.
  return {detail::binary_property_ranges + slice.first_range, slice.range_count};
}
std::span<const CodePointRange> word_ranges() { return {detail::word_ranges, detail::word_range_count}; }
std::span<const CaseOrbitEntry> case_orbits() { return {detail::case_orbits, detail::case_orbit_count}; }

bool is_word_char(char32_t c) {
  if (c < 0x80) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  }
  // Non-ASCII code points are decided by the word ranges. Those ranges must also hold the
  // non-ASCII word characters, since ASCII never reaches them.
  return in_ranges(word_ranges(), c);
}

bool is_uppercase(char32_t c) {
  if (c < 0x80) {
    return c >= 'A' && c <= 'Z';
  }
  static_assert(sizeof(char32_t) == 4);
  return in_ranges(binary_property_ranges(uppercase_property()), c);
}

const PropertyAlias* find_alias(std::span<const PropertyAlias> aliases, std::string_view loose) {
  // The generator sorts aliases by name (byte order).
  auto it = std::lower_bound(aliases.begin(), aliases.end(), loose, [](const PropertyAlias& a, std::string_view name) {
    return std::string_view(a.loose_name) < name;
  });
  if (it != aliases.end() && std::string_view(it->loose_name) == loose) {
    return &*it;
  }
  return nullptr;
}

}  // namespace vozizu::unicode
