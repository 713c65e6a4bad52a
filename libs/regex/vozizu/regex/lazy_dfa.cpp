/*
 * Implements the lazy DFA. build turns the pattern into an NFA and the constructor derives byte
 * classes and installs the dead state. start, start_after, next_slow and next_eoi all follow the
 * same path: they compute the target StateKey with step or step_eoi (which run closure over NFA
 * instructions), then intern it, and they write the transition into the table only if interning
 * did not clear the cache. never_gives_up explores the whole automaton on a scratch copy so that
 * this cache is left untouched.
 */
#include "vozizu/regex/lazy_dfa.h"

#include <algorithm>
#include <string>

#include "vozizu/regex/pattern.h"
#include "vozizu/regex/utf8.h"
#include "vozizu/unicode/properties.h"

namespace vozizu::regex {

namespace {

// Rough bytes a cached state costs beyond its seeds and transition row: the key, the hash node,
// the bookkeeping vectors.
constexpr std::size_t kStateOverhead = 96;

// Rebuilds the collected bytes in text order; reversed automata gathered them last byte first. The
// result is false for malformed bytes and also when decoding used fewer bytes than were gathered,
// for instance a lead byte cut short by a non-continuation byte.
bool is_word_character(const std::uint8_t* bytes, std::size_t count, bool reversed) {
  std::string text(reinterpret_cast<const char*>(bytes), count);
  if (reversed) {
    std::reverse(text.begin(), text.end());
  }
  std::size_t length = 0;
  const char32_t c = decode_utf8(text, length);
  return c != kInvalidCodePoint && length == count && unicode::is_word_char(c);
}

}  // namespace

std::size_t LazyDfa::StateKeyHash::operator()(const StateKey& key) const {
  // FNV-1a style mixing over every field that the defaulted operator== compares, so equal keys
  // always hash alike.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  auto mix = [&hash](std::uint64_t value) {
    hash ^= value;
    hash *= 0x100000001b3ULL;
  };
  for (InstId id : key.seeds) {
    mix(id);
  }
  mix(key.flags);
  mix(key.pending_length);
  mix((std::uint64_t{key.pending[0]} << 16) | (std::uint64_t{key.pending[1]} << 8) | key.pending[2]);
  return static_cast<std::size_t>(hash);
}

BuildResult<LazyDfa> LazyDfa::build(std::string_view pattern, const DfaOptions& options) {
  PatternOptions pattern_options;
  pattern_options.case_insensitive = options.case_insensitive;
  pattern_options.reversed = options.reversed;
  pattern_options.limits = options.limits;
  BuildResult<Nfa> nfa = build_nfa(pattern, pattern_options);
  if (!nfa) {
    return nfa.error();
  }
  LazyDfa dfa(std::move(nfa).value(), options);
  // Only build records the pattern text and case flag, so an automaton made with the constructor
  // has no pattern.
  dfa.pattern_ = std::string(pattern);
  dfa.case_insensitive_ = options.case_insensitive;
  return dfa;
}

LazyDfa::LazyDfa(Nfa nfa, const DfaOptions& options)
    : nfa_(std::move(nfa)),
      required_(RequiredBytes::of(nfa_)),
      kind_(options.match_kind),
      by_character_(nfa_.has_word_boundary()),
      capacity_(options.cache_capacity),
      min_cache_clears_(options.min_cache_clears),
      min_bytes_per_state_(options.min_bytes_per_state) {
  // Holds one generation stamp per NFA instruction for the closure's visited marks.
  seen_.assign(nfa_.insts().size(), 0);
  compute_byte_classes();
  // Must run after compute_byte_classes, because the dead row is stride_ wide.
  clear_cache();
}

