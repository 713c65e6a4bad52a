#pragma once
// The configuration's value tree: what a TOML document reads into, and what every reader and
// replace operation works on. It is independent of the TOML library (only toml.cpp knows it).
//
// A `Table` keeps its entries sorted by key in ascending byte order (keys compared as unsigned
// bytes), so walking it visits keys in the order every configuration reader relies on. Keys are
// unique. A date-time value keeps its written TOML form.
//
// Inserting one key moves the entries after it, so a table of many keys is built in one piece
// (`from_entries`, which sorts once) or by inserting keys in ascending order (each then goes at the
// end), never key by key in any other order.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vozizu::config {

class Value;
struct TableEntry;

struct DateTime {
  std::string text;  // the TOML written form, e.g. "1979-05-27T07:32:00Z"
  bool operator==(const DateTime&) const = default;
};

using Array = std::vector<Value>;

// Its members are defined below, once `TableEntry` is complete (a vector's members may not be used
// before its element type is complete).
class Table {
 public:
  using const_iterator = std::vector<TableEntry>::const_iterator;

  Table();
  Table(std::initializer_list<TableEntry> entries);
  // A table of the entries, in any order; of entries with the same key the last one is kept.
  static Table from_entries(std::vector<TableEntry> entries);
  Table(const Table& other);
  Table(Table&& other) noexcept;
  Table& operator=(const Table& other);
  Table& operator=(Table&& other) noexcept;
  ~Table();

  bool empty() const;
  std::size_t size() const;
  const_iterator begin() const;
  const_iterator end() const;

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // Puts the entry in its sorted place, replacing the value of an existing key.
  void insert_or_assign(std::string key, Value value);
  // The entries in key order, taken out; the table is left empty.
  std::vector<TableEntry> take_entries();

  bool operator==(const Table& other) const;

 private:
  std::vector<TableEntry> entries_;
};

enum class ValueKind : std::uint8_t { String, Integer, Float, Boolean, DateTime, Sequence, Table };

class Value {
 public:
  // An empty table.
  Value();
  Value(std::string text) : data_(std::move(text)) {}              // NOLINT: implicit by design
  Value(const char* text) : data_(std::string(text)) {}            // NOLINT
  Value(std::int64_t number) : data_(number) {}                    // NOLINT
  Value(int number) : data_(static_cast<std::int64_t>(number)) {}  // NOLINT
  Value(double number) : data_(number) {}                          // NOLINT
  Value(bool flag) : data_(flag) {}                                // NOLINT
  Value(DateTime date_time) : data_(std::move(date_time)) {}       // NOLINT
  Value(Array array);                                              // NOLINT
  Value(Table table);                                              // NOLINT
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }

  // Each returns nullptr when the value is of another kind.
  const std::string* as_string() const { return std::get_if<std::string>(&data_); }
  const std::int64_t* as_integer() const { return std::get_if<std::int64_t>(&data_); }
  const double* as_float() const { return std::get_if<double>(&data_); }
  const bool* as_bool() const { return std::get_if<bool>(&data_); }
  const DateTime* as_date_time() const { return std::get_if<DateTime>(&data_); }
  const Array* as_array() const { return std::get_if<Array>(&data_); }
  Array* as_array() { return std::get_if<Array>(&data_); }
  const Table* as_table() const { return std::get_if<Table>(&data_); }
  Table* as_table() { return std::get_if<Table>(&data_); }

  bool operator==(const Value& other) const;

 private:
  // The alternatives in the order of ValueKind.
  std::variant<std::string, std::int64_t, double, bool, DateTime, Array, Table> data_;
};

struct TableEntry {
  std::string key;
  Value value;
  bool operator==(const TableEntry&) const = default;
};

inline Table::Table() = default;
inline Table::Table(const Table& other) = default;
inline Table::Table(Table&& other) noexcept = default;
inline Table& Table::operator=(const Table& other) = default;
inline Table& Table::operator=(Table&& other) noexcept = default;
inline Table::~Table() = default;
inline bool Table::empty() const { return entries_.empty(); }
inline std::size_t Table::size() const { return entries_.size(); }
inline Table::const_iterator Table::begin() const { return entries_.begin(); }
inline Table::const_iterator Table::end() const { return entries_.end(); }
inline bool Table::operator==(const Table& other) const { return entries_ == other.entries_; }

inline Value::Value() : data_(Table{}) {}
inline Value::Value(Array array) : data_(std::move(array)) {}
inline Value::Value(Table table) : data_(std::move(table)) {}
inline Value::Value(const Value& other) = default;
inline Value::Value(Value&& other) noexcept = default;
inline Value& Value::operator=(const Value& other) = default;
inline Value& Value::operator=(Value&& other) noexcept = default;
inline Value::~Value() = default;
inline bool Value::operator==(const Value& other) const { return data_ == other.data_; }

}  // namespace vozizu::config
