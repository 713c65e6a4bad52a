#pragma once
// The answers to the requests a terminal sends as events, given the same way by whoever drives a
// terminal: the application, the replay tool and the terminal case runner. After a parse pass the
// driver hands every event to `answer_event`:
//   - `PtyWrite`: its text is the reply;
//   - `TextAreaSizeRequest`: the formatter's text for the window's text-area size;
//   - `ColorRequest`: the formatter's text for the terminal's override of the slot or, without one,
//     the slot's configured colour; an unset cursor colour gets no reply;
//   - `ClipboardStore`: the text goes into the clipboard of its type;
//   - `ClipboardLoad`: the formatter's text for the contents of the clipboard of its type.
// Without a clipboard, stores are dropped and loads get no reply. Other events need no answer.

#include <array>
#include <optional>
#include <span>
#include <string>

#include "vozizu/terminal/term/color.h"
#include "vozizu/terminal/term/colors.h"
#include "vozizu/terminal/term/event.h"
#include "vozizu/terminal/term/window_size.h"

namespace vozizu::terminal {

// Clipboard contents by `ClipboardType`.
using ClipboardTexts = std::array<std::string, 2>;

// What the answers are made of.
struct EventAnswerSources {
  WindowSize window;
  // The colours the program set.
  const TermColors& overrides;
  // The configured colours, TermColors::kCount of them.
  std::span<const Rgb> configured_colors;
  // The clipboards stores write and loads read; none when the driver has no clipboard.
  ClipboardTexts* clipboards = nullptr;
};

// The bytes to write back to the program for `event`, none when it gets no reply; a `ClipboardStore`
// fills the clipboard.
std::optional<std::string> answer_event(const TermEvent& event, const EventAnswerSources& sources);

}  // namespace vozizu::terminal
