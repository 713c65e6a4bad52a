#pragma once
// Which files a configuration file imports, and how an imported tree is merged under its importer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vozizu/config/core/value.h"

namespace vozizu::config {

// The depth budget of the main file: five nested levels of imports below it are read.
inline constexpr unsigned kImportDepth = 5;

// A string element of a file's import array: the text as written, and the file it names.
struct ImportPath {
  std::string text;
  std::filesystem::path path;
  bool operator==(const ImportPath&) const = default;
};

// One element of a file's import array: the file to import, or why the element is not one.
using ImportEntry = std::variant<ImportPath, std::string>;

struct ImportList {
  std::optional<std::string> error;  // an error for the whole list (then `entries` is empty)
  std::vector<ImportEntry> entries;
};

// The imports of the file `path` whose tree is `tree`: the top-level `import` array, else
// `general.import`, one entry per element in order. A path starting with "~/" is taken under `home`
// (kept literal without one); a relative path is joined to the importing file's folder. With a
// `depth` of 0 a non-empty list fails.
ImportList imports(const Table& tree, const std::filesystem::path& path, unsigned depth,
                   const std::optional<std::filesystem::path>& home);
// The same with the user's home folder.
ImportList imports(const Table& tree, const std::filesystem::path& path, unsigned depth);

// `replacement` merged over `base` (both taken over): tables key by key at every level, arrays
// concatenated (base first), and any other pair giving the replacement. The same as `merge_all` of the
// two.
Value merge(Value base, Value replacement);

// What merges did, for tests and benchmarks that check how it grows with the input.
struct MergeWork {
  std::uint64_t entries = 0;  // table entries gathered, at every level
};

// The values merged in order, each over the result of those before it: the same as folding them with
// `merge` from the first, but in one pass per level. Only the last value's run counts, as it replaces
// whatever came before: a run of tables is merged by gathering all their entries, sorting them by
// key (a key's values keep their order) and merging each key's values the same way; a run of arrays
// is concatenated; anything else is the last value itself. Each level costs O(n log n) in the entries
// it is given, however many values there are. No values give an empty table. `work`, when given,
// counts the entries gathered.
Value merge_all(std::vector<Value> values, MergeWork* work = nullptr);

}  // namespace vozizu::config
