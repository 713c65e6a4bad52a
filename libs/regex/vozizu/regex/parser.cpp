/*
 * Turns a pattern string into the Node tree that the NFA compiler takes, rejecting invalid UTF-8,
 * nesting beyond the limit and patterns sure to exceed the size limit as it reads. run checks the
 * encoding, then parse_alternation reads branches of atoms, with parse_repetition wrapping the
 * last atom and parse_group and parse_class descending into brackets. Flags are passed by
 * reference, so an inline flag group changes them for the rest of its enclosing group, while
 * parse_group hands a copy to the group's body. Each node is built with its height and a lower
 * bound of its compiled size, and the parser keeps a running sum of the sizes of nodes not yet
 * taken into a parent.
 */
#include "vozizu/regex/parser.h"

#include <optional>
#include <string>
#include <utility>

#include "vozizu/regex/unicode_classes.h"
#include "vozizu/regex/utf8.h"

// A recursive-descent parser. Recursion happens only at '(' and at a nested '[', and both check
// the nesting limit before descending, so the stack depth is bounded by the limit whatever the
// input. The first error stops the parse; every function returns false once `error_` is set.

namespace vozizu::regex {

namespace {

// The mode flags in force at a point of the pattern, seeded from the options in run and copied
// into each group so that changes inside a group end at its ')'.
struct Flags {
  bool case_insensitive = false;
  bool multi_line = false;
  bool dot_matches_new_line = false;
  bool swap_greed = false;
  bool ignore_whitespace = false;
};

// What an escape sequence stands for.
struct Escape {
  // Tells which field holds the result: `literal` for Literal, `set` for Set, `look` for Look.
  enum class Kind { Literal, Set, Look } kind = Kind::Literal;
  char32_t literal = 0;
  CodePointSet set;
  Look look = Look::StartText;
};

bool is_ascii_punctuation(char32_t c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~') ||
         c == ' ';
}

// Returns -1 for a non-hex character, which callers report as an invalid digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The size comes from the set's ranges, so a class must be fully built, case closure and negation
// included, before it is made into a node.
Node make_set(CodePointSet set) {
  Node node;
  node.kind = Node::Kind::Class;
  node.set = std::move(set);
  node.size = compiled_size::of_class(node.set);
  return node;
}

Node make_look(Look look) {
  Node node;
  node.kind = Node::Kind::Look;
  node.look = look;
  node.size = compiled_size::of_look();
  return node;
}

// A concatenation or alternation of the items (the item itself when there is one, the empty
// node when there is none).
Node make_sequence(Node::Kind kind, std::vector<Node> items) {
  // No items, as in the middle branch of "a||b" or the body of "()", gives the Empty node.
  if (items.empty()) {
    Node empty;
    empty.size = compiled_size::of_empty();
    return empty;
  }
  // A single item is returned unwrapped, so its size and height are unchanged.
  if (items.size() == 1) {
    return std::move(items.front());
  }
  Node node;
  node.kind = kind;
  std::size_t children = 0;
  for (const Node& item : items) {
    // Height is the largest child height, not one more: a sequence adds no nesting level of its
    // own. Child sizes are summed with saturation.
    node.height = std::max(node.height, item.height);
    children = compiled_size::add(children, item.size);
  }
  node.size = kind == Node::Kind::Concat ? compiled_size::of_concat(children)
                                         : compiled_size::of_alternate(children, items.size());
  node.children = std::move(items);
  return node;
}

class Parser {
 public:
  Parser(std::string_view pattern, const SyntaxOptions& options) : pattern_(pattern), options_(options) {}

  BuildResult<Node> run() {
    // The encoding is checked first so that every later decode_utf8 call sees valid input.
    if (!valid_utf8(pattern_)) {
      return BuildError{ErrorKind::Syntax, first_invalid_utf8(pattern_), "pattern is not valid UTF-8"};
    }
    Flags flags;
    flags.case_insensitive = options_.case_insensitive;
    flags.multi_line = options_.multi_line;
    flags.dot_matches_new_line = options_.dot_matches_new_line;
    flags.swap_greed = options_.swap_greed;
    flags.ignore_whitespace = options_.ignore_whitespace;
    Node root;
    if (!parse_alternation(flags, root)) {
      return *error_;
    }
    if (pos_ < pattern_.size()) {  // only a ')' stops the top level early
      return BuildError{ErrorKind::Syntax, pos_, "unopened group"};
    }
    return root;
  }

