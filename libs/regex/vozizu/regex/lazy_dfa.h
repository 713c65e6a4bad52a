#pragma once
// The lazy DFA: deterministic states built from the NFA on demand, one byte at a time, and kept
// in a bounded cache. See regex.h for how it fits the engine and for the public entry point;
// the algorithm:
//
// A DFA state is the ordered list of NFA instructions the threads will continue at (its "seeds",
// not yet followed through empty-width instructions), plus what the assertions at the next
// position need to know about the past: at the start of the text, previous character a word
// character, previous byte '\n'. Stepping a state with a byte:
//   1. follows the seeds through Union and Look instructions (the closure), evaluating each
//      assertion with the state's past and the coming input (the byte, or the whole character
//      for word boundaries, see below); the closure lists Sparse and Match instructions in
//      priority order;
//   2. a Match in the closure makes the new state a match state: the match ended before this
//      input, so matches are reported one byte late. LeftmostFirst drops every instruction
//      after the Match (threads of lower priority, the unanchored loop included); All keeps them;
//   3. the byte is fed to the Sparse instructions, whose targets become the new seeds.
// End of input is a step of its own: only the closure (with "at the end" holding), giving a
// state that is a match state or dead. The dead state (id 0) has no seeds and no match; every
// step from it leads back to it.
//
// Word boundaries: whether a character is a word character is known only once all its bytes are
// in. When the pattern has \b or \B, a state also holds the bytes of the character being read
// (up to three, as the representatives of their byte classes), and the three steps above run
// when the character is complete, over all of its bytes. Then a match is reported after the
// last byte of the character that follows it rather than after the first; for a caller that maps
// bytes to characters both say the same: the match ends before the character that revealed it.
// Reversed automata read a character's bytes last byte first, so they complete a character on its
// lead byte.
//
// Byte classes: bytes that no transition range, and no UTF-8 structure that the state needs,
// tells apart share one column of the transition table.
//
// The cache: states, their keys and their transition rows count against a capacity. When a new
// state does not fit, the cache is cleared and the new state is added to the empty cache, so the
// state returned by the step that caused the clear is valid; ids returned earlier are not. If the
// cache has been cleared `min_cache_clears` times and fewer than `min_bytes_per_state` bytes were
// searched per cached state since the last clear, the step gives up with an error instead: the
// automaton is rebuilding states faster than it uses them. `reset_search_counters` starts the
// count afresh for a new search.
//
// Bulk feeding (`run`): the step above, inlined into one loop over the caller's bytes, with the
// give-up count kept in a local and the slow path (building a state) out of line. A DFA step is a
// chain of dependent loads, so the loop also skips: once a step has led a state back to itself,
// whenever the loop is in that state the bytes that keep it there are passed over by testing each
// byte in a per-state set, with no table lookup between them (no dependency from one byte to the
// next). The set is filled from the transitions the cache knows when the state first loops, and
// completed when a byte outside it turns out to loop too; its number sits in the state's match
// column (read with the match flag in one load), it lives beside the cache, is cleared with it and
// is not counted in its memory, so bulk and byte-by-byte feeding build, clear and give up alike.
//
// An automaton is used by one thread at a time; its cache is its own mutable state.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/regex/build_limits.h"
#include "vozizu/regex/error.h"
#include "vozizu/regex/match_kind.h"
#include "vozizu/regex/nfa.h"
#include "vozizu/regex/required_bytes.h"

namespace vozizu::regex {

struct DfaOptions {
  bool case_insensitive = false;
  bool reversed = false;
  MatchKind match_kind = MatchKind::LeftmostFirst;
  BuildLimits limits;                            // pattern nesting and compiled NFA
  std::size_t cache_capacity = 2 * 1024 * 1024;  // states and transitions
  std::uint32_t min_cache_clears = 3;
  std::uint32_t min_bytes_per_state = 10;
};

class LazyDfa {
 public:
  using State = std::uint32_t;
  static constexpr State kDead = 0;

  static BuildResult<LazyDfa> build(std::string_view pattern, const DfaOptions& options);
  // For an NFA built elsewhere (tests); options other than the kind and the cache ones are unused.
  LazyDfa(Nfa nfa, const DfaOptions& options);
  // The cache points into its own hash map: moving keeps those pointers valid, copying would not.
  LazyDfa(LazyDfa&&) = default;
  LazyDfa& operator=(LazyDfa&&) = default;
  LazyDfa(const LazyDfa&) = delete;
  LazyDfa& operator=(const LazyDfa&) = delete;

