// Arbitrary text through the TOML adapter, then every reader of the colour section and the shared
// value readers: whatever the input, reading must not crash and replacing must leave a valid section.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vozizu/color/color_list.h"
#include "vozizu/color/color_values.h"
#include "vozizu/color/colors.h"
#include "vozizu/config/delta.h"
#include "vozizu/config/program.h"
#include "vozizu/config/readers.h"
#include "vozizu/config/toml.h"

namespace {

using namespace vozizu;

void read_each_value(const config::Value& value) {
  (void)deserialize_rgb(value);
  (void)deserialize_cell_rgb(value);
  (void)deserialize_indexed_colors(value);
  (void)config::read_program(value);
  (void)config::read_delta<std::int8_t>(value);
  (void)config::read_lowercase_text(value);
  (void)config::read_f32(value);
  (void)config::read_integer<std::uint16_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<config::Table> document = config::parse_toml(text);
  if (!document) {
    return 0;
  }
  const config::Value root(std::move(document).value());
  Result<config::Colors> colors = config::read_colors(root);
  if (colors) {
    const ColorList list(*colors);
    (void)list[ColorList::kCount - 1];
    (void)colors->replace(root);
    const ColorList replaced(*colors);
    (void)replaced[0];
  }
  for (const config::TableEntry& entry : *root.as_table()) {
    read_each_value(entry.value);
  }
  return 0;
}