 private:
  bool fail(ErrorKind kind, std::size_t offset, std::string message) {
    // Only the first error is kept; later calls still return false so every caller unwinds.
    if (!error_) {
      error_ = BuildError{kind, offset, std::move(message)};
    }
    return false;
  }
  bool syntax_error(std::size_t offset, std::string message) {
    return fail(ErrorKind::Syntax, offset, std::move(message));
  }

  // The compiled-size budget, charged while parsing so that a pattern sure to exceed the limit
  // (a huge literal, a large class repeated many times) is refused before all of it is read.
  // `charged_` is the sum of the sizes of the nodes built so far that are not yet part of another
  // node: each new node adds its own size minus that of the nodes it takes in.
  bool charge(std::size_t added, std::size_t taken = 0) {
    // Taken sizes are subtracted with a floor of zero, because saturated sums can make `taken`
    // exceed `charged_`. Example: items charged at 10 and 20 give 30; a concatenation of size 30
    // plus one instruction, taking 30, leaves 30 plus one instruction.
    charged_ = compiled_size::add(charged_ - std::min(charged_, taken), added);
    if (charged_ > options_.limits.size_limit) {
      if (!error_) {
        // The offset is the current position, i.e. how far the parser got when the budget ran out.
        error_ = size_limit_error(options_.limits.size_limit, pos_);
      }
      return false;
    }
    return true;
  }
  // make_sequence, charging the sequence, which takes the items' sizes in.
  bool make_charged_sequence(Node::Kind kind, std::vector<Node>& items, Node& out) {
    // The items' total is taken before they are moved into the sequence.
    std::size_t taken = 0;
    for (const Node& item : items) {
      taken = compiled_size::add(taken, item.size);
    }
    out = make_sequence(kind, std::move(items));
    // Clearing after the move leaves `items` empty for the next branch.
    items.clear();
    return charge(out.size, taken);
  }

  bool at_end() const { return pos_ >= pattern_.size(); }
  // Callers check at_end first; peek does not.
  char peek() const { return pattern_[pos_]; }
  // Near the end of the pattern the substring is shorter, so this returns false instead of reading
  // past the end.
  bool peek_is(std::string_view text) const { return pattern_.substr(pos_).starts_with(text); }

  // The character at the current position; advances past it.
  char32_t next_char() {
    // Advances by a whole code point, relying on the pattern being valid UTF-8.
    std::size_t length = 0;
    const char32_t c = decode_utf8(pattern_.substr(pos_), length);
    pos_ += length;
    return c;
  }

  void skip_ignored(const Flags& flags) {
    if (!flags.ignore_whitespace) {
      return;
    }
    while (!at_end()) {
      const char c = peek();
      // Under the x flag, whitespace and '#' comments are skipped; a comment stops before its
      // '\n', which the next pass of the loop skips.
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '#') {
        while (!at_end() && peek() != '\n') {
          ++pos_;
        }
      } else {
        break;
      }
    }
  }

  bool check_nesting(std::size_t depth, std::size_t offset) {
    // A depth equal to the limit is allowed; only a larger one fails.
    if (depth > options_.limits.nest_limit) {
      return fail(ErrorKind::NestingLimit, offset,
                  "nesting exceeds the limit of " + std::to_string(options_.limits.nest_limit));
    }
    return true;
  }

  // alternation := concat ('|' concat)*, up to a ')' or the end. Inline flags change `flags` for
  // the rest of the enclosing group, across later alternatives too.
  bool parse_alternation(Flags& flags, Node& out) {
    // `alternatives` holds finished branches and `items` the atoms of the current one.
    std::vector<Node> alternatives;
    std::vector<Node> items;
    while (true) {
      skip_ignored(flags);
      // The ')' is left for parse_group to consume; at the top level run reports it as unopened.
      if (at_end() || peek() == ')') {
        break;
      }
      const char c = peek();
      if (c == '|') {
        ++pos_;
        // A '|' closes the current branch, which may be empty.
        if (!push_sequence(alternatives, items)) {
          return false;
        }
        continue;
      }
      if (c == '*' || c == '+' || c == '?' || c == '{') {
        // An operator with nothing before it in the branch, as in "*a" or "a|*", has no operand.
        if (items.empty()) {
          return syntax_error(pos_, "repetition operator missing expression");
        }
        // The operator wraps only the last item, so "ab*" repeats b; "a**" wraps the repetition
        // again.
        if (!parse_repetition(flags, items.back())) {
          return false;
        }
        continue;
      }
      std::optional<Node> atom;
      if (!parse_atom(flags, atom)) {
        return false;
      }
      if (atom) {
        // A group's body is charged already; the group adds itself.
        const std::size_t taken = atom->kind == Node::Kind::Group ? atom->children.front().size : 0;
        if (!charge(atom->size, taken)) {
          return false;
        }
        items.push_back(std::move(*atom));
      }
    }
    if (alternatives.empty()) {
      // With one branch the concatenation is built through a temporary vector so that it is
      // charged the same way, and that concatenation is the result.
      std::vector<Node> sequence;
      if (!push_sequence(sequence, items)) {
        return false;
      }
      out = std::move(sequence.front());
      return true;
    }
    if (!push_sequence(alternatives, items)) {
      return false;
    }
    // The alternation takes in the branches' charged sizes.
    return make_charged_sequence(Node::Kind::Alternate, alternatives, out);
  }

