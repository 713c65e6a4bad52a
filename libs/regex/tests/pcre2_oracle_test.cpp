// The engine against an independent oracle, PCRE2 (native builds only). The other differential
// tests compare the lazy DFA with the PikeVM, which runs the same NFA: a fault in how a pattern is
// compiled is invisible to them. Here the leftmost-first match that PCRE2 finds from each
// character boundary is compared with the PikeVM's, and the match end with the lazy DFA's, on a
// table of known-hard patterns and on random patterns in the syntax both engines share.
//
// PCRE2 runs in UTF mode with Unicode properties for \w \d \s \b (PCRE2_UCP), '$' only at the end
// (PCRE2_DOLLAR_ENDONLY) and '\n' as the only newline, which is this engine's syntax. The texts
// stay within characters on which both agree about \w, \d and \s.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dfa_walk.h"
#include "pattern_generator.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/regex/lazy_dfa.h"
#include "vozizu/regex/parser.h"
#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"

namespace vozizu::regex {
namespace {

using testing::PikeVm;
using testing::Span;

class Pcre2 {
 public:
  Pcre2(const std::string& pattern, bool case_insensitive) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    const std::uint32_t options =
        PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | (case_insensitive ? PCRE2_CASELESS : 0u);
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, context);
    pcre2_compile_context_free(context);
    if (code_ != nullptr) {
      data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
  }
  ~Pcre2() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
  }
  Pcre2(const Pcre2&) = delete;
  Pcre2& operator=(const Pcre2&) = delete;

  bool ok() const { return code_ != nullptr; }

