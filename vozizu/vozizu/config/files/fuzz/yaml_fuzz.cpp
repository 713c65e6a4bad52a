// Arbitrary text through the YAML adapter (typing, null pruning, alias expansion budget, nesting
// limit), then the root configuration reader on whatever it converted: neither may crash or hang.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "vozizu/config/files/yaml.h"
#include "vozizu/config/sections/ui_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vozizu;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::ostringstream pruned;
  config::ConfigResult<config::Table> table = config::yaml_to_table(text, &pruned);
  if (!table.ok()) {
    (void)table.error().display();
    return 0;
  }
  (void)config::read_ui_config(config::Value(std::move(table).value()));
  return 0;
}
