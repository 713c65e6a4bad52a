#include "vozizu/platform/key_event.h"

#include <fmt/format.h>

#include "vozizu/base/quoted.h"

namespace vozizu::platform {
namespace {

std::string_view location_name(KeyLocation location) {
  switch (location) {
    case KeyLocation::Standard: return "Standard";
    case KeyLocation::Left: return "Left";
    case KeyLocation::Right: return "Right";
    case KeyLocation::Numpad: return "Numpad";
  }
  return "Standard";
}

}  // namespace

std::string key_event_to_string(const KeyEvent& event) {
  const std::string text = event.text ? fmt::format("Some({})", vozizu::quoted(*event.text)) : std::string("None");
  return fmt::format(
      "KeyEvent {{ physical_key: {}, logical_key: {}, text: {}, location: {}, state: {}, repeat: {}, "
      "key_without_modifiers: {} }}",
      physical_key_to_string(event.physical_key), key_to_string(event.logical_key), text, location_name(event.location),
      event.state == KeyState::Pressed ? "Pressed" : "Released", event.repeat,
      key_to_string(event.key_without_modifiers));
}

}  // namespace vozizu::platform