  // Appends the concatenation of `items` to `out` and empties `items`.
  bool push_sequence(std::vector<Node>& out, std::vector<Node>& items) {
    Node sequence;
    if (!make_charged_sequence(Node::Kind::Concat, items, sequence)) {
      return false;
    }
    out.push_back(std::move(sequence));
    return true;
  }

  bool parse_repetition(const Flags& flags, Node& item) {
    // `start` is the operator's position, used for error offsets; '*' keeps the defaults of zero
    // and unbounded.
    const std::size_t start = pos_;
    std::uint32_t min = 0;
    std::uint32_t max = kUnbounded;
    const char op = peek();
    ++pos_;
    if (op == '+') {
      min = 1;
    } else if (op == '?') {
      max = 1;
    } else if (op == '{') {
      if (!parse_counts(flags, start, min, max)) {
        return false;
      }
    }
    bool greedy = true;
    // A trailing '?' makes the repetition lazy; under the U flag the sense is swapped, so "a*" is
    // lazy and "a*?" greedy.
    if (!at_end() && peek() == '?') {
      ++pos_;
      greedy = false;
    }
    if (flags.swap_greed) {
      greedy = !greedy;
    }
    // Repetitions count towards nesting like groups: the enclosing groups, the item's own height
    // and this level.
    if (!check_nesting(group_depth_ + item.height + 1, start)) {
      return false;
    }
    Node repeat;
    repeat.kind = Node::Kind::Repeat;
    repeat.min = min;
    repeat.max = max;
    repeat.greedy = greedy;
    repeat.height = item.height + 1;
    // The repetition takes in the item's charged size, so "a{1000}" is charged at roughly a
    // thousand copies of 'a' and can fail here at once.
    repeat.size = compiled_size::of_repeat(item.size, min, max);
    if (!charge(repeat.size, item.size)) {
      return false;
    }
    repeat.children.push_back(std::move(item));
    item = std::move(repeat);
    return true;
  }

  bool parse_decimal(const Flags& flags, std::size_t start, std::uint32_t& value) {
    skip_ignored(flags);
    const std::size_t digits_start = pos_;
    std::uint64_t number = 0;
    while (!at_end() && peek() >= '0' && peek() <= '9') {
      // The value is clamped to 2^40 so that a long digit string cannot overflow and still
      // compares above kMaxRepetitionCount.
      number = std::min<std::uint64_t>(number * 10 + static_cast<std::uint64_t>(peek() - '0'), std::uint64_t{1} << 40);
      ++pos_;
    }
    if (pos_ == digits_start) {
      // At the end of the pattern the error points at the '{' as unclosed; otherwise at the
      // non-digit found, as in "{,3}".
      return syntax_error(at_end() ? start : pos_,
                          at_end() ? "unclosed counted repetition" : "repetition quantifier expects a decimal number");
    }
    if (number > kMaxRepetitionCount) {
      return syntax_error(digits_start, "repetition count exceeds the limit of " + std::to_string(kMaxRepetitionCount));
    }
    value = static_cast<std::uint32_t>(number);
    skip_ignored(flags);
    return true;
  }

