#pragma once
// Unicode character properties for regular expressions: general category, script, the binary
// properties of the UCD (Alphabetic, White_Space, Uppercase, ...), the word characters and simple
// case folding.
//
// Tables are sorted range lists generated from the UCD (gen/generate.py); lookups are binary
// searches. Property and value names are matched loosely (UAX #44 LM3): compare `loose_name` forms.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vozizu::unicode {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// A run of code points that share one value of an enumerated property.
struct ValueRun {
  char32_t first;
  char32_t last;
  std::uint16_t value;
};

// A loosely matched name and what it stands for (a category mask, a script or property index).
struct PropertyAlias {
  const char* loose_name;
  std::uint32_t value;
};

// Where a binary property's ranges lie in the shared range array.
struct RangeSlice {
  std::uint32_t first_range;
  std::uint32_t range_count;
};

// One member of a case folding orbit and the next member of that orbit (cyclic).
struct CaseOrbitEntry {
  char32_t code_point;
  char32_t next;
};

// Lower case without spaces, underscores and hyphens.
std::string loose_name(std::string_view name);

// General category: runs over all code points, value = category index. The alias value is a bit
// mask over category indices (a single category or a group such as L or LC).
std::span<const ValueRun> general_category_runs();
std::span<const PropertyAlias> general_category_aliases();

// Script: runs over all code points, value = script index ("Unknown" where not assigned).
std::span<const ValueRun> script_runs();
std::span<const PropertyAlias> script_aliases();

// Binary properties: the alias value is an index for binary_property_ranges.
std::span<const PropertyAlias> binary_property_aliases();
std::span<const CodePointRange> binary_property_ranges(std::uint32_t property);

// Word characters: Alphabetic, marks, decimal numbers, connector punctuation, Join_Control.
std::span<const CodePointRange> word_ranges();
bool is_word_char(char32_t c);

// The Uppercase property.
bool is_uppercase(char32_t c);

// Sorted by code point; only code points with another member in their orbit appear.
std::span<const CaseOrbitEntry> case_orbits();

// The alias with this loose name, or nullptr.
const PropertyAlias* find_alias(std::span<const PropertyAlias> aliases, std::string_view loose);

namespace detail {
extern const ValueRun general_category_runs[];
extern const std::size_t general_category_run_count;
extern const PropertyAlias general_category_aliases[];
extern const std::size_t general_category_alias_count;
extern const ValueRun script_runs[];
extern const std::size_t script_run_count;
extern const PropertyAlias script_aliases[];
extern const std::size_t script_alias_count;
extern const RangeSlice binary_properties[];
extern const std::size_t binary_property_count;
extern const CodePointRange binary_property_ranges[];
extern const PropertyAlias binary_property_aliases[];
extern const std::size_t binary_property_alias_count;
extern const CodePointRange word_ranges[];
extern const std::size_t word_range_count;
extern const CaseOrbitEntry case_orbits[];
extern const std::size_t case_orbit_count;
extern const std::uint8_t unassigned_category;
extern const std::uint16_t unknown_script;
}  // namespace detail

}  // namespace vozizu::unicode
