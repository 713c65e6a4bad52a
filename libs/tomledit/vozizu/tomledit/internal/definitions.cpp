/*
 * Checks each TOML header and key line against what earlier lines already defined, building a tree
 * of nodes in which every table, value and array of tables appears once. `open_table` handles a
 * header: it walks the key from the root and makes the header's table the current one.
 * `define_value` handles a `key = value` line by walking from that current table, so the two must
 * be called in text order. Lines before any header land in the root. Each refusal returns false
 * with a message naming the key and the conflicting part.
 */
#include "vozizu/tomledit/internal/definitions.h"

namespace vozizu::tomledit::internal {

// `origin` records how a table came to exist: only as a prefix of a longer header (Implicit),
// through its own header (Header), or through dotted keys (Dotted). Later headers and lines are
// accepted or refused by it.
struct Definitions::Node {
  enum class Kind { Table, Value, ArrayOfTables };
  enum class Origin { Implicit, Header, Dotted };

  Kind kind = Kind::Table;
  Origin origin = Origin::Implicit;
  std::map<std::string, std::unique_ptr<Node>, std::less<>> children;
  std::vector<std::unique_ptr<Node>> elements;  // ArrayOfTables: one table per header

  static std::unique_ptr<Node> make(Kind kind, Origin origin) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->origin = origin;
    return node;
  }
};

namespace {

// Gives the first `count` parts joined by dots, quoting those that are not bare, for error
// messages: parts `a` and `b c` give `a."b c"`.
std::string dotted_name(const Key& key, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      out += '.';
    }
    out += is_bare_key(key[i].name) ? key[i].name : quote_string(key[i].name);
  }
  return out;
}

}  // namespace

Definitions::Definitions() : root_(Node::make(Node::Kind::Table, Node::Origin::Header)), current_(root_.get()) {}

Definitions::~Definitions() = default;

bool Definitions::open_table(const Key& key, bool array_of_tables, std::string& error) {
  Node* node = root_.get();
  // Every part but the last is a table, created implicitly when new; an array of tables leads into
  // its newest element, so `[[a]]` followed by `[a.b]` puts `b` under that element.
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    auto found = node->children.find(key[i].name);
    if (found == node->children.end()) {
      found = node->children.emplace(key[i].name, Node::make(Node::Kind::Table, Node::Origin::Implicit)).first;
    }
    Node* child = found->second.get();
    if (child->kind == Node::Kind::Value) {
      error = "cannot open table '" + dotted_name(key, key.size()) + "': '" + dotted_name(key, i + 1) + "' is a value";
      return false;
    }
    node = child->kind == Node::Kind::ArrayOfTables ? child->elements.back().get() : child;
  }
  const std::string& last = key.back().name;
  auto found = node->children.find(last);
  if (array_of_tables) {
    if (found == node->children.end()) {
      found = node->children.emplace(last, Node::make(Node::Kind::ArrayOfTables, Node::Origin::Header)).first;
    } else if (found->second->kind != Node::Kind::ArrayOfTables) {
      error = "cannot open array of tables '" + dotted_name(key, key.size()) + "': it is already defined as " +
              (found->second->kind == Node::Kind::Value ? "a value" : "a table");
      return false;
    }
    // Each `[[x]]` header opens a fresh element, which becomes the current table.
    found->second->elements.push_back(Node::make(Node::Kind::Table, Node::Origin::Header));
    current_ = found->second->elements.back().get();
    return true;
  }
  if (found == node->children.end()) {
    found = node->children.emplace(last, Node::make(Node::Kind::Table, Node::Origin::Header)).first;
  } else if (found->second->kind != Node::Kind::Table || found->second->origin != Node::Origin::Implicit) {
    const Node& existing = *found->second;
    const char* what = existing.kind == Node::Kind::Value           ? "it is already a value"
                       : existing.kind == Node::Kind::ArrayOfTables ? "it is already an array of tables"
                       : existing.origin == Node::Origin::Dotted    ? "it is already defined by dotted keys"
                                                                    : "it is defined twice";
    error = "cannot open table '" + dotted_name(key, key.size()) + "': " + what;
    return false;
  }
  found->second->origin = Node::Origin::Header;
  current_ = found->second.get();
  return true;
}

bool Definitions::define_value(const Key& key, std::string& error) {
  Node* node = current_;
  for (std::size_t i = 0; i + 1 < key.size(); ++i) {
    auto found = node->children.find(key[i].name);
    if (found == node->children.end()) {
      found = node->children.emplace(key[i].name, Node::make(Node::Kind::Table, Node::Origin::Dotted)).first;
    }
    Node* child = found->second.get();
    // Under `[a]` the line `b.c = 1` is refused when `[a.b]` had its own header; implicit tables
    // become Dotted, so a later header for them fails.
    if (child->kind != Node::Kind::Table || child->origin == Node::Origin::Header) {
      error = "cannot set key '" + dotted_name(key, key.size()) + "': '" + dotted_name(key, i + 1) + "' is " +
              (child->kind == Node::Kind::Value           ? "a value"
               : child->kind == Node::Kind::ArrayOfTables ? "an array of tables"
                                                          : "a table defined by a header");
      return false;
    }
    child->origin = Node::Origin::Dotted;
    node = child;
  }
  const std::string& last = key.back().name;
  // An existing child of any kind, table included, makes the last part a duplicate.
  if (node->children.contains(last)) {
    error = "duplicate key '" + dotted_name(key, key.size()) + "'";
    return false;
  }
  node->children.emplace(last, Node::make(Node::Kind::Value, Node::Origin::Dotted));
  return true;
}

}  // namespace vozizu::tomledit::internal
