#pragma once
// One window's drawing state: the window, its GL objects (context, surface, renderer, glyph atlases),
// the glyph cache and the font size, the sizes of window, cells and padding, the damage tracker, the
// colour list, and what is drawn over the grid (visual bell, clipboard notice, input-method
// composition, frame timer, render-time meter). What a frame needs of the input state (mouse, search,
// hints) comes as a `FrameSnapshot`; the display depends on no input component.
//
// Life cycle: `create` loads the font and sizes a window that is still hidden; `start_gl` opens the GL
// side, fills the glyph cache, clears the window once and shows it; from then on the window context
// alternates between recording changes (`pending_update`, damage) and drawing frames (`draw`),
// applying the pending update once per batch of events (`handle_update`). A lost or reset GL context is replaced the next time the context is
// made current. Destruction makes the context current and drops the GL objects in a fixed order
// (atlases and text renderer, rect renderer, renderer, context, surface), then the window.
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vozizu/base/result.h"
#include "vozizu/color/color_list.h"
#include "vozizu/config/sections/ui_config.h"
#include "vozizu/display/damage_tracker.h"
#include "vozizu/display/display_update.h"
#include "vozizu/display/frame_snapshot.h"
#include "vozizu/display/frame_timer.h"
#include "vozizu/display/message_bar.h"
#include "vozizu/display/meter.h"
#include "vozizu/display/overlays.h"
#include "vozizu/display/visual_bell.h"
#include "vozizu/display/window.h"
#include "vozizu/event/scheduler.h"
#include "vozizu/platform/gl_display.h"
#include "vozizu/terminal/sync/fair_lock.h"
#include "vozizu/terminal/term/term.h"

namespace vozizu::renderer {
class GlyphCache;
}

namespace vozizu::display {

class WindowGl;

inline constexpr std::string_view kDisplayLogTarget = "vozizu::display";

// The input method's state in the window.
struct ImeState {
  bool enabled = false;
  std::optional<Preedit> preedit;
};

// Tells the window's PTY its new size in cells.
using PtyResize = std::function<void(terminal::WindowSize)>;

// The GL display and configuration the window's context was made for.
struct GlTarget {
  platform::GlDisplay* display = nullptr;
  platform::GlConfig config;
};

class Display {
 public:
  // Builds the display for `window` (hidden) without GL: loads the font and sizes the window and the
  // grid (`size_info`), so the terminal and its child can start while GL is set up. The error's text
  // is the font rasterizer's.
  static Result<std::unique_ptr<Display>> create(std::unique_ptr<Window> window, const config::UiConfig& config);
  // Opens the GL side with `context` (not current), clears the window once and shows it. Called once,
  // before anything else but `create`'s sizes is used. The error's text is that of the failing step:
  // the GL surface or context, or the renderer.
  Result<void> start_gl(GlTarget target, std::unique_ptr<platform::GlContext> context, const config::UiConfig& config);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  Window& window() { return *window_; }
  const Window& window() const { return *window_; }
  renderer::GlyphCache& glyph_cache() { return *glyph_cache_; }

  // Applies `pending_renderer_update` (surface, viewport, glyph cache) before a frame.
  void process_renderer_update();
  // Makes the context current, replacing it after a GPU reset or a lost context.
  void make_current();
  // Releases the context when it is current on this thread.
  void make_not_current();

  // Applies `pending_update`: font, window size and the lines the message bar and the search bar
  // (open when `search_active`) take; tells the PTY, the terminal (locked by the caller) and the
  // damage tracker when the grid changed. True when the window's layout changed, which leaves the
  // search's focused match stale.
  bool handle_update(terminal::Term& term, const PtyResize& resize_pty, const MessageBuffer& messages,
                     bool search_active, const config::UiConfig& config);

  // Draws one frame: collects the cells and damage from the locked terminal, releases the lock, then
  // draws with GL, presents, and schedules the window's next `Frame` event on the monitor's tick grid.
  // The snapshot's search regex is used (its automaton's cache grows) while the cells are collected.
  FrameReport draw(terminal::FairLock<terminal::Term>::Guard terminal, event::Scheduler& scheduler,
                   const MessageBuffer& messages, const config::UiConfig& config, const FrameSnapshot& snapshot);

  DisplaySize size_info;
  // The configured size at the window's scale factor, later changed by font size actions and
  // scale-factor changes.
  config::FontSize font_size;
  DisplayUpdate pending_update;
  std::optional<RendererUpdate> pending_renderer_update;
  DamageTracker damage_tracker{1, 2};
  ColorList colors;
  VisualBell visual_bell;
  FrameTimer frame_timer{FrameTimer::Clock::now()};
  Meter meter;
  ImeState ime;
  bool cursor_hidden = false;
  std::optional<Toast> toast;

 private:
  // What a frame took from the locked terminal.
  struct CollectedFrame;

  Display(std::unique_ptr<Window> window, const config::UiConfig& config);
  void log_sizes() const;
  // The part of a frame under the terminal lock: cells, cursor, damage and what the overlays need.
  CollectedFrame collect_frame(terminal::Term& term, const config::UiConfig& config, const FrameSnapshot& snapshot);
  // The rest, with the lock released: stale hint highlights, forced damage, GL drawing, presenting and
  // the next frame's timer.
  FrameReport present_frame(CollectedFrame frame, event::Scheduler& scheduler, const MessageBuffer& messages,
                            const FrameSnapshot& snapshot);

  // Declared first, destroyed last: the GL objects go before their window.
  std::unique_ptr<Window> window_;
  std::unique_ptr<renderer::GlyphCache> glyph_cache_;
  std::unique_ptr<WindowGl> gl_;
};

}  // namespace vozizu::display
