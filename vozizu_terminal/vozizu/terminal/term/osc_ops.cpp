// The terminal side of the operating-system commands: colour overrides and colour queries, the
// hyperlink of the cursor's template, and the peer's clipboard requests (allowed or denied by the
// `osc52` option). Answers that need the application (a configured colour, the clipboard's content)
// leave as events carrying a reply formatter; the formatters capture copies, never the terminal.

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/terminal/term/base64.h"
#include "vozizu/terminal/term/hyperlink_id.h"
#include "vozizu/terminal/term/term.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::terminal {
namespace {

constexpr std::size_t kCursorSlot = static_cast<std::size_t>(ColorSlot::Cursor);

bool store_allowed(Osc52 mode) { return mode == Osc52::OnlyCopy || mode == Osc52::CopyPaste; }
bool load_allowed(Osc52 mode) { return mode == Osc52::OnlyPaste || mode == Osc52::CopyPaste; }

std::optional<ClipboardType> clipboard_type(std::uint8_t letter) {
  switch (letter) {
    case 'c': return ClipboardType::Clipboard;
    case 'p':
    case 's': return ClipboardType::Selection;
    default: return std::nullopt;
  }
}

std::string debug_hyperlink(const std::optional<HyperlinkRequest>& hyperlink) {
  if (!hyperlink) return "None";
  const std::string id = hyperlink->id ? "Some(" + quoted(*hyperlink->id) + ")" : "None";
  return fmt::format("Some(Hyperlink {{ id: {}, uri: {} }})", id, quoted(hyperlink->uri));
}

}  // namespace

void Term::set_color(std::size_t slot, Rgb color) {
  log::trace(kTermLogTarget, "Setting color[{}] = Rgb {{ r: {}, g: {}, b: {} }}", slot, color.r, color.g, color.b);
  std::optional<Rgb>& entry = colors_[slot];
  // The cursor colour is drawn with the cursor, which is damaged every frame anyway.
  if (slot != kCursorSlot && entry != color) mark_fully_damaged();
  entry = color;
}

void Term::reset_color(std::size_t slot) {
  log::trace(kTermLogTarget, "Resetting color[{}]", slot);
  std::optional<Rgb>& entry = colors_[slot];
  if (slot != kCursorSlot && entry) mark_fully_damaged();
  entry.reset();
}

void Term::dynamic_color_sequence(std::string prefix, std::size_t slot, std::string_view terminator) {
  log::trace(kTermLogTarget, "Requested write of escape sequence for color code {}: color[{}]", prefix, slot);
  send_event(events::ColorRequest{
      slot, ColorFormatter([prefix = std::move(prefix), terminator = std::string(terminator)](Rgb color) {
        return fmt::format("\x1b]{};rgb:{:02x}{:02x}/{:02x}{:02x}/{:02x}{:02x}{}", prefix, color.r, color.r, color.g,
                           color.g, color.b, color.b, terminator);
      })});
}

void Term::set_hyperlink(std::optional<HyperlinkRequest> hyperlink) {
  if (log::enabled(log::Level::Trace)) {
    log::trace(kTermLogTarget, "Setting hyperlink: {}", debug_hyperlink(hyperlink));
  }
  Cell& tmpl = grid_.cursor.template_;
  if (hyperlink && hyperlink->uri.size() > kMaxHyperlinkUriBytes) {
    log::debug(kTermLogTarget, "Hyperlink URI of {} bytes is longer than {}; no hyperlink", hyperlink->uri.size(),
               kMaxHyperlinkUriBytes);
    hyperlink.reset();
  }
  tmpl.set_hyperlink(hyperlink ? hyperlinks_.make(std::move(*hyperlink)) : std::nullopt);
}

void Term::clipboard_store(std::uint8_t letter, std::span<const std::uint8_t> base64) {
  if (!store_allowed(options_.osc52)) {
    log::debug(kTermLogTarget, "Denied osc52 store");
    return;
  }
  const auto type = clipboard_type(letter);
  if (!type) return;
  auto text = base64_decode(base64);
  if (!text || !unicode::is_valid_utf8(*text)) return;
  send_event(events::ClipboardStore{*type, std::move(*text)});
}

void Term::clipboard_load(std::uint8_t letter, std::string_view terminator) {
  if (!load_allowed(options_.osc52)) {
    log::debug(kTermLogTarget, "Denied osc52 load");
    return;
  }
  const auto type = clipboard_type(letter);
  if (!type) return;
  send_event(events::ClipboardLoad{
      *type, ClipboardFormatter(
                 [letter = static_cast<char>(letter), terminator = std::string(terminator)](std::string_view text) {
                   // Encoded straight into the reply: the clipboard may hold tens of megabytes.
                   constexpr std::string_view kIntroducer = "\x1b]52;";
                   std::string reply;
                   reply.reserve(kIntroducer.size() + 2 + base64_encoded_size(text.size()) + terminator.size());
                   reply += kIntroducer;
                   reply += letter;
                   reply += ';';
                   base64_append(text, reply);
                   reply += terminator;
                   return reply;
                 })});
}

}  // namespace vozizu::terminal
