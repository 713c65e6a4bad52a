#pragma once
// Configuration records: one declaration per record, serving both reading and run-time replacement.
//
// A record (a section such as `Colors`, or a nested table such as `PrimaryColors`) is a plain struct
// whose default member values are its defaults. It declares its keys once, in a `Schema`, returned by
// a static member function `schema()`:
//
//   const Schema<PrimaryColors>& PrimaryColors::schema() {
//     static const Schema<PrimaryColors> kSchema{
//         value_field("background", &PrimaryColors::background, deserialize_rgb),
//         optional_field("dim_foreground", &PrimaryColors::dim_foreground, deserialize_rgb),
//         ...};
//     return kSchema;
//   }
//
// Each field knows how to take a value in two situations, and the schema drives both:
//
// Reading a file (`read_record`, `read_table`). The record starts from its defaults; the table's
// entries are visited in ascending byte order of their keys (the order `Table` keeps). An entry whose
// key is one of a field's keys (exact match; a field may have alias keys) goes to the field's
// reader. When that fails, ERROR "Config error: {key}: {error}" is logged under the target
// `vozizu_config_derive`, naming the field's own key (never an alias, never a dotted path) and the
// error text trimmed of white space; the field keeps what it held. An optional field first tests the
// value: the text "none" (ASCII letters, any case) clears it without calling the reader. A nested
// record is read from its own defaults by the same steps (so its messages name its own keys), and a
// nested value that is not a table fails with "invalid type: ..., expected a mapping". Entries that no
// field takes are kept aside; after the table they go whole to the record's flattened group when it
// has one (read as a table by these same steps), otherwise each logs WARN "Unused config key: {key}",
// in key order, so a table's warnings follow its errors. Reading a table never fails; only a record
// value that is not a table fails as a whole.
//
// Replacing at run time (`replace_record`). A table is applied entry by entry in key order: a field's
// replace reads the value with the same reader as a file and stores it; a nested record is replaced
// key by key; an absent optional record is read whole (with the reading rules above, logging
// included) and becomes present. "none" is an ordinary value here. A key that no field takes goes to
// the flattened group as a table of that one entry, or fails with "Field \"{key}\" does not exist".
// The first error is returned at once and nothing is logged or undone: the entries before it stay
// applied. A value that is not a table fails with "invalid type: ..., expected a mapping" and the
// record stays as it was.
//
// Deprecated keys (read into an optional field of their own, then a fixed warning) use
// `deprecated_field`; a removed key that is still read into a plain field and always warns uses
// `removed_field`. A key that only run-time replacement may set (`override_only`) is left over when a
// file names it, so a file is told it is unused (or it goes to the flattened group), in its place
// among the other left-over keys. Fields whose rules differ further (a merged map, lists with their
// own logging) use `custom_field` with their own two operations.
//
// Listing the keys (`record_keys`). The same declarations list every key a file can set, at every
// depth: a field that holds a record names that record's keys (`nested_keys`), a flattened group
// names its own. The configuration reference is checked against this list.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vozizu/base/result.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/text.h"
#include "vozizu/config/core/value.h"

