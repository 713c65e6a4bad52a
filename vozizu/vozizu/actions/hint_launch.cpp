#include "vozizu/actions/hint_launch.h"

#include <array>
#include <string>
#include <vector>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/unicode/text.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::actions {

namespace {

constexpr std::string_view kHintLaunchLogTarget = "vozizu::event";

constexpr std::array<std::string_view, 13> kUrlSchemes = {
    "ipfs:",   "ipns:", "magnet:", "mailto:", "gemini://", "gopher://", "https://",
    "http://", "news:", "file:",   "git://",  "ssh:",      "ftp://",
};

using unicode::equals_ignoring_ascii_case;

// What programs that open a URL skip or strip before its scheme: white space, control characters and
// double quotes.
bool skipped_before_scheme(char32_t c) {
  return unicode::is_white_space(c) || c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == '"';
}

// Whether `text` is a `file:` URL, read as the programs that open URLs read it: after what
// `skipped_before_scheme` allows, "file" in any ASCII case and ':', where tabs and line breaks inside
// the scheme do not count (URL parsers drop them).
bool is_file_url(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const unicode::Utf8Step step = unicode::decode_utf8(text, at);
    if (step.status != unicode::Utf8Status::complete || !skipped_before_scheme(step.code_point)) break;
    at += step.length;
  }
  constexpr std::string_view kFileScheme = "file:";
  std::size_t matched = 0;
  for (; at < text.size() && matched < kFileScheme.size(); ++at) {
    const char c = text[at];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (unicode::ascii_lowercase(c) != kFileScheme[matched]) return false;
    ++matched;
  }
  return matched == kFileScheme.size();
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether `text` starts, at its first character, with a URL scheme of two or more characters and its
// ':'. Nothing is skipped before it, and nothing inside it is dropped: what passes starts with a
// letter, which no opener strips, and a drive letter (`C:`) is never a scheme.
bool starts_with_url_scheme(std::string_view text) {
  if (text.empty() || !is_ascii_letter(text[0])) return false;
  std::size_t at = 1;
  while (at < text.size() && (is_ascii_letter(text[at]) || (text[at] >= '0' && text[at] <= '9') || text[at] == '+' ||
                              text[at] == '-' || text[at] == '.')) {
    ++at;
  }
  return at >= 2 && at < text.size() && text[at] == ':';
}

// The command interpreter, named with or without a folder and with or without ".exe".
bool is_command_interpreter(std::string_view program) {
  const std::size_t slash = program.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
  return equals_ignoring_ascii_case(name, "cmd") || equals_ignoring_ascii_case(name, "cmd.exe");
}

// `cmd /c start ""`: hand the last argument to the shell's "open".
bool is_url_opener(const config::Program& program) {
  const auto args = program.args();
  return is_command_interpreter(program.program()) && args.size() == 3 && equals_ignoring_ascii_case(args[0], "/c") &&
         equals_ignoring_ascii_case(args[1], "start") && args[2].empty();
}

void open_url_checked(Launcher& launcher, std::string_view text) {
  if (unicode::has_control_character(text)) {
    log::warn(kHintLaunchLogTarget, "Not opening {}: it holds control characters", quoted(text));
    return;
  }
  if (!has_known_url_scheme(text)) {
    log::warn(kHintLaunchLogTarget, "Not opening {}: it is not a URL of a known scheme", quoted(text));
    return;
  }
  if (auto opened = launcher.open_url(text); opened) {
    log::debug(kHintLaunchLogTarget, "Opened {}", quoted(text));
  } else {
    log::warn(kHintLaunchLogTarget, "Unable to open {}: {}", quoted(text), opened.error().message);
  }
}

void spawn_with_text_logged(Launcher& launcher, const config::Program& program, std::string_view text) {
  std::vector<std::string> shown(program.args().begin(), program.args().end());
  shown.emplace_back(text);
  auto launched = launcher.spawn_with_text(program.program(), program.args(), text);
  if (launched) {
    log::debug(kHintLaunchLogTarget, "Launched {} with args {}", program.program(), argument_list(shown));
  } else if (launched.error().refused) {
    log::warn(kHintLaunchLogTarget, "Not launching {} with {}: {}", program.program(), quoted(text),
              launched.error().message);
  } else {
    log::warn(kHintLaunchLogTarget, "Unable to launch {} with args {}: {}", program.program(), argument_list(shown),
              launched.error().message);
  }
}

}  // namespace

bool has_known_url_scheme(std::string_view text) {
  for (const std::string_view scheme : kUrlSchemes) {
    if (text.size() > scheme.size() && equals_ignoring_ascii_case(text.substr(0, scheme.size()), scheme)) {
      return true;
    }
  }
  return false;
}

void launch_hint_text(Launcher& launcher, const config::Program& program, std::string_view text,
                      HintTextSource source) {
  // Whatever the program: the openers (cmd's start, explorer, rundll32's URL handler, start) run the
  // program that a file URL or a path names.
  if (is_file_url(text)) {
    log::warn(kHintLaunchLogTarget, "Not opening {}: a file URL can name a program, which opening would run",
              quoted(text));
    return;
  }
  if (source == HintTextSource::HyperlinkTarget && !starts_with_url_scheme(text)) {
    log::warn(kHintLaunchLogTarget, "Not opening {}: a hyperlink's target is opened only as a URL with a scheme",
              quoted(text));
    return;
  }
  if (is_url_opener(program)) {
    open_url_checked(launcher, text);
    return;
  }
  spawn_with_text_logged(launcher, program, text);
}

}  // namespace vozizu::actions
