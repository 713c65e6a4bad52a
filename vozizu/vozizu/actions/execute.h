#pragma once
// Running a bound action against a window (`execute`), and the operations of the action context
// that actions share with mouse, key and hint handling: paste, scrolling, font size, selections,
// copying, hint launch, the second instance and the vi-mode toggle. Those that start, drive or follow
// a search are handed the window's `Searches`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vozizu/actions/action_context.h"
#include "vozizu/actions/hint_launch.h"
#include "vozizu/bindings/action.h"
#include "vozizu/terminal/grid/scroll_request.h"

namespace vozizu::actions {

void execute(const bindings::Action& action, ActionContext& context, Searches& searches);

// Writes text to the peer as a paste (`as_paste` true) or as raw bytes, or into the open search bar,
// or as the character of a waiting inline search.
void paste(ActionContext& context, Searches& searches, std::string_view text, bool as_paste);
// The writes of a paste: bracketed (start marker, `bracketed_paste_text`, end marker) or with line
// ends turned into CR.
std::vector<std::string> paste_writes(std::string_view text, bool bracketed);
// The text of a bracketed paste, with nothing left in it that could end the bracket early or interrupt
// the program: ESC and ETX are removed, and so is the 8-bit CSI (U+009B), which peers that read C1
// controls take for ESC [. Ill-formed UTF-8 becomes U+FFFD, so that neither a raw 0x9B byte nor an
// overlong ESC or CSI reaches a peer whose decoder is lenient, and an unfinished sequence at the end
// cannot swallow the end marker's ESC.
std::string bracketed_paste_text(std::string_view text);

void scroll(ActionContext& context, Searches& searches, terminal::ScrollRequest request);

// The font size after one step of `delta`: in pixels at 96 dpi, rounded, plus delta, back to the
// nearest size in points.
config::FontSize stepped_font_size(config::FontSize size, float delta);
void change_font_size(ActionContext& context, float delta);
void reset_font_size(ActionContext& context);

void start_selection(ActionContext& context, terminal::SelectionKind kind, Point point, Side side);
void update_selection(ActionContext& context, Searches& searches, Point point, Side side);
void toggle_selection(ActionContext& context, terminal::SelectionKind kind, Point point, Side side);
void clear_selection(ActionContext& context);
// True when text was stored.
bool copy_selection(ActionContext& context, ClipboardType type);

// What a chosen hint match does with its text (the match still there, `text` its current text, which
// `source` says is shown or a hyperlink's target).
void trigger_hint_action(ActionContext& context, Searches& searches, const config::Hint& hint, const Match& match,
                         std::string_view text, HintTextSource source);

void spawn_new_instance(ActionContext& context);
void on_terminal_input_start(ActionContext& context, Searches& searches);
void toggle_vi_mode(ActionContext& context, Searches& searches);

}  // namespace vozizu::actions
