/*
 * Formats events and their payloads as debug text in a "Name { field: value }" layout, with
 * optionals shown as Some(...) or None. Message text, the working directory, titles, class names
 * and the command and option strings go through redacted, while a message's target and a reload's
 * path go through quoted. to_string of an EventType takes the variant's name from NameOf and what
 * goes in parentheses from InnerForm.
 */
#include "vozizu/event/event.h"

#include <fmt/format.h>

#include "vozizu/base/quoted.h"

namespace vozizu::event {
namespace {

template <typename T, typename Form>
std::string optional_form(const std::optional<T>& value, Form form) {
  // For example, an absent window id prints None and a present one Some(WindowId(3)).
  return value ? fmt::format("Some({})", form(*value)) : std::string("None");
}

// UTF-8 on every system (a narrow path on Windows would go through the ANSI code page).
std::string path_text(const std::filesystem::path& path) {
  // u8string gives char8_t units, which are copied byte for byte into a plain std::string.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string window_id_form(WindowId id) { return fmt::format("WindowId({})", id.value()); }

struct NameOf {
  std::string_view operator()(const terminal::TermEvent&) const { return "Terminal"; }
  std::string_view operator()(const payloads::ConfigReload&) const { return "ConfigReload"; }
  std::string_view operator()(const Message&) const { return "Message"; }
  std::string_view operator()(const terminal::ScrollRequest&) const { return "Scroll"; }
  std::string_view operator()(const payloads::CreateWindow&) const { return "CreateWindow"; }
  std::string_view operator()(const payloads::BlinkCursor&) const { return "BlinkCursor"; }
  std::string_view operator()(const payloads::BlinkCursorTimeout&) const { return "BlinkCursorTimeout"; }
  std::string_view operator()(const payloads::ClipboardFeedbackTimeout&) const { return "ClipboardFeedbackTimeout"; }
  std::string_view operator()(const payloads::SearchNext&) const { return "SearchNext"; }
  std::string_view operator()(const payloads::Frame&) const { return "Frame"; }
};

// The form of the payload inside the variant's parentheses; empty for the variants without one.
struct InnerForm {
  std::string operator()(const terminal::TermEvent& e) const { return terminal::to_string(e); }
  std::string operator()(const payloads::ConfigReload& e) const { return vozizu::quoted(path_text(e.path)); }
  std::string operator()(const Message& e) const { return to_string(e); }
  std::string operator()(const terminal::ScrollRequest& e) const { return terminal::to_string(e); }
  std::string operator()(const payloads::CreateWindow& e) const { return to_string(e.options); }
  // Every payload not listed above matches this template and contributes nothing inside
  // parentheses.
  template <typename Bare>
  std::string operator()(const Bare&) const {
    return {};
  }
};

std::string list_of_lengths(const std::vector<std::string>& texts) {
  // Each string passes through redacted, joined with ", " inside brackets; an empty vector prints
  // [].
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += redacted(texts[i]);
  }
  return out + "]";
}

}  // namespace

// Any message type other than Error is named Warning.
std::string_view message_type_name(MessageType type) { return type == MessageType::Error ? "Error" : "Warning"; }

std::string to_string(const Message& message) {
  // The doubled braces are literal braces to fmt, not placeholders.
  return fmt::format("Message {{ text: {}, ty: {}, target: {} }}", redacted(message.text),
                     message_type_name(message.ty),
                     optional_form(message.target, [](const std::string& t) { return vozizu::quoted(t); }));
}

std::string to_string(const WindowOptions& options) {
  const TerminalOptions& t = options.terminal_options;
  const WindowIdentity& id = options.window_identity;
  const std::string terminal = fmt::format(
      "TerminalOptions {{ working_directory: {}, hold: {}, command: {} }}",
      optional_form(t.working_directory, [](const std::filesystem::path& p) { return redacted(path_text(p)); }), t.hold,
      list_of_lengths(t.command));
  const std::string identity = fmt::format(
      "WindowIdentity {{ title: {}, class: {} }}", optional_form(id.title, redacted),
      optional_form(id.window_class, [](const WindowClass& c) {
        return fmt::format("Class {{ general: {}, instance: {} }}", redacted(c.general), redacted(c.instance));
      }));
  return fmt::format("WindowOptions {{ terminal_options: {}, window_identity: {}, option: {} }}", terminal, identity,
                     list_of_lengths(options.option));
}

std::string_view event_type_name(const EventType& payload) { return std::visit(NameOf{}, payload); }

std::string to_string(const EventType& payload) {
  // InnerForm is visited for every payload, even those whose form is then discarded.
  const std::string inner = std::visit(InnerForm{}, payload);
  // The alternatives at index 5 and above print as their name alone, such as Frame rather than
  // Frame(); those below wrap their inner form, as in Message(Message { ... }).
  const bool bare = payload.index() >= 5;
  return bare ? std::string(event_type_name(payload)) : fmt::format("{}({})", event_type_name(payload), inner);
}

std::string to_string(const Event& event) {
  // The window id is optional: an event for no window prints None.
  return fmt::format("Event {{ window_id: {}, payload: {} }}", optional_form(event.window_id, window_id_form),
                     to_string(event.payload));
}

}  // namespace vozizu::event
