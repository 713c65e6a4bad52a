#include "vozizu/regex/nfa.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "vozizu/regex/utf8.h"

namespace vozizu::regex {

// Compiles with continuations: compile(node, next) emits the instructions of `node` so that they
// continue at `next`, and returns the entry. Concatenations are therefore compiled back to front
// (front to back for the reversed form). Every call is charged against the size limit, so that
// repetitions of empty pieces cannot make the compiler run unbounded.
class NfaCompiler {
 public:
  explicit NfaCompiler(const CompileOptions& options) : options_(options) { nfa_.reversed_ = options.reversed; }

  BuildResult<Nfa> run(const Node& root) {
    const InstId match = add({.kind = Inst::Kind::Match});
    const InstId anchored = compile(root, match);
    const InstId loop = unanchored_prefix(anchored);
    if (failed_) {
      return size_limit_error(options_.limits.size_limit, 0);
    }
    nfa_.start_anchored_ = anchored;
    nfa_.start_unanchored_ = loop;
    nfa_.can_match_empty_ = reaches_match_without_input(anchored);
    for (const Inst& inst : nfa_.insts_) {
      if (inst.kind == Inst::Kind::Look) {
        nfa_.has_word_boundary_ |= inst.look == Look::WordBoundary || inst.look == Look::NotWordBoundary;
        nfa_.has_line_anchor_ |= inst.look == Look::StartLine || inst.look == Look::EndLine;
      }
    }
    for (const Transition& t : nfa_.transitions_) {
      nfa_.byte_boundaries_[t.first] = true;
      nfa_.byte_boundaries_[t.last + 1u] = true;
    }
    nfa_.memory_usage_ = used_;
    return std::move(nfa_);
  }

 private:
  InstId add(Inst inst) {
    charge(sizeof(Inst));
    nfa_.insts_.push_back(inst);
    return static_cast<InstId>(nfa_.insts_.size() - 1);
  }

  void charge(std::size_t bytes) {
    used_ += bytes;
    if (used_ > options_.limits.size_limit) {
      failed_ = true;
    }
  }

  void set_alternatives(InstId id, std::initializer_list<InstId> alternatives) {
    set_alternatives(id, std::vector<InstId>(alternatives));
  }
  void set_alternatives(InstId id, const std::vector<InstId>& alternatives) {
    charge(alternatives.size() * sizeof(InstId));
    Inst& inst = nfa_.insts_[id];
    inst.first = static_cast<std::uint32_t>(nfa_.alternatives_.size());
    inst.count = static_cast<std::uint32_t>(alternatives.size());
    nfa_.alternatives_.insert(nfa_.alternatives_.end(), alternatives.begin(), alternatives.end());
  }

  InstId add_sparse(const std::vector<Transition>& transitions) {
    charge(transitions.size() * sizeof(Transition));
    Inst inst{.kind = Inst::Kind::Sparse};
    inst.first = static_cast<std::uint32_t>(nfa_.transitions_.size());
    inst.count = static_cast<std::uint32_t>(transitions.size());
    nfa_.transitions_.insert(nfa_.transitions_.end(), transitions.begin(), transitions.end());
    return add(inst);
  }

  InstId compile(const Node& node, InstId next) {
    charge(sizeof(Inst));
    if (failed_) {
      return next;
    }
    switch (node.kind) {
      case Node::Kind::Empty: return next;
      case Node::Kind::Class: return compile_class(node.set, next);
      case Node::Kind::Look: return add({.kind = Inst::Kind::Look, .look = oriented(node.look), .next = next});
      case Node::Kind::Group: return compile(node.children.front(), next);
      case Node::Kind::Concat:
        if (options_.reversed) {
          for (const Node& child : node.children) {
            next = compile(child, next);
          }
        } else {
          for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            next = compile(*it, next);
          }
        }
        return next;
      case Node::Kind::Alternate: {
        std::vector<InstId> entries;
        for (const Node& child : node.children) {
          entries.push_back(compile(child, next));
        }
        const InstId id = add({.kind = Inst::Kind::Union});
        set_alternatives(id, entries);
        return id;
      }
      case Node::Kind::Repeat: return compile_repeat(node, next);
    }
    return next;
  }

