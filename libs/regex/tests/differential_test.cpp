// Differential tests: the lazy DFA against the reference PikeVM on random patterns and texts,
// forward and reversed, both match kinds, anchored and unanchored.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dfa_walk.h"
#include "pattern_generator.h"
#include "vozizu/base/test_rounds.h"
#include "vozizu/regex/lazy_dfa.h"
#include "vozizu/regex/parser.h"
#include "vozizu/regex/pattern.h"
#include "vozizu/regex/pike_vm.h"
#include "vozizu/unicode/properties.h"

namespace vozizu::regex {
namespace {

using testing::PikeVm;

// Pieces the random patterns are made of: ASCII, multi-byte characters, classes, assertions.
const std::vector<std::string> kAtoms = {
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
    "\\b",
    "\\B",
    "^",
    "$",
    "(?m:^)",
    "(?m:$)",
    "\\p{Greek}",
    "[\xce\xb1-\xcf\x89]",
    "(?s:.)",
    "\\n",
    "[\\s\\d]",
    "(?i:\xc3\x89)",
    "x",
    "\\A",
    "\\z",
};

// Holds both NFA forms, a PikeVM over each and the four lazy DFAs for one pattern. The VMs are
// built from the member NFAs, which declaration order initializes first; putting the VM fields
// above the NFA fields would hand them NFAs that are not yet constructed.
struct Automata {
  Automata(Nfa forward_nfa, Nfa reversed_nfa)
      : forward(std::move(forward_nfa)),
        reversed(std::move(reversed_nfa)),
        forward_vm(forward),
        reversed_vm(reversed) {}

  Nfa forward;
  Nfa reversed;
  PikeVm forward_vm;
  PikeVm reversed_vm;
  // build_all fills this in the order forward LeftmostFirst, forward All, reversed LeftmostFirst,
  // reversed All, so the reversed All automaton sits at 1 * 2 + 1 = 3.
  std::vector<LazyDfa> dfas;  // index: reversed * 2 + kind
};

// Compares every direction, kind and anchoring; returns the number of cases, counts mismatches.
std::size_t compare(const std::string& pattern, bool case_insensitive, Automata& automata, const std::string& text,
                    int& mismatches) {
  // Each call runs 2 directions × 2 match kinds × 2 anchorings, so it always returns 8.
  std::size_t cases = 0;
  // The reversed automata read the text byte by byte from the end, so they get the byte-reversed
  // string together with the reversed NFA's VM.
  const std::string backwards(text.rbegin(), text.rend());
  for (int reversed = 0; reversed < 2; ++reversed) {
    const std::string& input = reversed != 0 ? backwards : text;
    const PikeVm& vm = reversed != 0 ? automata.reversed_vm : automata.forward_vm;
    for (int kind = 0; kind < 2; ++kind) {
      // Kind 0 is LeftmostFirst and kind 1 is All, which matches the push order in build_all.
      LazyDfa& dfa = automata.dfas[static_cast<std::size_t>(reversed * 2 + kind)];
      for (bool anchored : {false, true}) {
        const MatchKind match_kind = kind == 0 ? MatchKind::LeftmostFirst : MatchKind::All;
        const DfaWalk walk = walk_dfa(dfa, input, anchored);
        // With default options the cache should never thrash on these short texts, so a give-up
        // counts as a failure of its own, apart from any difference in the ends.
        EXPECT_FALSE(walk.gave_up);
        const std::vector<std::size_t> expected = vm.match_ends(input, anchored, match_kind);
        // This counts cases, not patterns; the caller only checks whether it became nonzero.
        mismatches += walk.ends == expected ? 0 : 1;
        EXPECT_EQ(walk.ends, expected) << "pattern " << pattern << (case_insensitive ? " (i)" : "") << " text \""
                                       << text << "\" reversed " << reversed << " kind " << kind << " anchored "
                                       << anchored;
        ++cases;
      }
    }
  }
  return cases;
}

// Builds the forward NFA first and then the reversed one, so nfas[0] is the forward form.
std::unique_ptr<Automata> build_all(const std::string& pattern, bool case_insensitive) {
  std::vector<Nfa> nfas;
  for (bool reversed : {false, true}) {
    PatternOptions pattern_options;
    pattern_options.case_insensitive = case_insensitive;
    pattern_options.reversed = reversed;
    BuildResult<Nfa> nfa = build_nfa(pattern, pattern_options);
    EXPECT_TRUE(nfa.ok()) << pattern;
    nfas.push_back(std::move(nfa).value());
  }
  auto automata = std::make_unique<Automata>(nfas[0], nfas[1]);
  // Forward before reversed and LeftmostFirst before All: this nesting order is what makes the
  // index reversed * 2 + kind in compare correct.
  for (const Nfa* nfa : {&automata->forward, &automata->reversed}) {
    for (MatchKind kind : {MatchKind::LeftmostFirst, MatchKind::All}) {
      DfaOptions options;
      options.match_kind = kind;
      automata->dfas.emplace_back(*nfa, options);
    }
  }
  return automata;
}

// Each pattern gets 32 texts × 8 cases = 256 cases. If test_rounds(100000) yields 100000, that is
// 391 patterns.
TEST(RegexDifferential, LazyDfaAgreesWithThePikeVmOnRandomCases) {
  PatternGenerator generator(20261212, kAtoms);
  const std::size_t wanted = test_rounds(100000);
  std::size_t cases = 0;
  int mismatching_patterns = 0;
  // The loop stops after five patterns that disagree. The final EXPECT_GE then fails as well
  // whenever this cut the run short.
  while (cases < wanted && mismatching_patterns < 5) {
    const std::string pattern = generator.pattern();
    const bool case_insensitive = generator.pick(4) == 0;
    const std::unique_ptr<Automata> automata = build_all(pattern, case_insensitive);
    int mismatches = 0;
    for (int t = 0; t < 32; ++t) {
      cases += compare(pattern, case_insensitive, *automata, generator.text(), mismatches);
    }
    // A pattern counts once however many of its 256 cases disagree.
    mismatching_patterns += mismatches > 0 ? 1 : 0;  // a few are enough to report
  }
  EXPECT_GE(cases, wanted);
}

// An independent reading of the parsed pattern: the set of offsets where a match that starts at
// `pos` can end, computed on characters straight from the tree (no NFA, no priorities).
class TreeMatcher {
 public:
  // Keeps only a view, so the text must outlive the matcher; in the test it is a local that lives
  // through each iteration.
  explicit TreeMatcher(std::string_view text) : text_(text) {}

