#pragma once
// The window context's side of a frame: what the display reads of the window's input state, taken
// under the terminal lock, and what the frame reports back about the highlighted hints.

#include "vozizu/actions/search.h"
#include "vozizu/display/frame_snapshot.h"
#include "vozizu/hints/hint_state.h"
#include "vozizu/mouse/hint_highlight.h"
#include "vozizu/mouse/mouse_state.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::application {

// The frame's view of the mouse, the search and the hints. The hint selection's matches are
// recomputed from this frame's screen first: output that moved the text moves its labels (and a typed
// label picks the match drawn with it); output that took every match away ends the selection.
display::FrameSnapshot take_frame_snapshot(const terminal::Term& term, hints::HintState& hints,
                                           const mouse::HintHighlights& highlights, const mouse::Mouse& mouse,
                                           actions::SearchState& search);

// After a frame: each highlight that was drawn is a frame older, and one whose cells the frame
// damaged is dropped.
void apply_frame_report(mouse::HintHighlights& highlights, const display::FrameReport& report);

}  // namespace vozizu::application
