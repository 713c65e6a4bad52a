#pragma once
// A window's hint selection mode: which hint is being selected, its visible matches, their labels
// and the label characters typed so far.
//
// Selection is active while a hint is set (`start`). Every update recomputes the matches from the
// screen: the hint's visible hyperlinks (first run of each distinct link), then its regex matches
// (post-processed when the hint says so); sorted by start, longest first for equal starts, keeping only
// the longest of several matches that start at one cell. Labels are handed out from the bottom match
// up, so the lowest match gets the first (shortest) label. A match whose label does not begin with the
// typed keys has an empty remaining label. An update that finds no match ends selection.
//
// The records are plain data for the display: `matches()[i]` is a range of grid points (start, end
// inclusive; line 0 is the top screen line, negative lines are history) and `labels()[i]` the part of
// its label still to type (empty: not selectable with the keys typed so far; the display draws the
// non-empty ones over the match's first cells).

#include <optional>
#include <string>
#include <vector>

#include "vozizu/config/sections/hints.h"
#include "vozizu/hints/hint_match.h"
#include "vozizu/terminal/search/match.h"

namespace vozizu::terminal {
class Term;
}  // namespace vozizu::terminal

namespace vozizu::hints {

class HintState {
 public:
  explicit HintState(std::string alphabet) : alphabet_(std::move(alphabet)) {}

  // Starts selection for `hint`; matches and labels come with the next `update_matches`.
  void start(config::HintPtr hint) { hint_ = std::move(hint); }
  bool active() const { return hint_ != nullptr; }
  // Ends selection: no hint, no matches, labels or typed keys.
  void stop();

  // A new alphabet (a reload); the typed keys no longer mean anything and are dropped.
  void update_alphabet(std::string alphabet);

  // Recomputes matches and labels from the screen (nothing without an active hint).
  void update_matches(const terminal::Term& term);

  // One typed character: backspace (U+0008, U+001F) removes the last typed key, escape (U+001B) and
  // Ctrl-C (U+0003) end selection; a character that continues some label is taken, and completing a
  // label gives its match (selection then ends, or goes on with no keys typed for a `persist` hint).
  // A character that continues no label changes nothing.
  std::optional<HintMatch> keyboard_input(const terminal::Term& term, char32_t c);

  const config::HintPtr& hint() const { return hint_; }
  const std::vector<terminal::Match>& matches() const { return matches_; }
  const std::vector<std::vector<char32_t>>& labels() const { return labels_; }
  const std::vector<char32_t>& keys() const { return keys_; }
  const std::string& alphabet() const { return alphabet_; }

 private:
  // The labels of the current matches for the keys typed so far.
  void relabel();

  std::string alphabet_;
  config::HintPtr hint_;
  std::vector<terminal::Match> matches_;
  std::vector<std::vector<char32_t>> labels_;
  std::vector<char32_t> keys_;
};

}  // namespace vozizu::hints