void LazyDfa::compute_byte_classes() {
  // boundaries[b] marks that a new class starts at byte b. Entry 256 exists so that mark(…, 0xFF)
  // can write last + 1.
  std::array<bool, 257> boundaries = nfa_.byte_boundaries();
  auto mark = [&boundaries](unsigned first, unsigned last) {
    boundaries[first] = true;
    boundaries[last + 1] = true;
  };
  if (nfa_.has_line_anchor()) {
    mark('\n', '\n');
  }
  if (!nfa_.reversed()) {
    // Keeps continuation bytes apart from the rest so that next_continuation, and with it
    // CharBoundary, is the same for every byte of a class.
    mark(0x80, 0xBF);  // the guard of the unanchored prefix tells continuation bytes apart
  }
  if (by_character_) {
    // Bytes of one class must also agree on the UTF-8 structure and on whether the characters
    // they complete are word characters.
    mark(0x80, 0xBF);
    mark(0xC0, 0xC1);
    mark(0xC2, 0xDF);
    mark(0xE0, 0xEF);
    mark(0xF0, 0xF4);
    // Splits classes at every byte range of the UTF-8 sequences of word characters, so all bytes
    // of one class complete characters of the same word status.
    for (const unicode::CodePointRange& range : unicode::word_ranges()) {
      for (const Utf8Sequence& sequence : utf8_sequences(range.first, range.last)) {
        for (std::size_t i = 0; i < sequence.length; ++i) {
          mark(sequence.ranges[i].first, sequence.ranges[i].last);
        }
      }
    }
  }
  std::uint8_t current = 0;
  // Example: with boundaries only at 0x0A and 0x0B, bytes 0..9 form class 0, 0x0A class 1 and
  // 0x0B..0xFF class 2. That gives class_count_ 3, eoi column 3, match column 4, stride 5, and
  // representatives 0, 0x0A, 0x0B.
  for (unsigned b = 0; b < 256; ++b) {
    if (b > 0 && boundaries[b]) {
      ++current;
      representatives_[current] = static_cast<std::uint8_t>(b);
    }
    classes_[b] = current;
  }
  representatives_[0] = 0;
  class_count_ = current + 1u;
  eoi_column_ = class_count_;
  match_column_ = class_count_ + 1;
  stride_ = class_count_ + 2;
}

LazyDfa::State LazyDfa::add_loop_bytes(State state) {
  ByteSet& set = loop_sets_.emplace_back();
  // Only transitions already cached as leading back to the state count; unknown ones are left out
  // until the bulk loop learns them.
  for (unsigned b = 0; b < 256; ++b) set[b] = table_[state + classes_[b]] == state;
  const auto number = static_cast<State>(loop_sets_.size());
  // The number is 1-based (the size after emplace), so 0 in the match column still means no set.
  // It is ORed in above the match and stop bits.
  table_[state + match_column_] |= number << kLoopShift;
  return number;
}

bool LazyDfa::never_gives_up() {
  if (never_gives_up_) return *never_gives_up_;
  // Larger automata are not worth building twice (a few milliseconds at most): they are left to
  // clear and give up as they may.
  constexpr std::size_t kMaxTransitions = 20 * 1024;
  // Example: with 40 byte classes the exploration stops past 512 states.
  const std::size_t max_states = kMaxTransitions / class_count_;
  DfaOptions options;
  options.match_kind = kind_;
  options.cache_capacity = capacity_;
  // A huge clear threshold means the scratch automaton never gives up; any clear at all still
  // counts as not fitting.
  options.min_cache_clears = 0xFFFFFFFF;
  LazyDfa scratch(nfa_, options);
  std::vector<State> pending;
  std::vector<bool> seen;
  bool fits = true;
  // States are deduplicated by row index. An error, a clear or too many states ends the search
  // with fits false.
  const auto reach = [&](Result<State> state) {
    if (!state || scratch.cache_clears() > 0 || scratch.state_count() > max_states) {
      fits = false;
      return;
    }
    const std::size_t index = scratch.index_of(*state);
    if (index >= seen.size()) seen.resize(index + 1, false);
    if (seen[index]) return;
    seen[index] = true;
    pending.push_back(*state);
  };
  for (bool anchored : {false, true}) {
    reach(scratch.start(anchored));
    // Space, 'a' and '\n' produce the three possible flag combinations of start_after: neither
    // flag, word, and newline.
    for (char32_t previous : {U' ', U'a', U'\n'}) reach(scratch.start_after(anchored, previous));
  }
  while (fits && !pending.empty()) {
    const State state = pending.back();
    pending.pop_back();
    // All bytes of a class share their transitions, so one representative per class reaches every
    // successor.
    for (std::size_t c = 0; fits && c < class_count_; ++c) reach(scratch.next(state, representatives_[c]));
    if (fits) reach(scratch.next_eoi(state));
  }
  // Memoized, so the scratch exploration runs at most once per automaton.
  never_gives_up_ = fits;
  return fits;
}