  // The leftmost-first match that starts at or after `from`; assertions see the text before it.
  // Sets `answered` to false when PCRE2 gives up (its backtracking limit).
  std::optional<Span> find(const std::string& text, std::size_t from, bool& answered) const {
    const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0, data_, nullptr);
    answered = rc >= 0 || rc == PCRE2_ERROR_NOMATCH;
    if (rc < 0) {
      EXPECT_TRUE(answered || rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT) << "pcre2_match: " << rc;
      return std::nullopt;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
    return Span{ovector[0], ovector[1]};
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

// The text with every byte outside printable ASCII as \xNN, so that a failure can be replayed.
std::string escaped(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string describe(const std::optional<Span>& span) {
  return span ? std::to_string(span->start) + ".." + std::to_string(span->end) : "none";
}

// One pattern built by PCRE2 and by this engine (PikeVM and lazy DFA over the forward NFA).
struct Engines {
  Engines(const std::string& pattern_text, bool ignore_case)
      : pattern(pattern_text), case_insensitive(ignore_case), oracle(pattern_text, ignore_case) {
    PatternOptions options;
    options.case_insensitive = ignore_case;
    BuildResult<Nfa> built = build_nfa(pattern_text, options);
    EXPECT_TRUE(oracle.ok()) << "PCRE2 rejects " << escaped(pattern_text);
    EXPECT_TRUE(built.ok()) << escaped(pattern_text);
    if (built.ok()) {
      nfa = std::make_unique<Nfa>(std::move(built).value());
      dfa = std::make_unique<LazyDfa>(*nfa, DfaOptions{});
    }
  }
  bool ok() const { return oracle.ok() && nfa; }

  std::string pattern;
  bool case_insensitive;
  Pcre2 oracle;
  std::unique_ptr<Nfa> nfa;
  std::unique_ptr<LazyDfa> dfa;
};

// Compares PCRE2, the PikeVM and the lazy DFA on one text, from every character boundary (the
// DFA from the start only). Returns the number of disagreements.
int compare(Engines& engines, const std::string& text) {
  if (!engines.ok()) {
    return 1;
  }
  const std::string name = "pattern " + escaped(engines.pattern) + (engines.case_insensitive ? " (i)" : "") +
                           " text \"" + escaped(text) + "\"";
  const PikeVm vm(*engines.nfa);
  int disagreements = 0;
  for (std::size_t from = 0; from <= text.size(); ++from) {
    if (!vm.is_char_boundary(text, from)) {
      continue;
    }
    bool answered = true;
    const std::optional<Span> expected = engines.oracle.find(text, from, answered);
    if (!answered) {
      return disagreements;  // a pattern that makes PCRE2 backtrack without end: nothing to compare
    }
    const std::optional<Span> found = vm.find(text, from, false);
    if (found != expected) {
      ++disagreements;
      ADD_FAILURE() << name << " from " << from << ": PCRE2 " << describe(expected) << ", PikeVM " << describe(found);
    }
  }
  // The lazy DFA, leftmost-first and unanchored from the start, reports the end last before it dies.
  const DfaWalk walk = walk_dfa(*engines.dfa, text, false);
  bool answered = true;
  const std::optional<Span> expected = engines.oracle.find(text, 0, answered);
  const std::optional<std::size_t> end = walk.ends.empty() ? std::nullopt : std::optional(walk.ends.back());
  if (walk.gave_up || end != (expected ? std::optional(expected->end) : std::nullopt)) {
    ++disagreements;
    ADD_FAILURE() << name << ": PCRE2 " << describe(expected) << ", lazy DFA end "
                  << (end ? std::to_string(*end) : std::string("none"));
  }
  return disagreements;
}

struct OracleCase {
  const char* pattern;
  const char* text;
  std::optional<Span> first;  // the leftmost-first match from the start
};

TEST(RegexOracle, RepetitionsOfPiecesThatCanMatchEmpty) {
  // A greedy loop over something that can match empty: an empty pass ends the loop with the
  // priority it has inside the loop, so the empty alternative, tried first, wins.
  const OracleCase cases[] = {
      {"b(?:|a)*", "baa", Span{0, 1}},  {"(?:|a)*", "aa", Span{0, 0}},      {"(?:a?\?)*", "aa", Span{0, 0}},
      {"(?:x?|y)*", "y", Span{0, 0}},   {"(?:x?|y)*", "xxy", Span{0, 2}},   {"(?:a|)*b", "aab", Span{0, 3}},
      {"(?:|a)+", "aa", Span{0, 0}},    {"(?:|a){2,}", "aa", Span{0, 0}},   {"(?:a*)*", "aab", Span{0, 2}},
      {"(?:a*?)*", "aa", Span{0, 0}},   {"(?:|a)*?b", "aab", Span{0, 3}},   {"(?:(?:|a)*)*", "aa", Span{0, 0}},
      {"(?:\\b|a)*", "aa", Span{0, 0}}, {"(?:a|\\b)*", "aa b", Span{0, 2}}, {"(?:\\W?\\b)+", " a", Span{0, 1}},
  };
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    const Pcre2 oracle(c.pattern, false);
    ASSERT_TRUE(oracle.ok());
    bool answered = true;
    EXPECT_EQ(oracle.find(c.text, 0, answered), c.first) << "the table disagrees with PCRE2";
    Engines engines(c.pattern, false);
    EXPECT_EQ(compare(engines, c.text), 0);
  }
}

bool can_match_empty(const Node& node) {
  switch (node.kind) {
    case Node::Kind::Empty:
    case Node::Kind::Look: return true;
    case Node::Kind::Class: return false;
    case Node::Kind::Group: return can_match_empty(node.children.front());
    case Node::Kind::Concat: return std::all_of(node.children.begin(), node.children.end(), can_match_empty);
    case Node::Kind::Alternate: return std::any_of(node.children.begin(), node.children.end(), can_match_empty);
    case Node::Kind::Repeat: return node.min == 0 || can_match_empty(node.children.front());
  }
  return false;
}

// The difference from a backtracking engine that remains: in a loop over a sequence that can
// match empty, a pass that ends after a character and the empty pass that follows it at the same
// position share the sequence's tail, and the automaton keeps only the first of the two, so the
// empty pass cannot end the loop there: (?:\W?\b)+ on " a" matches " " in PCRE2 and here too,
// but (?:(?:a??)*?\W?\b{1,3})+ does not. Such patterns are left out of the random comparison.
bool loops_over_an_empty_sequence(const Node& node) {
  if (node.kind == Node::Kind::Repeat && node.max == kUnbounded) {
    const Node* child = &node.children.front();
    while (child->kind == Node::Kind::Group) {
      child = &child->children.front();
    }
    if (child->kind == Node::Kind::Concat && can_match_empty(*child)) {
      return true;
    }
  }
  return std::any_of(node.children.begin(), node.children.end(), loops_over_an_empty_sequence);
}

TEST(RegexOracle, RandomPatternsAgreeWithPcre2) {
  // The differential test's atoms that PCRE2 reads alike (assertions in groups: PCRE2 refuses to
  // repeat a bare assertion), plus pieces that can match empty.
  const std::vector<std::string> atoms = {
      "a",
      "b",
      "c",
      "\xc3\xa9",
      "\xe4\xb8\xad",
      "\xf0\x9f\x98\x80",
      ".",
      "[ab]",
      "[^a]",
      "\\w",
      "\\W",
      "\\d",
      "\\s",
      "[a-z\xc3\xa9]",
      "(?:\\b)",
      "(?:\\B)",
      "(?:^)",
      "(?:$)",
      "(?m:^)",
      "(?m:$)",
      "[\xce\xb1-\xcf\x89]",
      "(?s:.)",
      "\\n",
      "[\\s\\d]",
      "(?i:\xc3\x89)",
      "x",
      "(?:\\A)",
      "(?:\\z)",
      "(?:|a)",
      "(?:a?\?)",
      "(?:x?|y)",
      "(?:b|)",
      "(?:a*)",
      "(?:\\b|c)",
  };
  PatternGenerator generator(4242, atoms);
  int failing_patterns = 0;
  const std::size_t patterns = test_rounds(500);
  for (std::size_t p = 0; p < patterns && failing_patterns < 5; ++p) {
    const std::string pattern = generator.pattern();
    const bool case_insensitive = generator.pick(4) == 0;
    const BuildResult<Node> tree = parse(pattern, SyntaxOptions{});
    ASSERT_TRUE(tree.ok()) << pattern;
    if (loops_over_an_empty_sequence(tree.value())) {
      continue;
    }
    Engines engines(pattern, case_insensitive);
    int disagreements = 0;
    for (int t = 0; t < 8; ++t) {
      std::string text = generator.text();
      if (!text.empty() && text.back() == '\n') {
        text += 'x';  // PCRE2's (?m)^ does not hold after a newline that ends the text
      }
      disagreements += compare(engines, text);
    }
    failing_patterns += disagreements > 0 ? 1 : 0;  // a few are enough to report
  }
}

}  // namespace
}  // namespace vozizu::regex
