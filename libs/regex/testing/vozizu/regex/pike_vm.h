#pragma once
// The reference matcher of the tests: a PikeVM that runs the NFA over a whole string, one thread
// list per position. Slow and simple on purpose; the lazy DFA is checked against it.
//
// The text is the whole haystack: assertions see the bytes around a position even when the
// search begins later. For a reversed NFA the text is given reversed (byte by byte), so its
// characters are stored last byte first; boundaries and word characters are decoded that way.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "vozizu/regex/match_kind.h"
#include "vozizu/regex/nfa.h"

namespace vozizu::regex::testing {

struct Span {
  std::size_t start;
  std::size_t end;
  bool operator==(const Span&) const = default;
};

class PikeVm {
 public:
  explicit PikeVm(const Nfa& nfa) : nfa_(nfa) {}

  // The leftmost-first match that starts at `from` (anchored) or at the first character boundary
  // at or after it that has a match.
  std::optional<Span> find(std::string_view text, std::size_t from, bool anchored) const;

  // The offsets at which the automaton sees a match end, in increasing order: for LeftmostFirst
  // with lower-priority threads dropped after a match, for All with every thread kept. The search
  // begins at `from`; assertions still see the text before it.
  std::vector<std::size_t> match_ends(std::string_view text, bool anchored, MatchKind kind, std::size_t from = 0) const;

  // Successive non-overlapping leftmost-first matches; after an empty match the search goes on one
  // character later.
  std::vector<Span> find_all(std::string_view text) const;

  bool is_char_boundary(std::string_view text, std::size_t pos) const;

 private:
  struct Thread {
    InstId pc;
    std::size_t start;
  };
  struct ThreadList {
    std::vector<Thread> threads;
    std::vector<std::size_t> seen;  // generation per instruction
    std::size_t generation = 1;
  };

  void add_thread(ThreadList& list, InstId pc, std::size_t start, std::string_view text, std::size_t pos) const;
  void reset_lists() const;
  bool look_holds(Look look, std::string_view text, std::size_t pos) const;
  bool word_before(std::string_view text, std::size_t pos) const;
  bool word_after(std::string_view text, std::size_t pos) const;

  const Nfa& nfa_;
  // Scratch space, reused between calls.
  mutable ThreadList current_;
  mutable ThreadList next_;
  mutable std::vector<InstId> stack_;
};

}  // namespace vozizu::regex::testing