  // The result is a set of byte offsets with no order of preference. Empty is the only kind that
  // matches nothing and still yields {pos}, while Look yields {pos} or nothing.
  std::set<std::size_t> ends(const Node& node, std::size_t pos) const {
    switch (node.kind) {
      case Node::Kind::Empty: return {pos};
      case Node::Kind::Class: {
        std::size_t length = 0;
        // At the end of the text, or on bytes that do not decode, the character counts as invalid
        // and no class matches it. decode_utf8 sets length to the byte width of the character it
        // read.
        const char32_t c = pos < text_.size() ? decode_utf8(text_.substr(pos), length) : kInvalidCodePoint;
        if (c != kInvalidCodePoint && node.set.contains(c)) {
          return {pos + length};
        }
        return {};
      }
      // Assertions are zero-width: they either keep the position or end every path through them.
      case Node::Kind::Look: return look_holds(node.look, pos) ? std::set<std::size_t>{pos} : std::set<std::size_t>{};
      case Node::Kind::Group: return ends(node.children.front(), pos);
      // The positions are threaded through the children in turn. Once the set is empty it stays
      // empty, so a failing child ends the whole concatenation.
      case Node::Kind::Concat: {
        std::set<std::size_t> current{pos};
        for (const Node& child : node.children) {
          current = step(child, current);
        }
        return current;
      }
      // Branches are unioned without priority, which is why this can only be checked against
      // MatchKind::All ends.
      case Node::Kind::Alternate: {
        std::set<std::size_t> out;
        for (const Node& child : node.children) {
          const auto more = ends(child, pos);
          out.insert(more.begin(), more.end());
        }
        return out;
      }
      // For example, a{1,2} on "aaa" from 0: the one required pass gives {1}. The one optional
      // pass reaches 2, so out is {1, 2}.
      case Node::Kind::Repeat: {
        const Node& child = node.children.front();
        std::set<std::size_t> current{pos};
        for (std::uint32_t i = 0; i < node.min; ++i) {
          current = step(child, current);
        }
        std::set<std::size_t> out = current;
        // Further iterations until the maximum or until nothing new is reached.
        for (std::uint32_t i = node.min; i < node.max && !current.empty(); ++i) {
          std::set<std::size_t> next;
          for (std::size_t p : step(child, current)) {
            if (out.insert(p).second) {
              next.insert(p);
            }
          }
          current = std::move(next);
        }
        return out;
      }
    }
    return {};
  }

