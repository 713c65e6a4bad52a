#include "vozizu/platform/window_event.h"

#include <fmt/format.h>

#include "vozizu/base/quoted.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::platform {

std::string debug_form(WindowId id) { return fmt::format("WindowId({})", id.value()); }

namespace {

// A float that reads as one: "2.0", not "2"; a float prints as its shortest float form ("0.1").
template <typename Float>
std::string float_form(Float value) {
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".eni") == std::string::npos) {
    text += ".0";
  }
  return text;
}

const char* phase_form(window_events::TouchPhase phase) {
  switch (phase) {
    case window_events::TouchPhase::Started: return "Started";
    case window_events::TouchPhase::Moved: return "Moved";
    case window_events::TouchPhase::Ended: return "Ended";
    case window_events::TouchPhase::Cancelled: return "Cancelled";
  }
  return "Moved";
}

std::string button_form(const window_events::MouseButton& button) {
  using Kind = window_events::MouseButton::Kind;
  switch (button.kind) {
    case Kind::Left: return "Left";
    case Kind::Right: return "Right";
    case Kind::Middle: return "Middle";
    case Kind::Back: return "Back";
    case Kind::Forward: return "Forward";
    case Kind::Other: break;
  }
  return fmt::format("Other({})", button.other);
}

struct DeltaForm {
  std::string operator()(const window_events::LineDelta& d) const {
    return "LineDelta(" + float_form(d.columns) + ", " + float_form(d.lines) + ")";
  }
  std::string operator()(const window_events::PixelDelta& d) const {
    return "PixelDelta(" + float_form(d.x) + ", " + float_form(d.y) + ")";
  }
};

// What the user typed, composed or dropped shows as its length only (key_event.h).
struct DebugForm {
  std::string operator()(const window_events::Resized& e) const {
    return fmt::format("Resized {{ width: {}, height: {} }}", e.width, e.height);
  }
  std::string operator()(const window_events::CloseRequested&) const { return "CloseRequested"; }
  std::string operator()(const window_events::Focused& e) const { return fmt::format("Focused({})", e.focused); }
  std::string operator()(const window_events::ScaleFactorChanged& e) const {
    return "ScaleFactorChanged(" + float_form(e.scale_factor) + ")";
  }
  std::string operator()(const window_events::Occluded& e) const { return fmt::format("Occluded({})", e.occluded); }
  std::string operator()(const window_events::RedrawRequested&) const { return "RedrawRequested"; }
  std::string operator()(const window_events::KeyboardInput& e) const {
    return fmt::format("KeyboardInput {{ event: {}, is_synthetic: {} }}", key_event_to_string(e.event), e.is_synthetic);
  }
  std::string operator()(const window_events::ModifiersChanged& e) const {
    return "ModifiersChanged(" + modifiers_to_string(e.state) + ")";
  }
  std::string operator()(const window_events::Ime& e) const {
    using Kind = window_events::Ime::Kind;
    switch (e.kind) {
      case Kind::Enabled: return "Ime(Enabled)";
      case Kind::Disabled: return "Ime(Disabled)";
      case Kind::Commit: return "Ime(Commit(" + vozizu::redacted(e.text) + "))";
      case Kind::Preedit: break;
    }
    const std::string cursor =
        e.cursor ? fmt::format("Some(({}, {}))", e.cursor->first, e.cursor->second) : std::string("None");
    return "Ime(Preedit(" + vozizu::redacted(e.text) + ", " + cursor + "))";
  }
  std::string operator()(const window_events::CursorMoved& e) const {
    return "CursorMoved { x: " + float_form(e.x) + ", y: " + float_form(e.y) + " }";
  }
  std::string operator()(const window_events::CursorLeft&) const { return "CursorLeft"; }
  std::string operator()(const window_events::MouseInput& e) const {
    return fmt::format("MouseInput {{ state: {}, button: {} }}", e.state == KeyState::Pressed ? "Pressed" : "Released",
                       button_form(e.button));
  }
  std::string operator()(const window_events::MouseWheel& e) const {
    return "MouseWheel { delta: " + std::visit(DeltaForm{}, e.delta) + ", phase: " + phase_form(e.phase) + " }";
  }
  std::string operator()(const window_events::Touch& e) const {
    return fmt::format("Touch {{ id: {}, location: ({}, {}), phase: {} }}", e.id, float_form(e.x), float_form(e.y),
                       phase_form(e.phase));
  }
  std::string operator()(const window_events::DroppedFile& e) const {
    return "DroppedFile(" + vozizu::redacted(e.path) + ")";
  }
};

}  // namespace

std::string debug_form(const WindowEvent& event) { return std::visit(DebugForm{}, event); }

}  // namespace vozizu::platform
