#pragma once
// Finding hint matches on the terminal screen: the visible matches of a hint's regex, the hyperlink
// around a cell, the text of a chosen match (checked again against the current screen), and the hint
// match under the mouse pointer. All run on the UI thread with the terminal locked.
//
// Positions are grid points (`terminal::Point`: line 0 is the top screen line, negative lines are
// history, columns from 0); a match's `bounds` run from `start` to `end` inclusive, in reading order.
//
// The regex region is the viewport widened to whole wrapped lines, at most 100 lines beyond each edge;
// a match is visible when it ends on or below the viewport's top line and starts on or above its bottom
// line. With post-processing each regex match is replaced by its cleaned pieces: the match with an
// unbalanced closing bracket or trailing punctuation cut off, followed by the further matches found
// inside the original match after that cut (see terminal::HintPostProcessor).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vozizu/bindings/trigger.h"
#include "vozizu/config/sections/hints.h"
#include "vozizu/terminal/index.h"
#include "vozizu/terminal/search/match.h"
#include "vozizu/terminal/term/cell_extra.h"

namespace vozizu::terminal {
class Term;
}  // namespace vozizu::terminal

namespace vozizu::hints {

using terminal::CellHyperlink;
using terminal::Match;
using terminal::Point;

// A match chosen by label, or highlighted under the mouse or the vi cursor.
struct HintMatch {
  std::optional<CellHyperlink> hyperlink;  // present when the match is an OSC 8 hyperlink
  config::HintPtr hint;                    // the hint it belongs to (shared, never copied)
  Match bounds;

  // Whether a cell carrying `cell_hyperlink` at `point` belongs to the match: the hyperlinks are equal
  // (both absent, or the same link) and either the match is a hyperlink or the point lies in `bounds`.
  bool covers(Point point, const std::optional<CellHyperlink>& cell_hyperlink) const;
};

// The cells of one hyperlink: the link at a point and the run of cells around it carrying the same link
// (line ends crossed whether wrapped or not), within the viewport's lines: a run is never followed
// into the history beyond what is shown, so one mouse move costs at most one walk over the viewport
// however long the link's run is.
struct HyperlinkExtent {
  CellHyperlink hyperlink;
  Match bounds;
};
std::optional<HyperlinkExtent> hyperlink_extent(const terminal::Term& term, Point point);

// Appends the visible matches of the hint's regex (post-processed when the hint says so) to `matches`,
// in screen order. False, appending nothing, when the hint has no regex or it does not compile.
bool visible_hint_matches(const terminal::Term& term, const config::Hint& hint, std::vector<Match>& matches);

// The text to act on for a match found earlier: a hyperlink's URI when the hyperlink at the match's
// start still covers exactly its bounds; for a regex match the cells' text when the hint's regex still
// finds exactly that match at its start. Nothing when the screen has changed under the match.
std::optional<std::string> hint_match_at_point(const HintMatch& match, const terminal::Term& term);

// The hint match under the pointer at `point` with the modifier keys `mods` held: the first hint of
// `hints.enabled` whose mouse setting is enabled and whose mouse modifiers are all held, and that has a
// hyperlink (when it finds hyperlinks) or else a regex match at the point. None while the program takes
// mouse reports and Shift is not held.
std::optional<HintMatch> mouse_hint_match(const terminal::Term& term, const config::HintsConfig& hints, Point point,
                                          bindings::ModsWrapper mods);

}  // namespace vozizu::hints