void LazyDfa::clear_cache() {
  loop_sets_.clear();
  ids_.clear();
  keys_.clear();
  table_.clear();
  starts_ = {kUnknown, kUnknown};
  starts_after_.fill(kUnknown);
  memory_used_ = 0;
  // The dead state: every step, end of input included, leads back to it.
  keys_.push_back(&ids_.emplace(StateKey{}, kDead).first->first);
  table_.assign(stride_, kDead);
  // The dead row carries the stop bit without the match bit, so the bulk loop halts there without
  // reporting a match.
  table_[match_column_] = kStopBit;
  memory_used_ += kStateOverhead + stride_ * sizeof(State);
}

void LazyDfa::reset_search_counters() {
  clears_ = 0;
  bytes_since_clear_ = 0;
}

Result<LazyDfa::State> LazyDfa::start(bool anchored) {
  const std::size_t which = anchored ? 1 : 0;
  // Cached per anchoring; clear_cache resets both entries, so a cached start never outlives a
  // clear.
  if (starts_[which] != kUnknown) {
    return starts_[which];
  }
  StateKey key;
  key.seeds.push_back(anchored ? nfa_.start_anchored() : nfa_.start_unanchored());
  // kAtStart lets StartText and StartLine hold before the first character.
  key.flags = kAtStart;
  Result<State> state = intern(key);
  if (state) {
    starts_[which] = *state;
  }
  return state;
}

Result<LazyDfa::State> LazyDfa::start_after(bool anchored, char32_t previous) {
  // Only the flags the steps themselves would set after `previous`, so that equal states meet.
  const bool word = by_character_ && unicode::is_word_char(previous);
  const bool newline = nfa_.has_line_anchor() && previous == U'\n';
  // Example: anchored, with previous 'a' and a pattern containing \b, gives slot 4 + 2 + 0 = 6.
  // When the pattern has no \b or \B, 'a' and ' ' share slot 4.
  const std::size_t which = (anchored ? 4u : 0u) + (word ? 2u : 0u) + (newline ? 1u : 0u);
  if (starts_after_[which] != kUnknown) {
    return starts_after_[which];
  }
  StateKey key;
  key.seeds.push_back(anchored ? nfa_.start_anchored() : nfa_.start_unanchored());
  key.flags = static_cast<std::uint8_t>((word ? kPrevWord : 0) | (newline ? kPrevNewline : 0));
  Result<State> state = intern(key);
  if (state) {
    starts_after_[which] = *state;
  }
  return state;
}

Result<LazyDfa::State> LazyDfa::next_slow(State state, std::uint8_t byte) {
  // Steps with the class representative, so the cached result is valid for every byte of the
  // class.
  const StateKey target = step(*keys_[index_of(state)], representatives_[classes_[byte]]);
  const std::size_t clears_before = clears_;
  Result<State> result = intern(target);
  // If intern cleared the cache, the old offset may name another state's row or lie past the
  // table, so only the returned id is kept.
  if (result && clears_ == clears_before) {
    table_[state + classes_[byte]] = *result;
  }
  return result;
}

Result<LazyDfa::State> LazyDfa::next_eoi(State state) {
  const std::size_t column = state + eoi_column_;
  if (table_[column] != kUnknown) {
    return table_[column];
  }
  const StateKey target = step_eoi(*keys_[index_of(state)]);
  const std::size_t clears_before = clears_;
  Result<State> result = intern(target);
  if (result && clears_ == clears_before) {
    table_[column] = *result;
  }
  return result;
}