  // After '{': n}, n,} or n,m}.
  bool parse_counts(const Flags& flags, std::size_t start, std::uint32_t& min, std::uint32_t& max) {
    if (!parse_decimal(flags, start, min)) {
      return false;
    }
    // "{n}" means exactly n.
    max = min;
    if (!at_end() && peek() == ',') {
      ++pos_;
      skip_ignored(flags);
      // "{n,}" has no upper bound.
      if (!at_end() && peek() == '}') {
        max = kUnbounded;
      } else if (!parse_decimal(flags, start, max)) {
        return false;
      }
    }
    if (at_end() || peek() != '}') {
      return syntax_error(start, "unclosed counted repetition");
    }
    ++pos_;
    // For example "{3,2}".
    if (min > max) {
      return syntax_error(start, "invalid repetition range: the minimum exceeds the maximum");
    }
    return true;
  }

  // One item of a concatenation. A group that only sets flags yields no node.
  bool parse_atom(Flags& flags, std::optional<Node>& out) {
    const char c = peek();
    switch (c) {
      case '(': return parse_group(flags, out);
      case '[': {
        CodePointSet set;
        if (!parse_class(flags, group_depth_ + 1, set)) {
          return false;
        }
        out = make_set(std::move(set));
        return true;
      }
      case '.': {
        ++pos_;
        // Dot is every code point except '\n', unless the s flag is on.
        CodePointSet set = CodePointSet::all();
        if (!flags.dot_matches_new_line) {
          set.subtract(CodePointSet::single('\n'));
        }
        out = make_set(std::move(set));
        return true;
      }
      case '^':
        ++pos_;
        // Under the m flag '^' and '$' assert line boundaries instead of text boundaries.
        out = make_look(flags.multi_line ? Look::StartLine : Look::StartText);
        return true;
      case '$':
        ++pos_;
        out = make_look(flags.multi_line ? Look::EndLine : Look::EndText);
        return true;
      case '\\': {
        Escape escape;
        if (!parse_escape(flags, false, escape)) {
          return false;
        }
        if (escape.kind == Escape::Kind::Look) {
          out = make_look(escape.look);
        } else if (escape.kind == Escape::Kind::Set) {
          out = make_set(std::move(escape.set));
        } else {
          // A literal escape such as "\n" or "\x41" becomes a single-code-point class, closed over
          // case under the i flag.
          out = make_set(literal_set(flags, escape.literal));
        }
        return true;
      }
      default: break;
    }
    // Any other character, ']' and '}' included, is a literal.
    out = make_set(literal_set(flags, next_char()));
    return true;
  }

  static CodePointSet literal_set(const Flags& flags, char32_t c) {
    CodePointSet set = CodePointSet::single(c);
    if (flags.case_insensitive) {
      set.close_over_case();
    }
    return set;
  }

  // At '('. Groups of every kind parse alike: captures are not reported.
  bool parse_group(Flags& flags, std::optional<Node>& out) {
    const std::size_t open = pos_;
    ++pos_;
    // The body gets a copy, so flags set inside the group do not leak out of it.
    Flags inner = flags;
    if (!at_end() && peek() == '?') {
      ++pos_;
      // "(?P<name>" and "(?<name>" are named groups; "(?<=" and "(?<!" are excluded here as
      // look-behind.
      if (peek_is("P<") || (peek_is("<") && !peek_is("<=") && !peek_is("<!"))) {
        // Skips "P<" or "<".
        pos_ += peek() == 'P' ? 2 : 1;
        if (!parse_group_name()) {
          return false;
        }
      } else if (peek_is("=") || peek_is("!") || peek_is("<=") || peek_is("<!")) {
        return syntax_error(open, "look-around is not supported");
      } else {
        bool scoped = false;
        if (!parse_flags(inner, scoped)) {
          return false;
        }
        if (!scoped) {  // (?flags): for the rest of the enclosing group
          flags = inner;
          return true;
        }
      }
    }
    ++group_depth_;
    if (!check_nesting(group_depth_, open)) {
      return false;
    }
    Node body;
    if (!parse_alternation(inner, body)) {
      return false;
    }
    // parse_alternation stops at ')' or the end; reaching the end means the ')' is missing.
    if (at_end()) {
      return syntax_error(open, "unclosed group");
    }
    ++pos_;  // ')'
    --group_depth_;
    Node group;
    group.kind = Node::Kind::Group;
    // A group is one nesting level above its body.
    group.height = body.height + 1;
    group.size = compiled_size::of_group(body.size);
    group.children.push_back(std::move(body));
    out = std::move(group);
    return true;
  }