  InstId compile_repeat(const Node& node, InstId next) {
    const Node& child = node.children.front();
    InstId entry = next;
    std::uint32_t required = node.min;
    if (node.max == kUnbounded) {
      // x* : a loop; x{n,} : n - 1 copies then x+ (the loop entered through the body). When x can
      // match empty, x continues at a LoopBack instead of the loop itself: an empty pass through x
      // then leaves the loop with the priority it had inside x (as a backtracking engine does), where
      // the closure would otherwise drop it for coming back to a visited instruction. b(?:|a)* on
      // "baa" matches "b", not "baa".
      const InstId loop = add({.kind = Inst::Kind::Union});
      InstId back = loop;
      if (can_match_empty(child)) {
        back = add({.kind = Inst::Kind::LoopBack, .next = loop, .first = next});
      }
      const InstId body = compile(child, back);
      set_alternatives(loop, node.greedy ? std::vector<InstId>{body, next} : std::vector<InstId>{next, body});
      if (required == 0) {
        return loop;
      }
      entry = body;
      --required;
    } else {
      // x{n,m}: n copies, then m - n nested optional copies (x(x)?)?.
      for (std::uint32_t i = node.min; i < node.max && !failed_; ++i) {
        const InstId body = compile(child, entry);
        const InstId choice = add({.kind = Inst::Kind::Union});
        set_alternatives(choice, node.greedy ? std::vector<InstId>{body, next} : std::vector<InstId>{next, body});
        entry = choice;
      }
    }
    for (std::uint32_t i = 0; i < required && !failed_; ++i) {
      entry = compile(child, entry);
    }
    return entry;
  }

  // Unanchored: a lowest-priority loop in front of the pattern that steps over any byte, so that
  // invalid UTF-8 (a stray byte, a truncated sequence) does not end the search. The pattern is
  // entered only at character boundaries, where no continuation byte follows: forwards a guard
  // looks at the next byte; backwards (a character's bytes come last byte first) the loop does not
  // enter the pattern after a continuation byte.
  InstId unanchored_prefix(InstId anchored) {
    const InstId loop = add({.kind = Inst::Kind::Union});
    if (!options_.reversed) {
      const InstId guard = add({.kind = Inst::Kind::Look, .look = Look::CharBoundary, .next = anchored});
      const InstId any = add_sparse({Transition{0x00, 0xFF, loop}});
      set_alternatives(loop, {guard, any});
      return loop;
    }
    // A continuation byte leads to `inside`, which enters the pattern only at the end of the text
    // (the start of the text read forwards); any other byte ends a character.
    const InstId inside = add({.kind = Inst::Kind::Union});
    const InstId at_end = add({.kind = Inst::Kind::Look, .look = Look::EndText, .next = anchored});
    const InstId any = add_sparse({{0x00, 0x7F, loop}, {0x80, 0xBF, inside}, {0xC0, 0xFF, loop}});
    set_alternatives(inside, {at_end, any});
    set_alternatives(loop, {anchored, any});
    return loop;
  }

  // Whether the node can match without consuming input (assertions taken as holding).
  static bool can_match_empty(const Node& node) {
    switch (node.kind) {
      case Node::Kind::Empty:
      case Node::Kind::Look: return true;
      case Node::Kind::Class: return false;
      case Node::Kind::Group: return can_match_empty(node.children.front());
      case Node::Kind::Concat:
        return std::all_of(node.children.begin(), node.children.end(),
                           [](const Node& child) { return can_match_empty(child); });
      case Node::Kind::Alternate:
        return std::any_of(node.children.begin(), node.children.end(),
                           [](const Node& child) { return can_match_empty(child); });
      case Node::Kind::Repeat: return node.min == 0 || can_match_empty(node.children.front());
    }
    return false;
  }

  Look oriented(Look look) const {
    if (!options_.reversed) {
      return look;
    }
    switch (look) {
      case Look::StartText: return Look::EndText;
      case Look::EndText: return Look::StartText;
      case Look::StartLine: return Look::EndLine;
      case Look::EndLine: return Look::StartLine;
      default: return look;
    }
  }

