#pragma once
// Test helper: runs a lazy DFA over a whole text and collects where it reports match ends.

#include <optional>
#include <string_view>
#include <vector>

#include "vozizu/regex/lazy_dfa.h"
#include "vozizu/regex/utf8.h"

namespace vozizu::regex {

struct DfaWalk {
  std::vector<std::size_t> ends;  // offsets where a reported match ended, in order
  bool gave_up = false;
};

// The start of the character that holds byte i. A reversed text stores each character last
// byte first, so there the character starts after the previous lead byte.
inline std::size_t character_start(std::string_view text, std::size_t i, bool reversed) {
  if (reversed) {
    while (i > 0 && is_utf8_continuation(static_cast<std::uint8_t>(text[i - 1]))) {
      --i;
    }
  } else {
    while (i > 0 && is_utf8_continuation(static_cast<std::uint8_t>(text[i]))) {
      --i;
    }
  }
  return i;
}

// Feeds the text until the automaton dies, then end of input. A match seen after byte i ended
// before byte i, or, for an automaton that reports by character, before the character holding it.
inline DfaWalk walk_dfa(LazyDfa& dfa, std::string_view text, bool anchored) {
  DfaWalk walk;
  const bool reversed = dfa.nfa().reversed();
  Result<LazyDfa::State> state = dfa.start(anchored);
  if (!state) {
    walk.gave_up = true;
    return walk;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    state = dfa.next(*state, static_cast<std::uint8_t>(text[i]));
    if (!state) {
      walk.gave_up = true;
      return walk;
    }
    if (dfa.is_match(*state)) {
      walk.ends.push_back(dfa.reports_by_character() ? character_start(text, i, reversed) : i);
    }
    if (dfa.is_dead(*state)) {
      return walk;
    }
  }
  state = dfa.next_eoi(*state);
  if (!state) {
    walk.gave_up = true;
    return walk;
  }
  if (dfa.is_match(*state)) {
    walk.ends.push_back(text.size());
  }
  return walk;
}

}  // namespace vozizu::regex