  // The state for the beginning of a text. start, next and next_eoi may clear the cache: the
  // state they return is valid, states obtained before the clear are not. Their only error is
  // the give-up.
  Result<State> start(bool anchored);
  // The state for a position inside a text, right after the character `previous` (in the order the
  // automaton reads): \A and ^ do not hold there, and \b, \B and (?m)^ see `previous`. A search
  // that begins in the middle of a line starts here so that it agrees with one run from the line's
  // start.
  Result<State> start_after(bool anchored, char32_t previous);

  Result<State> next(State state, std::uint8_t byte) {
    ++bytes_since_clear_;
    const State target = table_[state + classes_[byte]];
    if (target != kUnknown) {
      return target;
    }
    return next_slow(state, byte);
  }

  Result<State> next_eoi(State state);

  // Feeds bytes in one loop: `byte_at(i)` for i = 0, 1, ... below `count` gives the next byte, or
  // a negative value to stop before it. Stops after the first byte that leads to a match state or
  // the dead state, or when the input ends. Returns how many bytes were fed; `state` is the state
  // after the last of them. Equivalent to calling `next` once per byte (same states, same cache,
  // same give-up), only without the call per byte: once a state has looped to itself, the bytes
  // that keep it there are skipped by a check of each byte alone, with no table step between them.
  template <typename ByteAt>
  Result<std::size_t> run(State& state, std::size_t count, ByteAt&& byte_at);

  bool is_match(State state) const { return (table_[state + match_column_] & kMatchBit) != 0; }
  bool is_dead(State state) const { return state == kDead; }
  bool can_match_empty() const { return nfa_.can_match_empty(); }
  // Steps settle per character (the pattern has \b or \B): a match is reported on the last byte
  // of the character after it, and the automaton dies only on a character's last byte.
  bool reports_by_character() const { return by_character_; }
  const Nfa& nfa() const { return nfa_; }
  // Bytes every match holds one of (required_bytes.h): a stretch of text that a match would have to
  // lie in and that holds none of them need not be fed.
  const RequiredBytes& required_bytes() const { return required_; }
  // Whether every state the automaton can reach fits in its cache together (found once, on a
  // scratch automaton, up to a small number of states): then the cache never clears and a search
  // never gives up, so passing over text changes nothing a search could observe.
  bool never_gives_up();

  // Starts the give-up count afresh (a new search).
  void reset_search_counters();
  std::size_t cache_clears() const { return clears_; }
  std::size_t state_count() const { return keys_.size(); }
  std::size_t byte_class_count() const { return class_count_; }
  std::size_t cache_memory() const { return memory_used_; }
  MatchKind match_kind() const { return kind_; }
  // The pattern text and its case-insensitivity, when the automaton was built from a pattern.
  const std::optional<std::string>& pattern() const { return pattern_; }
  bool case_insensitive() const { return case_insensitive_; }

 private:
  std::size_t index_of(State state) const { return state / stride_; }

  // A State is the offset of the state's row in the transition table, so that a step is one
  // lookup. A row holds the transitions per byte class, then end of input, then the match column:
  // the match flag (kMatchBit), whether the bulk loop stops there (kStopBit: match or dead) and,
  // above them, 1 + the number of the state's self-loop bytes in `loop_sets_` (0: none yet), so
  // that the bulk loop finds all of it with one load.
  static constexpr State kUnknown = 0xFFFFFFFF;
  static constexpr State kMatchBit = 1;
  static constexpr State kStopBit = 2;  // match or dead: the bulk loop stops
  static constexpr unsigned kLoopShift = 2;
  static constexpr std::uint8_t kAtStart = 1;
  static constexpr std::uint8_t kPrevWord = 2;
  static constexpr std::uint8_t kPrevNewline = 4;
  static constexpr std::uint8_t kMatch = 8;

  struct StateKey {
    std::vector<InstId> seeds;
    std::uint8_t flags = 0;
    std::uint8_t pending_length = 0;
    std::array<std::uint8_t, 3> pending{};
    bool operator==(const StateKey&) const = default;
  };
  struct StateKeyHash {
    std::size_t operator()(const StateKey& key) const;
  };
  // What the assertions at a position may ask.
  struct Context {
    bool at_start = false;
    bool at_end = false;
    bool prev_word = false;
    bool next_word = false;
    bool prev_newline = false;
    bool next_newline = false;
    bool next_continuation = false;  // the next byte is a UTF-8 continuation byte
    bool inside_character = false;   // between two bytes of one character: no assertion holds
  };