Result<LazyDfa::State> LazyDfa::intern(const StateKey& key) {
  // Existing keys cost nothing; only a new state is charged against the capacity.
  auto found = ids_.find(key);
  if (found != ids_.end()) {
    return found->second;
  }
  const std::size_t cost = kStateOverhead + key.seeds.size() * sizeof(InstId) + stride_ * sizeof(State);
  // A cache holding only the dead state is never cleared, so a single state larger than the
  // capacity is still added.
  if (memory_used_ + cost > capacity_ && keys_.size() > 1) {
    // Example with the defaults: after three clears, an overflow gives up if fewer than 10 × 500 =
    // 5000 bytes were fed since the last clear while 500 states were cached.
    if (clears_ >= min_cache_clears_ && bytes_since_clear_ < std::size_t{min_bytes_per_state_} * keys_.size()) {
      return make_error("gave up: the lazy DFA cache was cleared " + std::to_string(clears_) +
                        " times and fewer than " + std::to_string(min_bytes_per_state_) +
                        " bytes were searched per cached state");
    }
    clear_cache();
    ++clears_;
    bytes_since_clear_ = 0;
  }
  // Keeps every row offset below kUnknown so that a real state never equals the unknown marker.
  if ((keys_.size() + 1) * stride_ >= kUnknown) {
    return make_error("gave up: the lazy DFA has too many states");
  }
  const auto id = static_cast<State>(keys_.size() * stride_);
  keys_.push_back(&ids_.emplace(key, id).first->first);
  table_.resize(table_.size() + stride_, kUnknown);
  // A new row starts with all transitions unknown. Its match column holds match and stop for match
  // states and 0 otherwise, meaning no loop set yet.
  table_[id + match_column_] = (key.flags & kMatch) != 0 ? kMatchBit | kStopBit : 0;
  memory_used_ += cost;
  return id;
}

bool LazyDfa::look_holds(Look look, const Context& context) const {
  // Between two bytes of one character every assertion fails, so threads waiting on a Look die
  // there.
  if (context.inside_character) {
    return false;
  }
  switch (look) {
    case Look::StartText: return context.at_start;
    case Look::EndText: return context.at_end;
    case Look::StartLine: return context.at_start || context.prev_newline;
    case Look::EndLine: return context.at_end || context.next_newline;
    case Look::WordBoundary: return context.prev_word != context.next_word;
    case Look::NotWordBoundary: return context.prev_word == context.next_word;
    case Look::CharBoundary: return context.at_start || context.at_end || !context.next_continuation;
  }
  return false;
}

// Follows the seeds through Union and Look instructions in priority order; `out` receives the
// Sparse and Match instructions reached, each once.
void LazyDfa::closure(const std::vector<InstId>& seeds, const Context& context, std::vector<InstId>& out) {
  // Bumping the generation empties the visited marks without touching seen_. On wrap-around to 0
  // the array is zeroed so stale stamps cannot match.
  ++generation_;
  if (generation_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    generation_ = 1;
  }
  out.clear();
  for (InstId seed : seeds) {
    stack_.push_back(seed);
    while (!stack_.empty()) {
      const InstId id = stack_.back();
      stack_.pop_back();
      const Inst& inst = nfa_.inst(id);
      // Handled before the visited check, so a LoopBack is never marked. It goes to first when
      // next was already reached in this closure, and to next otherwise.
      if (inst.kind == Inst::Kind::LoopBack) {
        stack_.push_back(seen_[inst.next] == generation_ ? inst.first : inst.next);
        continue;
      }
      if (seen_[id] == generation_) {
        continue;
      }
      seen_[id] = generation_;
      switch (inst.kind) {
        case Inst::Kind::Union: {
          const auto alternatives = nfa_.alternatives(inst);
          // Pushed in reverse so the first alternative pops first, which keeps the output in
          // priority order.
          for (auto it = alternatives.rbegin(); it != alternatives.rend(); ++it) {
            stack_.push_back(*it);
          }
          break;
        }
        case Inst::Kind::Look:
          if (look_holds(inst.look, context)) {
            stack_.push_back(inst.next);
          }
          break;
        case Inst::Kind::Sparse:
        case Inst::Kind::Match: out.push_back(id); break;
        case Inst::Kind::LoopBack:
        case Inst::Kind::Fail: break;
      }
    }
  }
}

