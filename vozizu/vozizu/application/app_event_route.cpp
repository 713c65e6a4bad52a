/*
 * Picks a route for an application event by testing its payload in a fixed order, so the first
 * test that matches decides.
 */
#include "vozizu/application/app_event_route.h"

#include <variant>

namespace vozizu::application {

AppEventRoute route_app_event(const event::Event& event) {
  if (std::holds_alternative<event::payloads::ConfigReload>(event.payload)) return AppEventRoute::ReloadConfig;
  if (std::holds_alternative<event::payloads::CreateWindow>(event.payload)) return AppEventRoute::CreateWindow;
  // Reload and window creation are tested before the window id, so they stay immediate even
  // without a window. Any other windowless event, a windowless `Wakeup` included, is queued on
  // every window instead of acting at once.
  if (!event.window_id) return AppEventRoute::EveryWindow;
  if (const auto* term_event = std::get_if<terminal::TermEvent>(&event.payload)) {
    if (std::holds_alternative<terminal::events::Wakeup>(*term_event)) return AppEventRoute::Output;
    if (std::holds_alternative<terminal::events::Exit>(*term_event)) return AppEventRoute::Exit;
  }
  if (std::holds_alternative<event::payloads::Frame>(event.payload)) return AppEventRoute::FrameTick;
  return AppEventRoute::Queue;
}

}  // namespace vozizu::application
