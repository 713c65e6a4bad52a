// The YAML adapter: the only file that includes yaml-cpp; its exceptions stay here.
//
// Pruning and conversion happen in one walk: `convert` returns nothing for a value that is to be
// dropped (a null, or a sequence or mapping that holds nothing after its own nulls went). Aliases are
// expanded as copies, so the walk counts the values it builds and stops at a budget (a few aliases of
// aliases would otherwise grow exponentially), and stops at the nesting limit of every value tree.

#include "vozizu/config/files/yaml.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "vozizu/config/core/nesting.h"

namespace vozizu::config {

namespace {

constexpr std::size_t kMaxValues = 100'000;

struct ConversionFailure {
  std::string message;
};

bool one_of_texts(const std::string& text, std::initializer_list<const char*> options) {
  for (const char* option : options) {
    if (text == option) return true;
  }
  return false;
}

std::optional<std::int64_t> parse_integer(const std::string& text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.starts_with("0x")) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.starts_with("0o")) {
    base = 8;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return std::nullopt;
  // Magnitudes up to 2^63 so that the most negative number reads too.
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (negative) {
    if (magnitude > kLimit) return std::nullopt;
    return magnitude == kLimit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude >= kLimit) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

bool is_float_text(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == text.size();
}

// A plain scalar typed by the core schema; a null is nothing.
std::optional<Value> plain_scalar(const std::string& text) {
  if (one_of_texts(text, {"", "~", "null", "Null", "NULL"})) return std::nullopt;
  if (one_of_texts(text, {"true", "True", "TRUE"})) return Value(true);
  if (one_of_texts(text, {"false", "False", "FALSE"})) return Value(false);
  if (auto number = parse_integer(text)) return Value(*number);
  if (is_float_text(text)) return Value(std::strtod(text.c_str(), nullptr));
  std::string_view rest = text;
  const bool negative = rest.starts_with('-');
  if (negative || rest.starts_with('+')) rest.remove_prefix(1);
  if (rest == ".inf" || rest == ".Inf" || rest == ".INF") {
    return Value(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
  }
  if (text == ".nan" || text == ".NaN" || text == ".NAN") return Value(std::numeric_limits<double>::quiet_NaN());
  return Value(text);
}

class Converter {
 public:
  explicit Converter(std::ostream* pruned_report) : pruned_report_(pruned_report) {}

  // Nothing when the value is to be dropped; throws ConversionFailure.
  std::optional<Value> convert(const YAML::Node& node, std::size_t depth) {
    if (depth > kMaxNestingDepth) throw ConversionFailure{"values nested too deeply"};
    if (++values_ > kMaxValues) throw ConversionFailure{"more than 100000 values after expanding aliases"};
    switch (node.Type()) {
      case YAML::NodeType::Undefined:
      case YAML::NodeType::Null: return std::nullopt;
      case YAML::NodeType::Scalar: return scalar(node);
      case YAML::NodeType::Sequence: {
        Array array;
        for (const YAML::Node& element : node) {
          if (auto value = convert(element, depth + 1)) array.push_back(std::move(*value));
        }
        if (array.empty()) return std::nullopt;
        return Value(std::move(array));
      }
      case YAML::NodeType::Map: {
        // Collected, then sorted once: keys come in any order, and of a repeated key the last wins.
        std::vector<TableEntry> entries;
        for (const auto& entry : node) {
          if (!entry.first.IsScalar()) throw ConversionFailure{"map key must be a string"};
          const std::string& key = entry.first.Scalar();
          auto value = convert(entry.second, depth + 1);
          if (value) {
            entries.push_back(TableEntry{key, std::move(*value)});
          } else if (pruned_report_ != nullptr && key_is_text(entry.first)) {
            *pruned_report_ << "Removing null key \"" << key << "\" from the end config\n";
          }
        }
        if (entries.empty()) return std::nullopt;
        return Value(Table::from_entries(std::move(entries)));
      }
    }
    return std::nullopt;
  }

 private:
  static bool is_str_tag(const std::string& tag) { return tag == "!" || tag == "tag:yaml.org,2002:str"; }

  static bool key_is_text(const YAML::Node& key) {
    if (is_str_tag(key.Tag())) return true;
    const std::optional<Value> typed = plain_scalar(key.Scalar());
    return typed && typed->as_string() != nullptr;
  }

  // Quoted and !!str scalars are texts; a scalar with any other tag is typed by its text, and never
  // dropped.
  static Value scalar(const YAML::Node& node) {
    const std::string& text = node.Scalar();
    if (is_str_tag(node.Tag())) return Value(text);
    std::optional<Value> typed = plain_scalar(text);
    // A tagged null-like text stays a text: tagged values are never dropped.
    return typed ? std::move(*typed) : Value(text);
  }

  std::ostream* pruned_report_;
  std::size_t values_ = 0;
};

}  // namespace

ConfigResult<Table> yaml_to_table(std::string_view text, std::ostream* pruned_report) {
  YAML::Node document;
  try {
    document = YAML::Load(std::string(text));
  } catch (const YAML::Exception& error) {
    return ConfigError{ConfigError::Kind::Yaml, error.what()};
  } catch (const std::exception& error) {
    return ConfigError{ConfigError::Kind::Yaml, error.what()};
  }
  try {
    Converter converter(pruned_report);
    std::optional<Value> value = converter.convert(document, 0);
    if (!value) return Table{};
    Table* table = value->as_table();
    if (table == nullptr) return ConfigError{ConfigError::Kind::YamlConversion, "the document is not a mapping"};
    return std::move(*table);
  } catch (const ConversionFailure& failure) {
    return ConfigError{ConfigError::Kind::YamlConversion, failure.message};
  } catch (const YAML::Exception& error) {
    return ConfigError{ConfigError::Kind::YamlConversion, error.what()};
  }
}

}  // namespace vozizu::config
