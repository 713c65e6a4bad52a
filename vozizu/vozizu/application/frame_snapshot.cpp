/*
 * Builds the display's read-only view of a window's input state for one frame and folds the
 * frame's report back into the hint highlights. `take_frame_snapshot` copies the mouse position
 * and the search's regex, focused match and bar text, then refreshes the hint selection against
 * `term` before reading its matches and labels, so it changes `hints`. `apply_frame_report` runs
 * after the frame has drawn that snapshot.
 */
#include "vozizu/application/frame_snapshot.h"

#include <string>

namespace vozizu::application {
namespace {

// No match gives no hint; otherwise the match's bounds and hyperlink are paired with its age in
// frames.
std::optional<display::FrameHint> frame_hint(const std::optional<hints::HintMatch>& match, std::uint64_t age) {
  if (!match) return std::nullopt;
  return display::FrameHint{{match->bounds.start, match->bounds.end, match->hyperlink}, age};
}

}  // namespace

display::FrameSnapshot take_frame_snapshot(const terminal::Term& term, hints::HintState& hints,
                                           const mouse::HintHighlights& highlights, const mouse::Mouse& mouse,
                                           actions::SearchState& search) {
  display::FrameSnapshot snapshot;
  snapshot.mouse_x = static_cast<double>(mouse.x);
  snapshot.mouse_y = static_cast<double>(mouse.y);

  // Points into the search state rather than copying the regex; null when nothing is compiled.
  snapshot.search_regex = search.compiled_search ? &*search.compiled_search : nullptr;
  snapshot.focused_match = search.focused_match;
  if (search.active()) {
    const std::string* text = search.current_text();
    snapshot.search_bar =
        display::FrameSearchBar{text ? *text : std::string(), search.direction == terminal::Direction::Right};
  }

  // Must come before `active()`: the refresh can end the selection when the new screen has no
  // matches.
  hints.update_matches(term);
  snapshot.hint_selection = hints.active();
  if (hints.active()) {
    for (std::size_t i = 0; i < hints.matches().size(); ++i) {
      // Labels are read by the match's index, so `labels()[i]` pairs with `matches()[i]`.
      const auto& label = hints.labels()[i];
      snapshot.hint_labels.push_back(
          display::HintLabel{hints.matches()[i], std::u32string(label.begin(), label.end())});
    }
  }

  snapshot.mouse_hint = frame_hint(highlights.highlighted_hint, highlights.highlighted_hint_age);
  snapshot.vi_hint = frame_hint(highlights.vi_highlighted_hint, highlights.vi_highlighted_hint_age);
  snapshot.hint_mouse_point = highlights.hint_mouse_point;
  return snapshot;
}

void apply_frame_report(mouse::HintHighlights& highlights, const display::FrameReport& report) {
  // The age counts frames only while a hint is held; the drop below does not reset it.
  if (highlights.highlighted_hint) ++highlights.highlighted_hint_age;
  if (highlights.vi_highlighted_hint) ++highlights.vi_highlighted_hint_age;
  if (report.mouse_hint_expired) highlights.highlighted_hint.reset();
  if (report.vi_hint_expired) highlights.vi_highlighted_hint.reset();
}

}  // namespace vozizu::application
