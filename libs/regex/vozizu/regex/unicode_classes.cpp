/*
 * Resolves the names of the pattern syntax's character classes to CodePointSets built from the
 * shared Unicode tables. A \p spec without '=' or ':' goes through `named`, which tries "any",
 * "ascii" and "assigned", then a general category, a script and a binary property, in that order;
 * the first hit wins. A spec with a separator accepts only general category or script properties.
 * The Perl classes use the Unicode tables, while the POSIX classes are fixed ASCII sets.
 */
#include "vozizu/regex/unicode_classes.h"

#include <string>

namespace vozizu::regex {

namespace {

CodePointSet from_ranges(std::span<const CodePointRange> ranges) {
  return CodePointSet::from_ranges(std::vector<CodePointRange>(ranges.begin(), ranges.end()));
}

// Keeps each run whose value passes `wanted` as one range. Runs that touch are not merged here;
// that is left to CodePointSet::from_ranges.
CodePointSet from_runs(std::span<const unicode::ValueRun> runs, auto&& wanted) {
  std::vector<CodePointRange> ranges;
  for (const unicode::ValueRun& run : runs) {
    if (wanted(run.value)) {
      ranges.push_back({run.first, run.last});
    }
  }
  return from_ranges(ranges);
}

std::optional<CodePointSet> general_category(std::string_view loose) {
  const unicode::PropertyAlias* alias = unicode::find_alias(unicode::general_category_aliases(), loose);
  if (!alias) {
    return std::nullopt;
  }
  const std::uint32_t mask = alias->value;
  // An alias value is a bit mask over category numbers, so one name can stand for several
  // categories. For example, a mask with bits 1 and 2 set keeps the runs whose category is 1 or 2.
  return from_runs(unicode::general_category_runs(),
                   [mask](std::uint16_t category) { return (mask >> category) & 1u; });
}

std::optional<CodePointSet> script(std::string_view loose) {
  const unicode::PropertyAlias* alias = unicode::find_alias(unicode::script_aliases(), loose);
  if (!alias) {
    return std::nullopt;
  }
  const std::uint32_t wanted = alias->value;
  return from_runs(unicode::script_runs(), [wanted](std::uint16_t value) { return value == wanted; });
}

std::optional<CodePointSet> binary_property(std::string_view loose) {
  const unicode::PropertyAlias* alias = unicode::find_alias(unicode::binary_property_aliases(), loose);
  if (!alias) {
    return std::nullopt;
  }
  return from_ranges(unicode::binary_property_ranges(alias->value));
}

std::optional<CodePointSet> named(const std::string& loose) {
  if (loose == "any") {
    return CodePointSet::all();
  }
  if (loose == "ascii") {
    return CodePointSet{{0, 0x7F}};
  }
  if (loose == "assigned") {
    // "Assigned" is the complement of the unassigned category, Cn.
    auto unassigned = general_category("cn");
    unassigned->negate();
    return unassigned;
  }
  if (auto set = general_category(loose)) {
    return set;
  }
  if (auto set = script(loose)) {
    return set;
  }
  return binary_property(loose);
}

}  // namespace

std::optional<CodePointSet> unicode_property_class(std::string_view spec) {
  const std::size_t separator = spec.find_first_of("=:");
  if (separator == std::string_view::npos) {
    return named(unicode::loose_name(spec));
  }
  bool negated = false;
  std::string_view name = spec.substr(0, separator);
  // Negation is recognised only in the "!=" spelling, so "sc!=Greek" looks up the name "sc" and
  // negates the result. With ':' the '!' stays part of the name.
  if (spec[separator] == '=' && !name.empty() && name.back() == '!') {
    negated = true;
    name.remove_suffix(1);
  }
  const std::string property = unicode::loose_name(name);
  const std::string value = unicode::loose_name(spec.substr(separator + 1));
  std::optional<CodePointSet> set;
  // Any other property name, such as "Block", leaves `set` empty, and the spec yields nothing.
  if (property == "gc" || property == "generalcategory") {
    set = general_category(value);
  } else if (property == "sc" || property == "script") {
    set = script(value);
  }
  // The set is negated after the lookup, so an unknown value still yields nothing rather than
  // everything.
  if (set && negated) {
    set->negate();
  }
  return set;
}

CodePointSet perl_class(char kind) {
  switch (kind) {
    case 'd': return *general_category("nd");
    case 's': return *binary_property("whitespace");
    // Every kind other than 'd' and 's' gives the word set, not only 'w'.
    default: return from_ranges(unicode::word_ranges());
  }
}

std::optional<CodePointSet> posix_class(std::string_view name) {
  if (name == "alnum") return CodePointSet{{'0', '9'}, {'A', 'Z'}, {'a', 'z'}};
  if (name == "alpha") return CodePointSet{{'A', 'Z'}, {'a', 'z'}};
  if (name == "ascii") return CodePointSet{{0, 0x7F}};
  if (name == "blank") return CodePointSet{{'\t', '\t'}, {' ', ' '}};
  if (name == "cntrl") return CodePointSet{{0, 0x1F}, {0x7F, 0x7F}};
  if (name == "digit") return CodePointSet{{'0', '9'}};
  if (name == "graph") return CodePointSet{{'!', '~'}};
  if (name == "lower") return CodePointSet{{'a', 'z'}};
  if (name == "print") return CodePointSet{{' ', '~'}};
  if (name == "punct") return CodePointSet{{'!', '/'}, {':', '@'}, {'[', '`'}, {'{', '~'}};
  // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
  if (name == "space") return CodePointSet{{'\t', '\r'}, {' ', ' '}};
  if (name == "upper") return CodePointSet{{'A', 'Z'}};
  if (name == "word") return CodePointSet{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}};
  if (name == "xdigit") return CodePointSet{{'0', '9'}, {'A', 'F'}, {'a', 'f'}};
  return std::nullopt;
}

}  // namespace vozizu::regex