  bool parse_group_name() {
    const std::size_t start = pos_;
    while (!at_end() && peek() != '>') {
      const char c = peek();
      // Letters, '_', '.', '[', ']' and digits anywhere but first: "(?P<1a>" fails at the '1'.
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '[' ||
                           c == ']' || (c >= '0' && c <= '9' && pos_ > start);
      if (!allowed) {
        return syntax_error(pos_, "invalid capture group name");
      }
      ++pos_;
    }
    if (at_end()) {
      return syntax_error(start, "unclosed capture group name");
    }
    if (pos_ == start) {
      return syntax_error(start, "empty capture group name");
    }
    ++pos_;  // '>'
    return true;
  }

  // After "(?": flag letters, optionally '-' and more, then ')' or ':'.
  bool parse_flags(Flags& flags, bool& scoped) {
    const std::size_t start = pos_;
    bool negate = false;
    // `any` records whether a flag followed the last '-', so "(?i-)" is an error.
    bool any = false;
    while (true) {
      if (at_end()) {
        return syntax_error(start, "unclosed group");
      }
      const std::size_t at = pos_;
      const char c = peek();
      ++pos_;
      switch (c) {
        // Each letter sets its flag to the current sense, so in "(?i-i)" the later letter wins and
        // i ends up off.
        case 'i': flags.case_insensitive = !negate; break;
        case 'm': flags.multi_line = !negate; break;
        case 's': flags.dot_matches_new_line = !negate; break;
        case 'U': flags.swap_greed = !negate; break;
        case 'x': flags.ignore_whitespace = !negate; break;
        // 'u' is accepted and has no effect; only its negation fails.
        case 'u':
          if (negate) {
            return syntax_error(at, "disabling Unicode mode is not supported");
          }
          break;
        case '-':
          if (negate) {
            return syntax_error(at, "repeated negation in flags");
          }
          negate = true;
          any = false;
          continue;
        case ')':
        case ':':
          if (negate && !any) {
            return syntax_error(at, "expected a flag after '-'");
          }
          // ':' opens a scoped group such as "(?i:x)"; ')' ends a flags-only group.
          scoped = c == ':';
          return true;
        default: return syntax_error(at, "unrecognized flag");
      }
      any = true;
    }
  }

  // At '\\'. Inside a class, assertions are errors.
  bool parse_escape(const Flags& flags, bool in_class, Escape& out) {
    const std::size_t start = pos_;
    ++pos_;
    if (at_end()) {
      return syntax_error(start, "incomplete escape sequence");
    }
    const char32_t c = next_char();
    auto literal = [&out](char32_t value) {
      out.kind = Escape::Kind::Literal;
      out.literal = value;
      return true;
    };
    // Case closure comes before negation, so under the i flag \W is the complement of the
    // case-closed \w.
    auto set = [&out, &flags](CodePointSet value, bool negated) {
      if (flags.case_insensitive) {
        value.close_over_case();
      }
      if (negated) {
        value.negate();
      }
      out.kind = Escape::Kind::Set;
      out.set = std::move(value);
      return true;
    };
    auto look = [&](Look value) {
      // Assertions are rejected inside a class because a class only holds code points.
      if (in_class) {
        return syntax_error(start, "assertion not allowed in a character class");
      }
      out.kind = Escape::Kind::Look;
      out.look = value;
      return true;
    };
    switch (c) {
      case 'a': return literal(0x07);
      case 'f': return literal(0x0C);
      case 't': return literal('\t');
      case 'n': return literal('\n');
      case 'r': return literal('\r');
      case 'v': return literal(0x0B);
      // parse_hex_escape stores the value in out.literal; literal() then also sets the kind.
      case 'x': return parse_hex_escape(start, 2, out) && literal(out.literal);
      case 'u': return parse_hex_escape(start, 4, out) && literal(out.literal);
      case 'U': return parse_hex_escape(start, 8, out) && literal(out.literal);
      case 'd':
      case 's':
      case 'w': return set(perl_class(static_cast<char>(c)), false);
      case 'D':
      case 'S':
      // Maps the upper-case letter to the lower-case one ('D' - 'A' + 'a' is 'd') and negates the
      // class.
      case 'W': return set(perl_class(static_cast<char>(c - 'A' + 'a')), true);
      case 'p':
      case 'P': {
        CodePointSet property;
        if (!parse_property(start, property)) {
          return false;
        }
        return set(std::move(property), c == 'P');
      }
      case 'A': return look(Look::StartText);
      case 'z': return look(Look::EndText);
      case 'b': return look(Look::WordBoundary);
      case 'B': return look(Look::NotWordBoundary);
      default: break;
    }
    if (c >= '0' && c <= '9') {
      // Digits after a backslash are rejected rather than read as literals.
      return syntax_error(start, "backreferences and octal escapes are not supported");
    }
    if (is_ascii_punctuation(c)) {
      return literal(c);
    }
    return syntax_error(start, "unrecognized escape sequence");
  }

