/*
 * Reference matching runs the NFA over the whole text with two thread lists, current and next,
 * swapped after each byte. add_thread follows the non-consuming instructions (unions, assertions,
 * loop-backs) depth first, so threads enter a list in priority order, and marks each instruction
 * with the list's generation so it enters once per position. find and match_ends both start with
 * reset_lists, then seed a thread at each allowed start; find_all repeats find from the end of
 * each match. The lists and the stack are mutable members shared by every call on one PikeVm.
 */
#include "vozizu/regex/pike_vm.h"

#include <algorithm>
#include <string>

#include "vozizu/regex/utf8.h"
#include "vozizu/unicode/properties.h"

namespace vozizu::regex::testing {

namespace {

// True only when `bytes` is exactly one well-formed character and that character is a word
// character; an invalid sequence or extra bytes give false.
bool is_word_bytes(std::string bytes) {
  std::size_t length = 0;
  const char32_t c = decode_utf8(bytes, length);
  return c != kInvalidCodePoint && length == bytes.size() && unicode::is_word_char(c);
}

}  // namespace

bool PikeVm::is_char_boundary(std::string_view text, std::size_t pos) const {
  if (pos == 0 || pos >= text.size()) {
    return true;
  }
  // In a reversed text a character's lead byte is stored last, so pos is a boundary when the byte
  // before it is not a continuation byte; for reversed "é" (A9 C3), position 1 has A9 before it
  // and is not a boundary.
  if (nfa_.reversed()) {
    return !is_utf8_continuation(static_cast<std::uint8_t>(text[pos - 1]));
  }
  return !is_utf8_continuation(static_cast<std::uint8_t>(text[pos]));
}

bool PikeVm::word_after(std::string_view text, std::size_t pos) const {
  if (pos >= text.size()) {
    return false;
  }
  if (!nfa_.reversed()) {
    std::size_t length = 0;
    const char32_t c = decode_utf8(text.substr(pos), length);
    return c != kInvalidCodePoint && unicode::is_word_char(c);
  }
  // The character after pos is stored as up to three continuation bytes and then its lead byte;
  // running off the end before the lead byte gives false. The slice is put back in normal order
  // before decoding.
  std::size_t end = pos;
  while (end < text.size() && end - pos < 3 && is_utf8_continuation(static_cast<std::uint8_t>(text[end]))) {
    ++end;
  }
  if (end >= text.size()) {
    return false;
  }
  std::string bytes(text.substr(pos, end - pos + 1));
  std::reverse(bytes.begin(), bytes.end());
  return is_word_bytes(bytes);
}

bool PikeVm::word_before(std::string_view text, std::size_t pos) const {
  if (pos == 0) {
    return false;
  }
  std::size_t begin = pos - 1;
  if (!nfa_.reversed()) {
    // Steps back over at most three continuation bytes to the lead byte of the character that ends
    // at pos.
    while (begin > 0 && pos - begin < 4 && is_utf8_continuation(static_cast<std::uint8_t>(text[begin]))) {
      --begin;
    }
    return is_word_bytes(std::string(text.substr(begin, pos - begin)));
  }
  // Reversed, the lead byte sits at pos - 1 and its continuation bytes come before it, so begin
  // moves back while the byte before it is a continuation byte.
  while (begin > 0 && pos - begin < 4 && is_utf8_continuation(static_cast<std::uint8_t>(text[begin - 1]))) {
    --begin;
  }
  std::string bytes(text.substr(begin, pos - begin));
  std::reverse(bytes.begin(), bytes.end());
  return is_word_bytes(bytes);
}

bool PikeVm::look_holds(Look look, std::string_view text, std::size_t pos) const {
  switch (look) {
    case Look::StartText: return pos == 0;
    case Look::EndText: return pos == text.size();
    case Look::StartLine: return pos == 0 || text[pos - 1] == '\n';
    case Look::EndLine: return pos == text.size() || text[pos] == '\n';
    case Look::WordBoundary: return word_before(text, pos) != word_after(text, pos);
    case Look::NotWordBoundary: return word_before(text, pos) == word_after(text, pos);
    case Look::CharBoundary: return is_char_boundary(text, pos);
  }
  return false;
}

void PikeVm::add_thread(ThreadList& list, InstId pc, std::size_t start, std::string_view text, std::size_t pos) const {
  std::vector<InstId>& stack = stack_;
  stack.assign(1, pc);
  while (!stack.empty()) {
    const InstId id = stack.back();
    stack.pop_back();
    const Inst& inst = nfa_.inst(id);
    // A loop-back is never marked as seen: it goes to first when next was already added at this
    // position, otherwise to next.
    if (inst.kind == Inst::Kind::LoopBack) {  // see nfa.h
      stack.push_back(list.seen[inst.next] == list.generation ? inst.first : inst.next);
      continue;
    }
    // An instruction reached twice at one position keeps only its first, highest-priority path,
    // which also ends cycles of non-consuming instructions.
    if (list.seen[id] == list.generation) {
      continue;
    }
    list.seen[id] = list.generation;
    switch (inst.kind) {
      case Inst::Kind::Union: {
        const auto alternatives = nfa_.alternatives(inst);
        // Pushed in reverse so that the first alternative is popped and explored first.
        for (auto it = alternatives.rbegin(); it != alternatives.rend(); ++it) {
          stack.push_back(*it);
        }
        break;
      }
      case Inst::Kind::Look:
        if (look_holds(inst.look, text, pos)) {
          stack.push_back(inst.next);
        }
        break;
      case Inst::Kind::Sparse:
      // Only byte-reading and match instructions become threads; every other kind is settled here
      // at pos.
      case Inst::Kind::Match: list.threads.push_back({id, start}); break;
      case Inst::Kind::LoopBack:
      case Inst::Kind::Fail: break;
    }
  }
}

// Bumping the generation makes every old mark stale, so seen never needs clearing; new entries get
// 0, which no generation equals.
void PikeVm::reset_lists() const {
  for (ThreadList* list : {&current_, &next_}) {
    list->threads.clear();
    list->seen.resize(nfa_.insts().size(), 0);
    ++list->generation;
  }
}

std::vector<std::size_t> PikeVm::match_ends(std::string_view text, bool anchored, MatchKind kind,
                                            std::size_t from) const {
  std::vector<std::size_t> ends;
  reset_lists();
  ThreadList& current = current_;
  ThreadList& next = next_;
  bool matched = false;
  for (std::size_t pos = from;; ++pos) {
    // Under LeftmostFirst no thread is seeded after the first match; under All one is seeded at
    // every allowed position.
    const bool may_start = kind == MatchKind::All || !matched;
    if (may_start && (anchored ? pos == from : is_char_boundary(text, pos))) {
      add_thread(current, nfa_.start_anchored(), pos, text, pos);
    }
    bool match_here = false;
    for (const Thread& thread : current.threads) {
      const Inst& inst = nfa_.inst(thread.pc);
      if (inst.kind == Inst::Kind::Match) {
        match_here = true;
        matched = true;
        // Threads behind a Match have lower priority, so LeftmostFirst drops them here; All keeps
        // stepping them.
        if (kind == MatchKind::LeftmostFirst) {
          break;
        }
        continue;
      }
      if (pos < text.size()) {
        const auto byte = static_cast<std::uint8_t>(text[pos]);
        for (const Transition& t : nfa_.transitions(inst)) {
          if (byte >= t.first && byte <= t.last) {
            add_thread(next, t.next, thread.start, text, pos + 1);
          }
        }
      }
    }
    if (match_here) {
      ends.push_back(pos);
    }
    if (pos >= text.size()) {
      break;
    }
    std::swap(current, next);
    next.threads.clear();
    ++next.generation;
    // Stop once no thread is left and none can be seeded again: anchored seeds only at from, and
    // LeftmostFirst stops seeding after a match.
    if (current.threads.empty() && (anchored || (matched && kind == MatchKind::LeftmostFirst))) {
      break;
    }
  }
  return ends;
}

std::optional<Span> PikeVm::find(std::string_view text, std::size_t from, bool anchored) const {
  std::optional<Span> best;
  reset_lists();
  ThreadList& current = current_;
  ThreadList& next = next_;
  for (std::size_t pos = from;; ++pos) {
    if (!best && (anchored ? pos == from : is_char_boundary(text, pos))) {
      add_thread(current, nfa_.start_anchored(), pos, text, pos);
    }
    for (const Thread& thread : current.threads) {
      const Inst& inst = nfa_.inst(thread.pc);
      if (inst.kind == Inst::Kind::Match) {
        // Surviving threads outrank any earlier match, so a match they reach at a later position
        // overwrites best and the last value is the leftmost-first span.
        best = Span{thread.start, pos};
        break;  // lower-priority threads lose
      }
      if (pos < text.size()) {
        const auto byte = static_cast<std::uint8_t>(text[pos]);
        for (const Transition& t : nfa_.transitions(inst)) {
          if (byte >= t.first && byte <= t.last) {
            add_thread(next, t.next, thread.start, text, pos + 1);
          }
        }
      }
    }
    if (pos >= text.size()) {
      break;
    }
    std::swap(current, next);
    next.threads.clear();
    ++next.generation;
    if (current.threads.empty() && (anchored || best)) {
      break;
    }
  }
  return best;
}

std::vector<Span> PikeVm::find_all(std::string_view text) const {
  std::vector<Span> spans;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::optional<Span> span = find(text, pos, false);
    if (!span) {
      break;
    }
    spans.push_back(*span);
    pos = span->end;
    // After an empty match the search moves one byte and then past continuation bytes; an empty
    // match at 0 in "é" (C3 A9) moves pos to 2.
    if (span->end == span->start) {
      ++pos;
      while (pos < text.size() && !is_char_boundary(text, pos)) {
        ++pos;
      }
    }
  }
  return spans;
}

}  // namespace vozizu::regex::testing
