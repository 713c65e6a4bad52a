#pragma once
// Printed forms of the engine's values for debug output. They read like records, "Name { field:
// value, ... }", and are stable: the same automaton prints the same text on every platform and in
// every run (no addresses, nothing in hash order). They allocate; build them only for a record that
// is written.

#include <string>
#include <string_view>

#include "vozizu/regex/lazy_dfa.h"
#include "vozizu/regex/match_kind.h"

namespace vozizu::regex {

// The text in double quotes, with '"' and '\' escaped by a backslash, \n \r \t as such, other
// control characters (C0, DEL, C1) as \u{XX} and bytes that are not UTF-8 as \x{XX}.
std::string debug_quoted(std::string_view text);

std::string_view match_kind_name(MatchKind kind);

// What the automaton is: "Dfa { pattern: "a+", case_insensitive: false, reversed: false,
// match_kind: LeftmostFirst, can_match_empty: false, reports_by_character: false, nfa_instructions: 9,
// byte_classes: 3 }" (no pattern field for an automaton built from an NFA).
std::string automaton_to_string(const LazyDfa& dfa);

// The state of its cache: "Cache { states: 3, clears: 0, memory: 1260 }" (memory in bytes).
std::string cache_to_string(const LazyDfa& dfa);

// Both: "LazyDfa { dfa: Dfa { .. }, cache: Cache { .. } }".
std::string to_string(const LazyDfa& dfa);

}  // namespace vozizu::regex
