#pragma once
// The clipboard of the application: copy, paste, the peer's clipboard requests and hints store and
// load text through it. It hides the system clipboard behind a provider and never fails loudly: a
// failed store is a warning, a failed load a debug record and empty text.
//
// There is no selection clipboard on this platform unless a selection provider is given: storing to
// `Selection` then drops the text, loading from it reads the system clipboard.

#include <memory>
#include <string>
#include <string_view>

#include "vozizu/base/result.h"
#include "vozizu/terminal/term/event.h"

namespace vozizu::actions {

using terminal::ClipboardType;

// One clipboard of the system: its text, or an error.
class ClipboardProvider {
 public:
  virtual ~ClipboardProvider() = default;
  virtual Result<std::string> get_contents() = 0;
  virtual Result<void> set_contents(std::string_view text) = 0;
};

class Clipboard {
 public:
  // `clipboard` must not be null; `selection` may be.
  explicit Clipboard(std::unique_ptr<ClipboardProvider> clipboard,
                     std::unique_ptr<ClipboardProvider> selection = nullptr);
  // A clipboard that stores nothing and loads empty text (the application's clipboard once its event
  // loop has ended).
  static Clipboard inert();

  void store(ClipboardType type, std::string_view text);
  std::string load(ClipboardType type);

 private:
  std::unique_ptr<ClipboardProvider> clipboard_;
  std::unique_ptr<ClipboardProvider> selection_;
};

}  // namespace vozizu::actions