 private:
  // Applies one node at every position of the set and unions the results.
  std::set<std::size_t> step(const Node& node, const std::set<std::size_t>& from) const {
    std::set<std::size_t> out;
    for (std::size_t p : from) {
      const auto more = ends(node, p);
      out.insert(more.begin(), more.end());
    }
    return out;
  }

  // Decodes only the first character in [begin, end). An invalid sequence is not a word character.
  bool word_at(std::size_t begin, std::size_t end) const {
    std::size_t length = 0;
    const char32_t c = decode_utf8(text_.substr(begin, end - begin), length);
    return c != kInvalidCodePoint && unicode::is_word_char(c);
  }
  // Steps back over continuation bytes to the lead byte of the previous character, stopping at
  // offset 0.
  bool word_before(std::size_t pos) const {
    if (pos == 0) return false;
    std::size_t begin = pos - 1;
    while (begin > 0 && is_utf8_continuation(static_cast<std::uint8_t>(text_[begin]))) --begin;
    return word_at(begin, pos);
  }
  bool word_after(std::size_t pos) const { return pos < text_.size() && word_at(pos, text_.size()); }

  bool look_holds(Look look, std::size_t pos) const {
    switch (look) {
      case Look::StartText: return pos == 0;
      case Look::EndText: return pos == text_.size();
      // Only '\n' ends a line; the byte before pos is safe to read because pos > 0 here.
      case Look::StartLine: return pos == 0 || text_[pos - 1] == '\n';
      case Look::EndLine: return pos == text_.size() || text_[pos] == '\n';
      // A boundary means exactly one side is a word character; offset 0 and the end count as
      // non-word.
      case Look::WordBoundary: return word_before(pos) != word_after(pos);
      case Look::NotWordBoundary: return word_before(pos) == word_after(pos);
      case Look::CharBoundary: return true;  // never in a parsed pattern
    }
    return false;
  }

