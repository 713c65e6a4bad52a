#pragma once
// Running a hint's program with the text of a match: text the terminal's peer wrote, so it must never
// be able to run commands of its own.
//
// A `file:` URL is never launched, whatever the program: the "open" of every opener (the system's URL
// handler, `cmd /c start`, explorer, rundll32's FileProtocolHandler, start) runs the program it names
// (`file:///C:/x/tool.exe`, `file:C:\x\a.bat`). A text counts as one when, after leading white space,
// control characters and double quotes, it starts with "file:" in any ASCII case, tabs and line
// breaks inside the scheme not counting (URL parsers drop them).
//
// A hyperlink's target is never shown, so it is launched only as a URL: it must start, at its very
// first character, with a scheme of two or more characters (a letter, then letters, digits, '+', '-'
// and '.', then ':'; a tab or line break is none of them), whatever the program. Plain paths
// (`C:\x\tool.exe`, `\\host\share\x`, `/x`, `x\y`), and anything before a scheme (white space,
// quotes, control characters), are refused with a warning: the openers run the program a path names.
// A one-letter "scheme" is a drive (`C:\x`). Text a hint's regex matched is on the screen: plain paths
// there reach the program as any other text. Then two cases, by the program:
// - `cmd /c start ""` (the default URL hint's action): the text is opened with the system's URL
//   handler, without the command interpreter, when it starts with a scheme the default URL pattern
//   knows and holds no control character; otherwise it is not launched (a warning says why).
//   Through cmd, a match such as `https://a.example/?x=1&calc` would run `calc`, and `%VAR%` would
//   expand.
// - any other program: the text is its last argument, handed over by `Launcher::spawn_with_text`,
//   which refuses it where the program could act on it (on Windows: cmd.exe and batch files, which
//   the command interpreter reads, and a command line longer than it reads); a refusal is a warning.
// Launches are logged as `spawn_logged` logs them.

#include <string_view>

#include "vozizu/actions/launcher.h"
#include "vozizu/config/core/program.h"

namespace vozizu::actions {

// Where the text of a hint match comes from.
enum class HintTextSource {
  Screen,           // the text a hint's regex matched, as shown
  HyperlinkTarget,  // the target of an OSC 8 hyperlink, which is not shown
};

void launch_hint_text(Launcher& launcher, const config::Program& program, std::string_view text, HintTextSource source);

// The schemes of the default URL hint's pattern, and whether `text` starts with one of them (ASCII
// case ignored) and has more after it. `file:` is one of them, though it is never opened.
bool has_known_url_scheme(std::string_view text);

}  // namespace vozizu::actions