LazyDfa::StateKey LazyDfa::step(const StateKey& from, std::uint8_t byte) {
  // Dead and final match states both have no seeds and step to StateKey{}, which is the dead
  // state.
  if (from.seeds.empty()) {
    return StateKey{};
  }
  if (!by_character_) {
    return step_character(from, &byte, 1, false);
  }
  std::array<std::uint8_t, 4> bytes{};
  std::copy(from.pending.begin(), from.pending.begin() + from.pending_length, bytes.begin());
  std::size_t count = from.pending_length;
  bytes[count++] = byte;
  bool complete = false;
  if (nfa_.reversed()) {
    // Last byte first: the lead byte (or an ASCII byte) ends the character.
    complete = !is_utf8_continuation(byte) || count == 4;
  } else {
    const int length = utf8_sequence_length(bytes[0]);
    // Example: E2 82 AC. After E2 the count is 1 of 3, after 82 it is 2, and AC completes it. A
    // non-continuation byte after the lead also completes the character early as malformed.
    complete = length == 0 || count >= static_cast<std::size_t>(length) || (count > 1 && !is_utf8_continuation(byte));
  }
  if (complete) {
    return step_character(from, bytes.data(), count, is_word_character(bytes.data(), count, nfa_.reversed()));
  }
  StateKey key = from;
  // A part-read character clears the match flag, so a match is reported only when a character
  // completes.
  key.flags &= static_cast<std::uint8_t>(~kMatch);
  key.pending[key.pending_length++] = byte;
  return key;
}

// Steps over one whole character (one byte when the pattern has no word boundaries).
LazyDfa::StateKey LazyDfa::step_character(const StateKey& from, const std::uint8_t* bytes, std::size_t count,
                                          bool is_word) {
  Context context;
  context.at_start = (from.flags & kAtStart) != 0;
  context.prev_word = (from.flags & kPrevWord) != 0;
  context.prev_newline = (from.flags & kPrevNewline) != 0;
  context.next_word = is_word;
  // next_newline and next_continuation look at the first byte read of the character.
  context.next_newline = bytes[0] == '\n';
  context.next_continuation = is_utf8_continuation(bytes[0]);

  std::vector<InstId> current;
  closure(from.seeds, context, current);
  bool matched = false;
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (nfa_.inst(current[i]).kind == Inst::Kind::Match) {
      matched = true;
      if (kind_ == MatchKind::LeftmostFirst) {
        current.resize(i);
        break;
      }
    }
  }

  StateKey key;
  std::vector<InstId> targets;
  // Intermediate closures use the inside-character context, so only Unions are followed between
  // bytes.
  const Context inside{.inside_character = true};
  for (std::size_t b = 0; b < count; ++b) {
    targets.clear();
    ++generation_;
    if (generation_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      generation_ = 1;
    }
    for (InstId id : current) {
      const Inst& inst = nfa_.inst(id);
      if (inst.kind != Inst::Kind::Sparse) {
        continue;
      }
      for (const Transition& t : nfa_.transitions(inst)) {
        // The stamp stops a target from being added twice when several instructions reach it on
        // the same byte.
        if (bytes[b] >= t.first && bytes[b] <= t.last && seen_[t.next] != generation_) {
          seen_[t.next] = generation_;
          targets.push_back(t.next);
        }
      }
    }
    // No closure after the last byte: the targets become the new seeds, and the next step follows
    // them with the context it then knows.
    if (b + 1 < count) {
      closure(targets, inside, current);
    }
  }
  key.seeds = std::move(targets);
  if (matched) {
    key.flags |= kMatch;
  }
  // Empty results keep no past flags, so every non-matching dead end is StateKey{} and every final
  // match is the same key.
  if (key.seeds.empty()) {
    return key;  // dead after this step, or a last match state
  }
  if (by_character_ && is_word) {
    key.flags |= kPrevWord;
  }
  // Only a one-byte character can be '\n', so multi-byte characters never set kPrevNewline.
  if (nfa_.has_line_anchor() && count == 1 && bytes[0] == '\n') {
    key.flags |= kPrevNewline;
  }
  return key;
}

LazyDfa::StateKey LazyDfa::step_eoi(const StateKey& from) {
  StateKey key;
  // The result has no seeds, so it is either the single match-only key or the dead state.
  if (from.seeds.empty()) {
    return key;
  }
  Context context;
  // kAtStart carries over, so at the end of an empty text both StartText and EndText hold.
  context.at_start = (from.flags & kAtStart) != 0;
  context.prev_word = (from.flags & kPrevWord) != 0;
  context.prev_newline = (from.flags & kPrevNewline) != 0;
  context.at_end = true;
  std::vector<InstId> reached;
  closure(from.seeds, context, reached);
  for (InstId id : reached) {
    if (nfa_.inst(id).kind == Inst::Kind::Match) {
      key.flags = kMatch;
      break;
    }
  }
  return key;
}

}  // namespace vozizu::regex