  std::string_view text_;
};

TEST(RegexDifferential, NfaFormsAgreeWithTheParsedPatternOnRandomCases) {
  // Forward: the ends of matches that start at 0. Reversed (over the reversed text): the starts
  // of matches that end at the end of the text, counted from the end.
  PatternGenerator generator(777, kAtoms);
  const std::size_t patterns = test_rounds(400);
  for (std::size_t p = 0; p < patterns; ++p) {
    const std::string pattern = generator.pattern();
    SyntaxOptions syntax;
    syntax.case_insensitive = generator.pick(4) == 0;
    const BuildResult<Node> tree = parse(pattern, syntax);
    ASSERT_TRUE(tree.ok()) << pattern;
    const std::unique_ptr<Automata> automata = build_all(pattern, syntax.case_insensitive);
    // The parser's size bound never exceeds what the compiler charges, so the parser refuses
    // nothing the compiler would accept.
    EXPECT_LE(tree.value().size, automata->forward.memory_usage()) << pattern;
    EXPECT_LE(tree.value().size, automata->reversed.memory_usage()) << pattern;
    for (int t = 0; t < 16; ++t) {
      const std::string text = generator.text();
      const TreeMatcher matcher(text);
      const std::set<std::size_t> ends = matcher.ends(tree.value(), 0);
      EXPECT_EQ(automata->forward_vm.match_ends(text, true, MatchKind::All),
                std::vector<std::size_t>(ends.begin(), ends.end()))
          << "pattern " << pattern << " text \"" << text << "\"";
      std::vector<std::size_t> starts;
      // Counting s down from text.size() to 0 pushes the mirrored offsets in ascending order, the
      // order match_ends returns. For "ab": s = 2, 1, 0 gives 0, 1, 2.
      for (std::size_t s = text.size() + 1; s-- > 0;) {
        // Starts inside a multi-byte character are skipped; only offsets where a character begins
        // can start a match.
        if (automata->forward_vm.is_char_boundary(text, s) && matcher.ends(tree.value(), s).count(text.size()) != 0) {
          starts.push_back(text.size() - s);
        }
      }
      const std::string backwards(text.rbegin(), text.rend());
      EXPECT_EQ(automata->reversed_vm.match_ends(backwards, true, MatchKind::All), starts)
          << "reversed: pattern " << pattern << " text \"" << text << "\"";
    }
  }
}

TEST(RegexDifferential, InvalidUtf8TextsAgreeWithThePikeVm) {
  // Stray continuation bytes, lone lead bytes, truncated sequences and bytes that never occur in
  // UTF-8 among the characters. Patterns without \b and \B: an automaton that settles word
  // boundaries per character reads a truncated sequence together with the character after it.
  std::vector<std::string> atoms;
  for (const std::string& atom : kAtoms) {
    if (atom != "\\b" && atom != "\\B") {
      atoms.push_back(atom);
    }
  }
  // Each entry is a separate sequence picked whole, so every text mixes valid characters with one
  // of these.
  const char* const invalid[] = {"\xff", "\x80", "\xc3", "\xe4\xb8", "\xf0\x9f\x98", "\xc0\xaf", "\xed\xa0\x80"};
  PatternGenerator generator(99, atoms);
  int mismatching_patterns = 0;
  const std::size_t patterns = test_rounds(120);
  for (std::size_t p = 0; p < patterns && mismatching_patterns < 5; ++p) {
    const std::string pattern = generator.pattern();
    const bool case_insensitive = generator.pick(4) == 0;
    const std::unique_ptr<Automata> automata = build_all(pattern, case_insensitive);
    int mismatches = 0;
    for (int t = 0; t < 8; ++t) {
      std::string text;
      for (int piece = 0; piece < 3; ++piece) {
        // Each of the three pieces is at most six bytes of generated text followed by one invalid
        // sequence.
        text += generator.text().substr(0, 6) + invalid[generator.pick(std::size(invalid))];
      }
      // The case count is ignored here; this test sets no minimum number of cases.
      compare(pattern, case_insensitive, *automata, text, mismatches);
    }
    mismatching_patterns += mismatches > 0 ? 1 : 0;
  }
}

TEST(RegexDifferential, EdgeCasePatternsAgreeWithThePikeVm) {
  const std::pair<const char*, const char*> cases[] = {
      {"foo", "Foo foo FOO"},
      {"Foo", "foo Foo"},
      {"^foo", "foo foo\nfoo"},
      {"foo$", "foo foo\nfoo"},
      {"a*", "baaab"},
      {"\\bfoo\\b",
       "foo foobar (foo) \xc3\xa9"
       "foo"},
      {"[^ ]+", "ab \xe4\xb8\xad\xe4\xb8\xad cd"},
      {"(a|ab)(c|bcd)(d*)", "abcd abcdd"},
      {"\xe4\xb8\xad", "\xe4\xb8\xad\xe6\x96\x87 \xe4\xb8\xad"},
      {"x*?", "xxx"},
      {"(?i)stra\xc3\x9f"
       "e",
       "STRA\xc3\x9f"
       "E stra\xe1\xba\x9e"
       "e"},
  };
  for (const auto& [pattern, text] : cases) {
    // Case-insensitive exactly when has_uppercase finds no uppercase letter, so "Foo" and "foo"
    // here take different modes.
    const bool case_insensitive = !has_uppercase(pattern);
    const std::unique_ptr<Automata> automata = build_all(pattern, case_insensitive);
    int mismatches = 0;
    compare(pattern, case_insensitive, *automata, text, mismatches);
  }
}

}  // namespace
}  // namespace vozizu::regex
