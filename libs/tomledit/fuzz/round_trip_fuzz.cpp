// Any bytes: parsing gives a document or an error, never a crash. A document prints back exactly the
// bytes it came from; after the layout moves it still prints a text that parses, and a move that
// fails leaves the document as it was. The seeds are the test corpus's configuration files.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vozizu/tomledit/document.h"

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vozizu::tomledit::Document;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vozizu::Result<Document> document = Document::parse(text);
  if (!document) {
    check(!document.error().message.empty());
    return 0;
  }
  check(document->print() == text);
  (void)document->find({"general", "import"});

  static constexpr const char* moves[][3] = {
      {"draw_bold_text_with_bright_colors", "colors", "draw_bold_text_with_bright_colors"},
      {"key_bindings", "keyboard", "bindings"},
      {"mouse_bindings", "mouse", "bindings"},
      {"live_config_reload", "general", "live_config_reload"},
      {"working_directory", "general", "working_directory"},
      {"ipc_socket", "general", "ipc_socket"},
      {"import", "general", "import"},
      {"shell", "terminal", "shell"},
      // Short names, so that mutated inputs meet them too.
      {"a", "b", "c"},
      {"b", "a", "a"},
  };
  for (const auto& move : moves) {
    const std::string before = document->print();
    const vozizu::Result<void> moved = document->relocate(move[0], move[1], move[2]);
    if (!moved) {
      check(document->print() == before);
    }
  }
  const std::string edited = document->print();
  const vozizu::Result<Document> again = Document::parse(edited);
  check(again.ok());
  check(again->print() == edited);
  return 0;
}
