// A YAML configuration converted the way `migrate` converts it: whatever the YAML reader accepts and
// the TOML writer writes must read back as the same tree (writing it again gives the same text), and
// the editor must take the text for the renames. Nothing may crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/yaml.h"
#include "vozizu/migrate/renames.h"
#include "vozizu/migrate/toml_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vozizu;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  config::ConfigResult<config::Table> tree = config::yaml_to_table(text, nullptr);
  if (!tree.ok()) return 0;
  const Result<std::string> written = migrate::write_toml(tree.value());
  if (!written) return 0;

  const Result<config::Table> read_back = config::parse_toml(*written);
  if (!read_back) std::abort();
  // Compared as text: NaN is not equal to itself as a value.
  const Result<std::string> again = migrate::write_toml(*read_back);
  if (!again || *again != *written) std::abort();

  const Result<tomledit::Document> renamed = migrate::apply_key_renames(*written);
  if (!renamed && renamed.error().message.starts_with("TOML parsing error")) std::abort();
  return 0;
}