  // The UTF-8 sequences of the set: the first byte of every sequence in one Sparse instruction,
  // the remaining bytes in chains whose tails are shared.
  InstId compile_class(const CodePointSet& set, InstId next) {
    if (set.empty()) {
      return add({.kind = Inst::Kind::Fail});
    }
    std::unordered_map<std::uint64_t, InstId> suffixes;
    std::vector<Transition> heads;
    for (const CodePointRange& range : set.ranges()) {
      for (const Utf8Sequence& sequence : utf8_sequences(range.first, range.last)) {
        if (failed_) {
          return next;
        }
        std::array<ByteRange, 4> ranges = sequence.ranges;
        if (options_.reversed) {
          std::reverse(ranges.begin(), ranges.begin() + sequence.length);
        }
        InstId target = next;
        for (int i = sequence.length - 1; i >= 1; --i) {
          const ByteRange r = ranges[static_cast<std::size_t>(i)];
          const std::uint64_t key = (std::uint64_t{r.first} << 40) | (std::uint64_t{r.last} << 32) | target;
          auto [it, inserted] = suffixes.try_emplace(key, 0);
          if (inserted) {
            it->second = add_sparse({Transition{r.first, r.last, target}});
          }
          target = it->second;
        }
        heads.push_back({ranges[0].first, ranges[0].last, target});
      }
    }
    return add_sparse(heads);
  }

  bool reaches_match_without_input(InstId start) const {
    std::vector<bool> seen(nfa_.insts_.size(), false);
    std::vector<InstId> stack{start};
    while (!stack.empty()) {
      const InstId id = stack.back();
      stack.pop_back();
      if (seen[id]) {
        continue;
      }
      seen[id] = true;
      const Inst& inst = nfa_.insts_[id];
      switch (inst.kind) {
        case Inst::Kind::Match: return true;
        case Inst::Kind::Look: stack.push_back(inst.next); break;
        case Inst::Kind::LoopBack:
          stack.push_back(inst.next);
          stack.push_back(inst.first);
          break;
        case Inst::Kind::Union:
          for (InstId alternative : nfa_.alternatives(inst)) {
            stack.push_back(alternative);
          }
          break;
        default: break;
      }
    }
    return false;
  }

  CompileOptions options_;
  Nfa nfa_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

BuildResult<Nfa> compile(const Node& root, const CompileOptions& options) { return NfaCompiler(options).run(root); }

BuildError size_limit_error(std::size_t limit, std::size_t offset) {
  return BuildError{ErrorKind::SizeLimit, offset,
                    "compiled regex exceeds the size limit of " + std::to_string(limit) + " bytes"};
}

// Each bound counts what NfaCompiler charges for the node at least: every compile() call one
// instruction, a class one Sparse instruction with a transition per range (a range has one UTF-8
// sequence at least), a Look one instruction, an alternation a Union with its alternatives, a
// repetition every copy of its body and the Union of each optional copy or loop.
namespace compiled_size {

namespace {
constexpr std::size_t kSaturated = std::numeric_limits<std::size_t>::max() / 2;
constexpr std::size_t kInst = sizeof(Inst);
constexpr std::size_t kTransition = sizeof(Transition);
constexpr std::size_t kAlternative = sizeof(InstId);

std::size_t multiply(std::size_t a, std::size_t b) { return (a != 0 && b > kSaturated / a) ? kSaturated : a * b; }
}  // namespace

std::size_t add(std::size_t a, std::size_t b) { return std::min(a + b, kSaturated); }
std::size_t of_class(const CodePointSet& set) { return add(2 * kInst, multiply(set.ranges().size(), kTransition)); }
std::size_t of_look() { return 2 * kInst; }
std::size_t of_empty() { return kInst; }
std::size_t of_group(std::size_t child) { return add(child, kInst); }
std::size_t of_concat(std::size_t children) { return add(children, kInst); }
std::size_t of_alternate(std::size_t children, std::size_t count) {
  return add(children, add(2 * kInst, multiply(count, kAlternative)));
}
std::size_t of_repeat(std::size_t child, std::uint32_t min, std::uint32_t max) {
  const std::size_t unions = max == kUnbounded ? 1 : max - min;
  const std::size_t copies = max == kUnbounded ? std::max<std::uint32_t>(min, 1) : max;
  return add(kInst, add(multiply(copies, child), multiply(unions, kInst + 2 * kAlternative)));
}

}  // namespace compiled_size

}  // namespace vozizu::regex
