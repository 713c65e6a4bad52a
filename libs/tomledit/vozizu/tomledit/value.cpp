/*
 * Spells keys and values back as text. is_bare_key decides whether a key part can stand unquoted,
 * quote_string escapes one that cannot, and make_key_part combines the two for new parts.
 * render_key and Value::to_text print from the stored spellings, with inline tables rebuilt from
 * their entries.
 */
#include "vozizu/tomledit/value.h"

#include <cstdio>

namespace vozizu::tomledit {

bool is_bare_key(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) {
      return false;
    }
  }
  return true;
}

std::string quote_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04X", byte);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

KeyPart make_key_part(std::string_view name) {
  KeyPart part;
  part.name = std::string(name);
  // A new part has empty before and after, so render_key prints it with no blanks around it.
  part.raw = is_bare_key(name) ? std::string(name) : quote_string(name);
  return part;
}

std::string render_key(const Key& key) {
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i > 0) {
      out += '.';
    }
    out += key[i].before;
    out += key[i].raw;
    out += key[i].after;
  }
  return out;
}

std::string Value::to_text() const {
  if (kind != ValueKind::InlineTable) {
    return raw;
  }
  std::string out = "{";
  // Only commas are added; every blank comes from key parts, after_equals and trailing, so a
  // parsed table prints back exactly.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    out += render_key(entries[i].key);
    out += '=';
    out += entries[i].after_equals;
    out += entries[i].value.to_text();
    out += entries[i].trailing;
  }
  // padding is printed only for an empty table; a table with entries keeps its blanks in the
  // entries.
  if (entries.empty()) {
    out += padding;
  }
  out += '}';
  return out;
}

// Returns the first entry that matches; dotted keys never match, even when they start with name.
const Value* Value::get(std::string_view name) const {
  for (const InlineEntry& entry : entries) {
    if (entry.key.size() == 1 && entry.key[0].name == name) {
      return &entry.value;
    }
  }
  return nullptr;
}

}  // namespace vozizu::tomledit