namespace vozizu::config {

// The log target of every message of the reading rules.
inline constexpr std::string_view kConfigLogTarget = "vozizu_config_derive";

// ERROR "Config error: {key}: {message trimmed}".
void log_config_error(std::string_view key, std::string_view message);
// WARN "Unused config key: {key}".
void log_unused_key(std::string_view key);
// WARN with a fixed text (the deprecation warnings).
void log_config_warning(std::string_view text);
// "Field \"{key}\" does not exist".
Error no_such_field(std::string_view key);

// How one field of a record takes a value. Both operations leave the field unchanged on failure.
template <typename Record>
struct Field {
  // The keys that name the field; the first is the one messages name, the others are aliases.
  std::vector<std::string_view> keys;
  // Reading a file: the error (if any) is logged by the table reader under keys.front(). Empty for a
  // key that files cannot set (`override_only`).
  std::function<Result<void>(Record&, const Value&)> read;
  // Run-time replacement: the error is returned to the caller.
  std::function<Result<void>(Record&, const Value&)> replace;
  // For a field that holds a record: that record's keys (`record_keys`). Null for a single value.
  std::vector<std::string> (*nested_keys)() = nullptr;
  // Whether the text "none" clears the field when a file is read (an optional value or record).
  bool clearable = false;
};

// A group of fields that sits directly in the record's table (the left-over keys).
template <typename Record>
struct FlattenedGroup {
  // Takes the table of left-over keys after the record's table is read; reports what it does not know.
  std::function<void(Record&, const Table&)> read;
  // Takes a table of one entry whose key the record does not have.
  std::function<Result<void>(Record&, const Value&)> replace;
  // The group's keys (`record_keys`), which sit in the record's own table.
  std::vector<std::string> (*keys)() = nullptr;
};

template <typename Record>
class Schema {
 public:
  Schema(std::initializer_list<Field<Record>> fields, std::optional<FlattenedGroup<Record>> group = std::nullopt)
      : fields_(fields), group_(std::move(group)) {}

  const Field<Record>* find(std::string_view key) const {
    for (const Field<Record>& field : fields_) {
      for (std::string_view candidate : field.keys) {
        if (candidate == key) {
          return &field;
        }
      }
    }
    return nullptr;
  }
  const std::optional<FlattenedGroup<Record>>& group() const { return group_; }
  const std::vector<Field<Record>>& fields() const { return fields_; }

