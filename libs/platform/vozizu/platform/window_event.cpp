#include "vozizu/platform/window_event.h"

#include <fmt/format.h>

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
};

}  // namespace

std::string debug_form(const WindowEvent& event) { return std::visit(DebugForm{}, event); }

}  // namespace vozizu::platform
