/*
 * Turns one configuration file into a Table in two steps: read_config_bytes fetches the bytes
 * under the kMaxFileSize cap, then parse_config checks them as UTF-8, drops one leading byte-order
 * mark and picks the parser from the extension, YAML with a deprecation warning or else TOML.
 * read_config chains the steps and stops at the first error; the bool overload only chooses
 * standard error or no report.
 */
#include "vozizu/config/files/read_config.h"
#include "vozizu/base/quoted.h"

#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "vozizu/base/log.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/yaml.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/unicode/utf8.h"

namespace vozizu::config {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The offset of the first byte that does not start a valid UTF-8 sequence, or nothing.
std::optional<std::size_t> invalid_utf8_at(std::string_view text) {
  // Valid text makes first_invalid_utf8 return text.size(), so only a smaller position is an
  // error; empty text is valid.
  const std::size_t pos = unicode::first_invalid_utf8(text);
  if (pos == text.size()) return std::nullopt;
  return pos;
}

// The part of the file name after its last dot; a name whose only dot leads has none.
std::string_view extension_of(const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  // A leading dot is part of the name: ".yml" has no extension and reads as TOML, while "a.b.yaml"
  // gives "yaml".
  if (dot == std::string::npos || dot == 0) return {};
  return std::string_view(file_name).substr(dot + 1);
}

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

}  // namespace

ConfigResult<Table> read_config(const std::filesystem::path& path, bool report_pruned) {
  return read_config(path, report_pruned ? &std::cerr : nullptr);
}

ConfigResult<Table> read_config(const std::filesystem::path& path, std::ostream* pruned_report) {
  ConfigResult<std::string> bytes = read_config_bytes(path);
  if (!bytes.ok()) return bytes.error();
  return parse_config(path, bytes.value(), pruned_report);
}

ConfigResult<std::string> read_config_bytes(const std::filesystem::path& path) {
  platform::FileContent content = platform::read_file(path, kMaxFileSize);
  if (content.error) return ConfigError{ConfigError::Kind::Io, content.error->message, content.error->not_found};
  return std::move(content.bytes);
}

ConfigResult<Table> parse_config(const std::filesystem::path& path, std::string_view bytes,
                                 std::ostream* pruned_report) {
  std::string_view text = bytes;
  // Checked before the mark is dropped, so the reported offset counts from the file's first byte.
  if (const auto bad = invalid_utf8_at(text)) {
    return ConfigError{ConfigError::Kind::Io,
                       "stream did not contain valid UTF-8 (invalid byte at offset " + std::to_string(*bad) + ")"};
  }
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  const std::string file_name = platform::path_text(path.filename());
  const std::string_view extension = extension_of(file_name);
  // The comparison is case-sensitive, and a blank YAML file falls through to the TOML parser.
  if ((extension == "yml" || extension == "yaml") && !is_blank(text)) {
    log::warn("vozizu::config", "YAML config {} is deprecated, please migrate to TOML using `vozizu migrate`",
              vozizu::quoted(platform::path_text(path)));
    return yaml_to_table(text, pruned_report);
  }

  Result<Table> parsed = parse_toml(text);
  if (!parsed.ok()) return ConfigError{ConfigError::Kind::Toml, parsed.error().message};
  return std::move(parsed).value();
}

}  // namespace vozizu::config