  // After \x, \u or \U: `digits` hex digits, or {hex digits}.
  bool parse_hex_escape(std::size_t start, int digits, Escape& out) {
    std::uint32_t value = 0;
    if (!at_end() && peek() == '{') {
      ++pos_;
      int count = 0;
      while (!at_end() && peek() != '}') {
        const int digit = hex_value(peek());
        if (digit < 0) {
          return syntax_error(pos_, "invalid hexadecimal digit");
        }
        // The braced form takes any number of digits; the value is clamped so that it cannot
        // overflow and a long value still fails the range check below.
        value = std::min<std::uint32_t>(value * 16 + static_cast<std::uint32_t>(digit), 0x1000000);
        ++count;
        ++pos_;
      }
      if (at_end()) {
        return syntax_error(start, "unclosed hexadecimal escape");
      }
      ++pos_;
      if (count == 0) {
        return syntax_error(start, "empty hexadecimal escape");
      }
    } else {
      // The unbraced form needs exactly `digits` digits: "\x4g" fails at 'g'.
      for (int i = 0; i < digits; ++i) {
        if (at_end()) {
          return syntax_error(start, "incomplete hexadecimal escape");
        }
        const int digit = hex_value(peek());
        if (digit < 0) {
          return syntax_error(pos_, "invalid hexadecimal digit");
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
        ++pos_;
      }
    }
    // Values above the maximum code point and surrogates are rejected.
    if (value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
      return syntax_error(start, "escape is not a Unicode scalar value");
    }
    out.literal = static_cast<char32_t>(value);
    return true;
  }

  // After \p or \P: a one-letter name or {name}.
  bool parse_property(std::size_t start, CodePointSet& out) {
    if (at_end()) {
      return syntax_error(start, "incomplete Unicode class escape");
    }
    std::string_view name;
    if (peek() == '{') {
      // A braced name runs to the first '}' and is looked up as written.
      const std::size_t close = pattern_.find('}', pos_);
      if (close == std::string_view::npos) {
        return syntax_error(start, "unclosed Unicode class escape");
      }
      name = pattern_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
    } else {
      name = pattern_.substr(pos_, 1);
      next_char();
    }
    std::optional<CodePointSet> set = unicode_property_class(name);
    if (!set) {
      return syntax_error(start, "unknown Unicode class");
    }
    out = std::move(*set);
    return true;
  }

  // At '['. class := '[' '^'? items (op items)* ']' with op one of && -- ~~.
  bool parse_class(const Flags& flags, std::size_t depth, CodePointSet& out) {
    const std::size_t open = pos_;
    // `depth` counts the enclosing groups and classes, including this one.
    if (!check_nesting(depth, open)) {
      return false;
    }
    ++pos_;
    bool negated = false;
    if (!at_end() && peek() == '^') {
      negated = true;
      ++pos_;
    }
    CodePointSet result;
    CodePointSet items;
    char pending_op = 0;  // the operation that combines `result` with `items` at the next operator
    // A ']' right after '[' or "[^" is a literal, so "[]a]" holds ']' and 'a'.
    bool first = true;
    while (true) {
      skip_ignored(flags);
      if (at_end()) {
        return syntax_error(open, "unclosed character class");
      }
      if (peek() == ']' && !first) {
        ++pos_;
        break;
      }
      if (peek_is("&&") || peek_is("--") || peek_is("~~")) {
        // An operator folds the items read so far into `result` with the previous operator.
        // "[a-z&&[aeiou]--e]": at "&&" result becomes a-z, at "--" it is intersected with the
        // vowels, and at ']' 'e' is subtracted.
        combine(flags, result, items, pending_op);
        pending_op = peek();
        items = CodePointSet{};
        pos_ += 2;
        first = false;
        continue;
      }
      if (!parse_class_item(flags, depth, items)) {
        return false;
      }
      first = false;
    }
    combine(flags, result, items, pending_op);
    // Negation applies after all operations, so "[^a-z&&aeiou]" negates the intersection.
    if (negated) {
      result.negate();
    }
    out = std::move(result);
    return true;
  }

  // Case-insensitively every operand is closed over case before the operation, however it is
  // written: [\w--a-z] and [\w--[a-z]] are the same class, and (?i)[a-z&&A-Z] holds a and A. The
  // result of operations on closed sets is closed itself.
  static void combine(const Flags& flags, CodePointSet& result, CodePointSet& items, char op) {
    if (flags.case_insensitive) {
      // Only `items` is closed here: `result` already is, being built from closed operands.
      items.close_over_case();
    }
    switch (op) {
      case 0: result = items; break;
      case '&': result.intersect(items); break;
      case '-': result.subtract(items); break;
      // '~' remains, for "~~": symmetric difference.
      default: result.symmetric_difference(items); break;
    }
  }

  // One item of a class: a nested class, a POSIX class, an escape or a literal, possibly the
  // start of a range.
  bool parse_class_item(const Flags& flags, std::size_t depth, CodePointSet& items) {
    const std::size_t start = pos_;
    if (peek_is("[:")) {
      const std::size_t close = pattern_.find(":]", pos_ + 2);
      // Without a later ":]" the '[' falls through to be parsed as a nested class.
      if (close != std::string_view::npos) {
        std::string_view name = pattern_.substr(pos_ + 2, close - pos_ - 2);
        // "[[:^alpha:]]" is the negated POSIX class.
        const bool negated = name.starts_with('^');
        if (negated) {
          name.remove_prefix(1);
        }
        std::optional<CodePointSet> set = posix_class(name);
        if (!set) {
          return syntax_error(start, "invalid POSIX class name");
        }
        if (negated) {
          set->negate();
        }
        items.add(*set);
        pos_ = close + 2;
        return true;
      }
    }
    if (peek() == '[') {
      CodePointSet nested;
      if (!parse_class(flags, depth + 1, nested)) {
        return false;
      }
      items.add(nested);
      return true;
    }
    char32_t low = 0;
    bool is_literal = false;
    if (!parse_class_atom(flags, items, low, is_literal)) {
      return false;
    }
    if (!is_literal) {
      return true;
    }
    // A range needs '-' followed by something other than the closing bracket or an operator.
    if (peek_is("-") && !peek_is("--") && pos_ + 1 < pattern_.size() && pattern_[pos_ + 1] != ']') {
      ++pos_;
      skip_ignored(flags);
      if (at_end()) {
        return syntax_error(start, "unclosed character class");
      }
      char32_t high = 0;
      bool high_literal = false;
      CodePointSet ignored;
      const std::size_t high_start = pos_;
      // The range end must be a literal: "[a-\d]" and "[a-[b]]" are errors.
      if (peek() == '[' || !parse_class_atom(flags, ignored, high, high_literal) || !high_literal) {
        return syntax_error(high_start, "invalid class range end");
      }
      // For example "[z-a]".
      if (low > high) {
        return syntax_error(start, "invalid class range: the start exceeds the end");
      }
      items.add(low, high);
      return true;
    }
    items.add(low, low);
    return true;
  }

  // A literal (returned in `literal`) or an escaped class (added to `items`).
  bool parse_class_atom(const Flags& flags, CodePointSet& items, char32_t& literal, bool& is_literal) {
    if (peek() == '\\') {
      Escape escape;
      if (!parse_escape(flags, true, escape)) {
        return false;
      }
      if (escape.kind == Escape::Kind::Set) {
        // An escaped class such as \w is added directly and cannot start a range.
        items.add(escape.set);
        is_literal = false;
        return true;
      }
      literal = escape.literal;
      is_literal = true;
      return true;
    }
    literal = next_char();
    is_literal = true;
    return true;
  }

  std::string_view pattern_;
  SyntaxOptions options_;
  // Byte offset into `pattern_`, also used as the offset of errors.
  std::size_t pos_ = 0;
  // The number of groups open around the current position, used for nesting checks.
  std::size_t group_depth_ = 0;
  // The summed sizes of built nodes not yet taken into a parent, saturating.
  std::size_t charged_ = 0;
  std::optional<BuildError> error_;
};

}  // namespace

BuildResult<Node> parse(std::string_view pattern, const SyntaxOptions& options) {
  // Each call uses a fresh Parser, so no state carries over between patterns.
  return Parser(pattern, options).run();
}

}  // namespace vozizu::regex