 private:
  std::vector<Field<Record>> fields_;
  std::optional<FlattenedGroup<Record>> group_;
};

// The reading steps over `table`, applied to `record` (which holds the defaults).
template <typename R>
void read_table(const Schema<R>& schema, std::type_identity_t<R>& record, const Table& table) {
  Table left_over;
  std::vector<std::string_view> unused;
  for (const TableEntry& entry : table) {
    const Field<R>* field = schema.find(entry.key);
    // A field without a file reader (`override_only`) is left over like a key the record lacks.
    if (field == nullptr || !field->read) {
      if (schema.group()) {
        left_over.insert_or_assign(entry.key, entry.value);
      } else {
        unused.push_back(entry.key);
      }
      continue;
    }
    if (Result<void> read = field->read(record, entry.value); !read) {
      log_config_error(field->keys.front(), read.error().message);
    }
  }
  if (schema.group()) {
    schema.group()->read(record, left_over);
    return;
  }
  for (std::string_view key : unused) {
    log_unused_key(key);
  }
}

// A whole record read from a value by the reading rules, starting from the record's defaults.
// Fails only when the value is not a table ("invalid type: ..., expected a mapping").
template <typename Record>
Result<Record> read_record(const Value& value) {
  const Table* table = value.as_table();
  if (table == nullptr) {
    return invalid_type(value, kExpectedMapping);
  }
  Record record{};
  read_table(Record::schema(), record, *table);
  return record;
}

// Puts `value` over the record in place by the replacement rules; the first error is returned.
template <typename R>
Result<void> replace_table(const Schema<R>& schema, std::type_identity_t<R>& record, const Value& value) {
  const Table* table = value.as_table();
  if (table == nullptr) {
    return invalid_type(value, kExpectedMapping);
  }
  for (const TableEntry& entry : *table) {
    if (const Field<R>* field = schema.find(entry.key)) {
      if (Result<void> replaced = field->replace(record, entry.value); !replaced) {
        return replaced;
      }
    } else if (schema.group()) {
      Table one_entry;
      one_entry.insert_or_assign(entry.key, entry.value);
      if (Result<void> replaced = schema.group()->replace(record, Value(std::move(one_entry))); !replaced) {
        return replaced;
      }
    } else {
      return no_such_field(entry.key);
    }
  }
  return {};
}

template <typename Record>
Result<void> replace_record(Record& record, const Value& value) {
  return replace_table(Record::schema(), record, value);
}

// Every key a file can set in the record's table, as dotted paths below it, in ascending byte order:
// each field under its first name; for a field that holds a record, that record's keys below the
// field's (an optional record, which "none" clears, is listed itself too); a flattened group's keys
// as keys of the table itself. Keys that only run-time replacement sets are left out.
template <typename Record>
std::vector<std::string> record_keys() {
  // A record that only changes the defaults of another declares its keys through the other's schema.
  const auto& schema = Record::schema();
  std::vector<std::string> keys;
  for (const auto& field : schema.fields()) {
    if (!field.read) {
      continue;
    }
    const std::string key(field.keys.front());
    if (field.nested_keys == nullptr || field.clearable) {
      keys.push_back(key);
    }
    if (field.nested_keys != nullptr) {
      for (const std::string& nested : field.nested_keys()) {
        keys.push_back(key + "." + nested);
      }
    }
  }
  if (schema.group() && schema.group()->keys != nullptr) {
    for (std::string& key : schema.group()->keys()) {
      keys.push_back(std::move(key));
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// --- Field declarations --------------------------------------------------------------------------

// A plain value read with `reader` (a callable from `const Value&` to `Result<T>`), in file and
// replacement alike.
template <typename Record, typename T, typename Reader>
Field<Record> value_field_with_keys(std::vector<std::string_view> keys, T Record::*member, Reader reader) {
  auto take = [member, reader](Record& record, const Value& value) -> Result<void> {
    auto read = reader(value);
    if (!read) {
      return read.error();
    }
    record.*member = std::move(read).value();
    return {};
  };
  return Field<Record>{std::move(keys), take, take};
}

template <typename Record, typename T, typename Reader>
Field<Record> value_field(std::string_view key, T Record::*member, Reader reader) {
  return value_field_with_keys({key}, member, std::move(reader));
}

// The same with a second name; messages name `key` also when the entry used `alias`.
template <typename Record, typename T, typename Reader>
Field<Record> value_field(std::string_view key, std::string_view alias, T Record::*member, Reader reader) {
  return value_field_with_keys({key, alias}, member, std::move(reader));
}

// An optional plain value: "none" clears it when a file is read; a replacement always stores a
// present value.
template <typename Record, typename T, typename Reader>
Field<Record> optional_field(std::string_view key, std::optional<T> Record::*member, Reader reader) {
  auto replace = [member, reader](Record& record, const Value& value) -> Result<void> {
    auto read = reader(value);
    if (!read) {
      return read.error();
    }
    record.*member = std::move(read).value();
    return {};
  };
  auto read = [member, replace](Record& record, const Value& value) -> Result<void> {
    if (is_none_text(value)) {
      record.*member = std::nullopt;
      return {};
    }
    return replace(record, value);
  };
  Field<Record> field{{key}, read, replace};
  field.clearable = true;
  return field;
}

// A nested record: read whole from its defaults when a file is read, replaced key by key at run time.
template <typename Record, typename Nested>
Field<Record> record_field(std::string_view key, Nested Record::*member) {
  auto read = [member](Record& record, const Value& value) -> Result<void> {
    Result<Nested> nested = read_record<Nested>(value);
    if (!nested) {
      return nested.error();
    }
    record.*member = std::move(nested).value();
    return {};
  };
  auto replace = [member](Record& record, const Value& value) -> Result<void> {
    return replace_record(record.*member, value);
  };
  Field<Record> field{{key}, read, replace};
  field.nested_keys = &record_keys<Nested>;
  return field;
}

// An optional nested record: "none" clears it when a file is read. At run time a present record is
// replaced key by key; an absent one is read whole from the value (reading rules, logging included)
// and becomes present.
template <typename Record, typename Nested>
Field<Record> optional_record_field(std::string_view key, std::optional<Nested> Record::*member) {
  auto read_whole = [member](Record& record, const Value& value) -> Result<void> {
    Result<Nested> nested = read_record<Nested>(value);
    if (!nested) {
      return nested.error();
    }
    record.*member = std::move(nested).value();
    return {};
  };
  auto read = [member, read_whole](Record& record, const Value& value) -> Result<void> {
    if (is_none_text(value)) {
      record.*member = std::nullopt;
      return {};
    }
    return read_whole(record, value);
  };
  auto replace = [member, read_whole](Record& record, const Value& value) -> Result<void> {
    if (record.*member) {
      return replace_record(*(record.*member), value);
    }
    return read_whole(record, value);
  };
  Field<Record> field{{key}, read, replace};
  field.nested_keys = &record_keys<Nested>;
  field.clearable = true;
  return field;
}

// A deprecated key kept in an optional field of its own. Reading a file: "none" clears it and logs
// nothing; any other value is read with `reader` (a failure logs "Config error: {key}: {error}" and
// leaves the field as it was), and then, whether the read succeeded or not, WARN `warning` is logged.
// At run time it is an ordinary optional value, with no warning.
template <typename Record, typename T, typename Reader>
Field<Record> deprecated_field(std::string_view key, std::optional<T> Record::*member, Reader reader,
                               std::string_view warning) {
  Field<Record> field = optional_field(key, member, reader);
  auto replace = field.replace;
  field.read = [key, member, replace, warning](Record& record, const Value& value) -> Result<void> {
    if (is_none_text(value)) {
      record.*member = std::nullopt;
      return {};
    }
    if (Result<void> read = replace(record, value); !read) {
      log_config_error(key, read.error().message);
    }
    log_config_warning(warning);
    return {};
  };
  return field;
}

// A removed key still read into a plain field. Reading a file: the value is read with `reader` (a
// failure logs "Config error: {key}: {error}" and leaves the field as it was; "none" is an ordinary
// value), and then, whatever the value, WARN `warning` is logged. At run time it is an ordinary plain
// value, with no warning.
template <typename Record, typename T, typename Reader>
Field<Record> removed_field(std::string_view key, T Record::*member, Reader reader, std::string_view warning) {
  Field<Record> field = value_field(key, member, std::move(reader));
  auto take = field.read;
  field.read = [key, take, warning](Record& record, const Value& value) -> Result<void> {
    if (Result<void> read = take(record, value); !read) {
      log_config_error(key, read.error().message);
    }
    log_config_warning(warning);
    return {};
  };
  return field;
}

// The same field, settable only at run time: when a file names its key, the key is left over (an
// "Unused config key" warning, or an entry for the flattened group) like a key the record lacks.
template <typename Record>
Field<Record> override_only(Field<Record> field) {
  field.read = nullptr;
  return field;
}

// A field with rules of its own; `nested_keys` names the keys of a record it holds, if any.
template <typename Record>
Field<Record> custom_field(std::vector<std::string_view> keys, std::function<Result<void>(Record&, const Value&)> read,
                           std::function<Result<void>(Record&, const Value&)> replace,
                           std::vector<std::string> (*nested_keys)() = nullptr) {
  Field<Record> field{std::move(keys), std::move(read), std::move(replace)};
  field.nested_keys = nested_keys;
  return field;
}

// The flattened group held in `member`: the left-over keys are read as its table (the group takes
// the result, or its defaults if that fails), and keys unknown to the record are replaced in it.
template <typename Record, typename Group>
FlattenedGroup<Record> flattened(Group Record::*member) {
  auto read = [member](Record& record, const Table& left_over) {
    Result<Group> group = read_record<Group>(Value(left_over));
    record.*member = group ? std::move(group).value() : Group{};
  };
  auto replace = [member](Record& record, const Value& value) -> Result<void> {
    return replace_record(record.*member, value);
  };
  return FlattenedGroup<Record>{read, replace, &record_keys<Group>};
}

}  // namespace vozizu::config
