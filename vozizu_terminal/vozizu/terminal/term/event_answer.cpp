/*
 * Checks the event's alternatives one by one; any alternative not matched falls through to no
 * reply.
 */
#include "vozizu/terminal/term/event_answer.h"

#include <variant>

namespace vozizu::terminal {

std::optional<std::string> answer_event(const TermEvent& event, const EventAnswerSources& sources) {
  if (const auto* write = std::get_if<events::PtyWrite>(&event)) return write->text;
  if (const auto* size = std::get_if<events::TextAreaSizeRequest>(&event)) {
    // An empty formatter, such as a default-constructed one, gets no reply instead of being
    // called.
    if (!size->formatter) return std::nullopt;
    return size->formatter(sources.window);
  }
  if (const auto* color = std::get_if<events::ColorRequest>(&event)) {
    // The bound check comes first, so neither list is indexed at or past `kCount`.
    if (!color->formatter || color->index >= TermColors::kCount) return std::nullopt;
    if (const auto& set = sources.overrides[color->index]) return color->formatter(*set);
    // The cursor slot has no configured fallback: without an override it is left unanswered.
    if (color->index == static_cast<std::size_t>(ColorSlot::Cursor)) return std::nullopt;
    // A shorter configured list leaves its missing slots unanswered.
    if (color->index >= sources.configured_colors.size()) return std::nullopt;
    return color->formatter(sources.configured_colors[color->index]);
  }
  if (const auto* store = std::get_if<events::ClipboardStore>(&event)) {
    // A store replaces that clipboard's previous text.
    if (sources.clipboards) (*sources.clipboards)[static_cast<std::size_t>(store->type)] = store->text;
    return std::nullopt;
  }
  if (const auto* load = std::get_if<events::ClipboardLoad>(&event)) {
    if (!sources.clipboards || !load->formatter) return std::nullopt;
    return load->formatter((*sources.clipboards)[static_cast<std::size_t>(load->type)]);
  }
  return std::nullopt;
}

}  // namespace vozizu::terminal
