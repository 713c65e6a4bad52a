#pragma once
// The regular-expression engine of the terminal's search and hints.
//
// WHY IT EXISTS
// The terminal searches its grid without copying text out: it walks cells and feeds their
// characters, as UTF-8 bytes, into an automaton, one byte per call, forwards or backwards, with an
// explicit end-of-input step at line ends. That needs deterministic automata that can be stepped
// from outside, which common libraries do not expose.
//
// PIPELINE
//   pattern text --parse (parser.h)--> Node tree --compile (nfa.h)--> Thompson NFA over bytes
//                --LazyDfa (lazy_dfa.h)--> DFA states built on demand while bytes are fed
//
// 1. Parsing. The usual Unicode syntax (see parser.h for the list). Literals and classes become
//    sets of code points (code_point_set.h); case-insensitivity closes the sets over Unicode simple
//    case folding (each operand of a class set operation before the operation); \p{..}, \w, \d, \s
//    read the tables generated into libs/unicode. Flags are applied while parsing, so the tree holds
//    only classes, assertions, repetitions, concatenations, alternations and groups. Errors carry a
//    kind (syntax, nesting, size) and the byte offset where they were found. Recursion only happens
//    at '(' and a nested '[' and is checked against the nesting limit (250) before it happens. The
//    compiled-size limit is charged while parsing with a lower bound of what each node will cost
//    (nfa.h, compiled_size), so a pattern sure to exceed it (a literal of megabytes pasted into the
//    search bar) is refused after its first part instead of being parsed whole.
//
// 2. The NFA. Thompson's construction over bytes: a class becomes the UTF-8 sequences of its code
//    points (utf8.h) with shared tails, so \w costs a few hundred instructions. Repetitions are
//    expanded (x{2,4} = x x (x (x)?)?). A loop whose body can match empty ends each pass at a
//    LoopBack instruction, so that an empty pass leaves the loop with the priority it had inside
//    the body, as in backtracking engines (b(?:|a)* on "baa" matches "b"). Every piece of work is
//    charged against the size limit (2 MiB), which bounds both memory and compile time, also for
//    nested counted repetitions of empty pieces. The reversed NFA is the same construction with
//    concatenations and each character's bytes in reverse, ^/$/\A/\z swapped and \b/\B unchanged:
//    run over a text read backwards it finds the same matches. An unanchored start is a
//    lowest-priority loop over any byte in front of the pattern that enters it only at character
//    boundaries (not before a continuation byte; reversed, not after one), so invalid UTF-8 does
//    not stop a search. `can_match_empty` says whether a match is reachable without input.
//
// 3. The lazy DFA. Subset construction done one transition at a time, cached, with the match
//    reported one byte late, leftmost-first or all-matches, a dead state, an end-of-input step, and
//    a bounded cache that clears itself and gives up when it thrashes. The page at the top of
//    lazy_dfa.h describes it.
//
// PASSING OVER TEXT
// required_bytes.h finds, on the NFA, a few ASCII bytes of which every match holds one; a caller
// may pass over a stretch of text that a match would have to lie in when it holds none of them.
// That changes which states the cache builds, so only automata for which `never_gives_up` holds
// (all their states, explored once on a scratch automaton, fit in the cache) do it: the outcome of
// a search, give-up included, stays what it would be without.
//
// WORD BOUNDARIES
// \b and \B are Unicode: word characters are those of \w. A byte does not decide a character, so an
// automaton whose pattern has \b or \B runs its steps per character: it collects the bytes of a
// character (up to three pending bytes live in the DFA state) and settles the assertions once the
// character is complete, or at end of input. Its matches are then reported on the last byte of
// the character that follows the match instead of its first; mapped to characters (cells) the
// result is the same: the match ended before the character that revealed it. Such an automaton
// says so through `LazyDfa::reports_by_character`.
//
// PRINTED FORMS
// printing.h gives record-like, stable texts of an automaton and its cache for debug output.
//
// TESTING
// A PikeVM over the same NFA (testing/pike_vm.h) is the reference: table tests check the NFA's
// matches through it, and differential tests compare every reported match end of the lazy DFA
// with it on random patterns and texts, forward and reversed, both kinds, anchored or not. As the
// PikeVM runs the same NFA, a native-only test also compares both with PCRE2, an independent
// engine, on the syntax they share (tests/pcre2_oracle_test.cpp).

#include "vozizu/regex/error.h"           // IWYU pragma: export
#include "vozizu/regex/lazy_dfa.h"        // IWYU pragma: export
#include "vozizu/regex/match_kind.h"      // IWYU pragma: export
#include "vozizu/regex/pattern.h"         // IWYU pragma: export
#include "vozizu/regex/printing.h"        // IWYU pragma: export
#include "vozizu/regex/required_bytes.h"  // IWYU pragma: export
