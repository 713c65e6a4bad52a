#include "vozizu/platform/window_event.h"

#include <fmt/format.h>

#include "vozizu/base/quoted.h"
#include "vozizu/platform/window_types.h"

namespace vozizu::platform {

std::string debug_form(WindowId id) { return fmt::format("WindowId({})", id.value()); }

namespace {

// A float that reads as one: "2.0", not "2".
std::string float_form(double value) {
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".eni") == std::string::npos) {
    text += ".0";
  }
  return text;
}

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
      case Kind::Commit: return "Ime(Commit(" + vozizu::quoted(e.text) + "))";
      case Kind::Preedit: break;
    }
    const std::string cursor =
        e.cursor ? fmt::format("Some(({}, {}))", e.cursor->first, e.cursor->second) : std::string("None");
    return "Ime(Preedit(" + vozizu::quoted(e.text) + ", " + cursor + "))";
  }
};

}  // namespace

std::string debug_form(const WindowEvent& event) { return std::visit(DebugForm{}, event); }

}  // namespace vozizu::platform