  void compute_byte_classes();
  // The bytes that lead `state` back to itself, as far as the cache knows its transitions: marked
  // on the state's first self-loop, completed as further self-loops are seen.
  // One flag per byte value, so that the skip tests a byte with one load.
  using ByteSet = std::array<bool, 256>;
  // Makes the state's set from the transitions the cache knows; returns its number (see the match
  // column).
  State add_loop_bytes(State state);
  void clear_cache();
  Result<State> next_slow(State state, std::uint8_t byte);
  Result<State> intern(const StateKey& key);
  StateKey step(const StateKey& from, std::uint8_t byte);
  StateKey step_character(const StateKey& from, const std::uint8_t* bytes, std::size_t count, bool is_word);
  StateKey step_eoi(const StateKey& from);
  void closure(const std::vector<InstId>& seeds, const Context& context, std::vector<InstId>& out);
  bool look_holds(Look look, const Context& context) const;

  Nfa nfa_;
  RequiredBytes required_;
  std::optional<bool> never_gives_up_;
  std::optional<std::string> pattern_;
  bool case_insensitive_ = false;
  MatchKind kind_;
  bool by_character_;  // the pattern has word boundaries: steps run per character
  std::size_t capacity_;
  std::uint32_t min_cache_clears_;
  std::uint32_t min_bytes_per_state_;

  std::array<std::uint8_t, 256> classes_{};
  std::array<std::uint8_t, 256> representatives_{};  // the smallest byte of each class
  std::size_t class_count_ = 0;
  std::size_t eoi_column_ = 0;    // class_count_
  std::size_t match_column_ = 0;  // class_count_ + 1
  std::size_t stride_ = 0;        // class_count_ + 2

  // The cache. keys_[row / stride_] points into ids_ (node-based, so the pointers stay valid).
  std::unordered_map<StateKey, State, StateKeyHash> ids_;
  std::vector<const StateKey*> keys_;
  std::vector<State> table_;
  std::array<State, 2> starts_{kUnknown, kUnknown};
  // Starts inside a text, by anchored * 4 + previous is a word character * 2 + previous is '\n'.
  std::array<State, 8> starts_after_{};
  std::size_t memory_used_ = 0;
  std::size_t clears_ = 0;
  std::size_t bytes_since_clear_ = 0;
  // The self-loop bytes of the states seen looping, numbered from the match column. Not counted in
  // the cache's memory, so that the bulk loop and `next` fill and clear the cache alike.
  std::vector<ByteSet> loop_sets_;

  // Scratch space of the closure.
  std::vector<std::uint32_t> seen_;
  std::uint32_t generation_ = 0;
  std::vector<InstId> stack_;
};

template <typename ByteAt>
Result<std::size_t> LazyDfa::run(State& state, std::size_t count, ByteAt&& byte_at) {
  State current = state;
  std::size_t fed = 0;
  std::size_t counted = 0;  // bytes already added to bytes_since_clear_
  while (fed < count) {
    const int byte = byte_at(fed);
    if (byte < 0) break;
    const auto b = static_cast<std::uint8_t>(byte);
    State target = table_[current + classes_[b]];
    ++fed;
    bool loops = target == current;
    if (target == kUnknown) [[unlikely]] {
      bytes_since_clear_ += fed - counted;
      counted = fed;
      const std::size_t clears_before = clears_;
      Result<State> slow = next_slow(current, b);
      if (!slow) return slow.error();
      target = *slow;
      // After a cache clear the ids start afresh: an equal id is not the same state.
      loops = target == current && clears_ == clears_before;
    }
    current = target;
    const State info = table_[current + match_column_];
    if ((info & kStopBit) != 0) break;  // a match state or the dead state
    State set_number = info >> kLoopShift;
    if (set_number == 0) {
      if (!loops) continue;
      set_number = add_loop_bytes(current);
    } else if (loops) {
      loop_sets_[set_number - 1][b] = true;  // a self-loop learnt since the set was made
    }
    // The state has looped before: the bytes known to keep it are passed over without a table
    // step. The first other byte goes through the step above (and is learnt there if it loops).
    const ByteSet& set = loop_sets_[set_number - 1];
    while (fed < count) {
      const int next_byte = byte_at(fed);
      if (next_byte < 0 || !set[static_cast<std::uint8_t>(next_byte)]) break;
      ++fed;
    }
  }
  bytes_since_clear_ += fed - counted;
  state = current;
  return fed;
}

}  // namespace vozizu::regex
