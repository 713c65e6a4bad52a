#pragma once
// The Thompson NFA over UTF-8 bytes, in forward or reversed form, compiled from the parsed pattern.
//
// Instructions:
// - Sparse: consume one byte; each transition is a byte range and the instruction it leads to.
//   Transitions of one instruction may overlap (the automaton is non-deterministic).
// - Union: no input; continue at each alternative, in priority order (first = preferred).
// - Look: no input; continue at `next` when the assertion holds at the current position.
// - LoopBack: no input; the end of one pass through the body of a loop whose body can match
//   empty. Continue at the loop's Union (`next`), unless the closure being computed has already
//   visited it: then the pass was empty, and it continues at the loop's exit (`first`) instead.
//   A closure does not mark a LoopBack as visited (its outcome depends on when it is reached).
// - Match: the pattern has matched.
// - Fail: no continuation (an empty class).
//
// A character class becomes the UTF-8 encodings of its code points as sequences of byte ranges;
// sequences that end alike share their tails (the suffix cache), so a large class such as \w stays
// compact. The reversed form reads every character's bytes last byte first, concatenations
// right to left, and swaps start and end assertions; word boundaries stay as they are.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vozizu/regex/ast.h"
#include "vozizu/regex/build_limits.h"
#include "vozizu/regex/error.h"

namespace vozizu::regex {

using InstId = std::uint32_t;

struct Transition {
  std::uint8_t first;
  std::uint8_t last;
  InstId next;
};

struct Inst {
  enum class Kind : std::uint8_t { Sparse, Union, Look, LoopBack, Match, Fail };

  Kind kind = Kind::Fail;
  Look look = Look::StartText;  // Look
  InstId next = 0;              // Look; LoopBack: the loop's Union
  std::uint32_t first = 0;      // Sparse: first transition; Union: first alternative; LoopBack: exit
  std::uint32_t count = 0;      // Sparse: transitions; Union: alternatives
};

struct CompileOptions {
  bool reversed = false;
  BuildLimits limits;  // only the size limit applies: nesting was checked by the parser
};

class Nfa {
 public:
  const std::vector<Inst>& insts() const { return insts_; }
  const Inst& inst(InstId id) const { return insts_[id]; }
  std::span<const Transition> transitions(const Inst& inst) const {
    return {transitions_.data() + inst.first, inst.count};
  }
  std::span<const InstId> alternatives(const Inst& inst) const {
    return {alternatives_.data() + inst.first, inst.count};
  }

  // The start for a match that begins where the search begins, and the start of an unanchored
  // search: a lowest-priority loop over any byte in front of the pattern, which enters the pattern
  // at character boundaries.
  InstId start_anchored() const { return start_anchored_; }
  InstId start_unanchored() const { return start_unanchored_; }

  bool reversed() const { return reversed_; }
  // A match is reachable from the start without consuming input (assertions taken as holding).
  bool can_match_empty() const { return can_match_empty_; }
  bool has_word_boundary() const { return has_word_boundary_; }
  bool has_line_anchor() const { return has_line_anchor_; }
  // byte_boundaries()[b]: some transition range starts at b or ends at b - 1.
  const std::array<bool, 257>& byte_boundaries() const { return byte_boundaries_; }
  std::size_t memory_usage() const { return memory_usage_; }

 private:
  friend class NfaCompiler;

  std::vector<Inst> insts_;
  std::vector<Transition> transitions_;
  std::vector<InstId> alternatives_;
  InstId start_anchored_ = 0;
  InstId start_unanchored_ = 0;
  bool reversed_ = false;
  bool can_match_empty_ = false;
  bool has_word_boundary_ = false;
  bool has_line_anchor_ = false;
  std::array<bool, 257> byte_boundaries_{};
  std::size_t memory_usage_ = 0;
};

BuildResult<Nfa> compile(const Node& root, const CompileOptions& options);

// The error of a pattern whose compiled form would exceed `limit` bytes, found at `offset`.
BuildError size_limit_error(std::size_t limit, std::size_t offset);

// Lower bounds of what compiling a node charges against the size limit, so that the parser can
// stop a pattern that is sure to exceed it before it has read all of it. Each takes the sizes of
// the node's children; the results saturate instead of overflowing.
namespace compiled_size {
std::size_t of_class(const CodePointSet& set);
std::size_t of_look();
std::size_t of_empty();
std::size_t of_group(std::size_t child);
std::size_t of_concat(std::size_t children);
std::size_t of_alternate(std::size_t children, std::size_t count);
std::size_t of_repeat(std::size_t child, std::uint32_t min, std::uint32_t max);
std::size_t add(std::size_t a, std::size_t b);
}  // namespace compiled_size

}  // namespace vozizu::regex
