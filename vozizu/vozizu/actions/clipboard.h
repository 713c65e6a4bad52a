#pragma once
// The clipboard of the application: copy, paste, the peer's clipboard requests and hints store and
// load text through it. It hides the system clipboard behind a provider and never fails loudly: a
// failed store is a warning, a failed load a debug record and empty text.
//
// There is no selection clipboard on this platform unless a selection provider is given: storing to
// `Selection` then drops the text, loading from it reads the system clipboard.
//
// One batch of a window's events (`begin_batch` to `end_batch`) uses the system's clipboards at most
// once each way: stores are kept and the last one of each clipboard is written when the batch ends,
// and a load is served from what the batch stored or had already read. A child's clipboard requests
// come in floods of thousands per batch, and one call to the system's clipboard can take milliseconds
// (under Wine, 4 ms to store a short text and nearly 1 ms to read one). Within the batch every store
// and load sees the clipboard as the batch's own stores left it; other programs see its last store
// once it ends.

#include <array>
#include <memory>
#include <optional>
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
  // The clipboard's text, held here (not copied: a clipboard may hold tens of megabytes) until the next
  // store or load, or until a batch begins or ends.
  std::string_view load(ClipboardType type);

  void begin_batch();
  // Writes the batch's last store of each clipboard and forgets what the batch read.
  void end_batch();

 private:
  // A clipboard of the system as the batch knows it (outside a batch: as the last load read it).
  struct Kept {
    std::optional<std::string> text;
    bool unwritten = false;  // a store of the batch, to be written at its end
  };

  // The provider a load of `type` reads; the one a store of it writes, or none (then it is dropped).
  ClipboardProvider& load_provider(ClipboardType type) const;
  ClipboardProvider* store_provider(ClipboardType type) const;
  Kept& kept(const ClipboardProvider& provider);
  static void write(ClipboardProvider& provider, std::string_view text);
  // The provider's text; empty when it cannot be read.
  static std::string read(ClipboardProvider& provider);

  std::unique_ptr<ClipboardProvider> clipboard_;
  std::unique_ptr<ClipboardProvider> selection_;
  bool in_batch_ = false;
  // By provider: the clipboard's, then the selection's.
  std::array<Kept, 2> kept_;
};

}  // namespace vozizu::actions
