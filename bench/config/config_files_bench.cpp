// Loading large configuration files: tables of many keys built from two files merged by an import,
// from a YAML mapping whose keys come in descending order, one large file imported many times, and
// many files of 16 KiB each adding keys of their own to one table.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/resident_memory.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/files/imports.h"
#include "vozizu/config/files/load.h"
#include "vozizu/config/files/yaml.h"

namespace {

using namespace vozizu::config;

std::string env_key(std::int64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "VAR_%07lld", static_cast<long long>(number));
  return name;
}

// `keys` entries of `[env]` whose numbers are `first`, `first` + 2, ...: two files started at 0 and
// 1 interleave, so every key of the second file lands between two keys of the first.
std::string env_file(std::int64_t keys, std::int64_t first, const std::string& header) {
  std::string text = header + "[env]\n";
  for (std::int64_t i = 0; i < keys; ++i) text += env_key(first + 2 * i) + " = \"v\"\n";
  return text;
}

// The main file imports a file of the same size; both hold `[env]` keys of their own.
void BM_LoadInterleavedEnvImport(benchmark::State& state) {
  const std::int64_t keys = state.range(0);
  const vozizu::TempFolder folder;
  const auto main = folder.write("main.toml", env_file(keys, 0, "import = [\"imported.toml\"]\n"));
  folder.write("imported.toml", env_file(keys, 1, ""));
  for (auto _ : state) {
    ConfigResult<UiConfig> config = load(main);
    if (!config.ok() || config->env.size() != static_cast<std::size_t>(2 * keys)) {
      state.SkipWithError("the files did not load");
      break;
    }
    benchmark::DoNotOptimize(config);
  }
  state.SetItemsProcessed(state.iterations() * 2 * keys);
}
BENCHMARK(BM_LoadInterleavedEnvImport)->Arg(10'000)->Arg(150'000)->Unit(benchmark::kMillisecond);

// A mapping of `keys` keys written in descending order.
void BM_YamlDescendingKeys(benchmark::State& state) {
  const std::int64_t keys = state.range(0);
  std::string text;
  for (std::int64_t i = keys; i > 0; --i) text += env_key(i) + ": v\n";
  for (auto _ : state) {
    ConfigResult<Table> table = yaml_to_table(text, nullptr);
    if (!table.ok() || table->size() != static_cast<std::size_t>(keys)) {
      state.SkipWithError("the mapping did not convert");
      break;
    }
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_YamlDescendingKeys)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The main file imports one file of `range(1)` MiB `range(0)` times. That file is one array of small
// numbers, the most elements per byte, and arrays of imports are concatenated: each import read
// adds all of them to the merged tree. Reports the peak growth of the resident set during the load
// and how many files it visited. (The allocator keeps some memory an earlier row freed: run the rows
// one per process, with --benchmark_filter, to compare their peaks.)
void BM_LoadRepeatedLargeImport(benchmark::State& state) {
  const std::int64_t imports = state.range(0);
  const std::size_t file_bytes = static_cast<std::size_t>(state.range(1)) << 20;
  const vozizu::TempFolder folder;
  std::string list = "import = [";
  for (std::int64_t i = 0; i < imports; ++i) list += "\"big.toml\", ";
  const auto main = folder.write("main.toml", list + "]\n");
  std::string big = "x = [0";
  while (big.size() + 4 <= file_bytes) big += ",0";
  folder.write("big.toml", big + "]\n");
  for (auto _ : state) {
    vozizu::bench::reset_peak_resident();
    const std::size_t before = vozizu::bench::resident_bytes();
    ConfigResult<UiConfig> config = load(main);
    state.counters["peak_rss_growth_MiB"] =
        static_cast<double>(vozizu::bench::peak_resident_bytes() - before) / (1 << 20);
    if (!config.ok()) {
      state.SkipWithError("the main file did not load");
      break;
    }
    state.counters["files_visited"] = static_cast<double>(config->config_paths.size());
  }
}
BENCHMARK(BM_LoadRepeatedLargeImport)
    ->Args({1, 4})
    ->Args({16, 4})
    ->Args({1023, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The main file imports `range(0)` files of 16 KiB, each adding keys of its own (about 900) to one
// table the configuration does not know. The time per file (items) stays flat when the load grows
// linearly with the number of files; `merged_entries` is what the merges gathered.
void BM_LoadManyImports(benchmark::State& state) {
  const std::int64_t files = state.range(0);
  constexpr std::size_t kFileBytes = 16 * 1024;
  const vozizu::TempFolder folder;
  std::string main = "general.import = [\n";
  std::size_t keys = 0;
  for (std::int64_t f = 0; f < files; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04lld.toml", static_cast<long long>(f));
    main += std::string("\"") + name + "\",\n";
    std::string text = "[user_data]\n";
    for (std::int64_t k = 0;; ++k) {
      char line[48];
      std::snprintf(line, sizeof line, "K%04lld_%05lld = \"v\"\n", static_cast<long long>(f),
                    static_cast<long long>(k));
      if (text.size() + std::strlen(line) > kFileBytes) break;
      text += line;
      ++keys;
    }
    folder.write(name, text);
  }
  const auto main_path = folder.write("main.toml", main + "]\n");
  // One load before the timed ones, so that the memory a first load takes from the system is not
  // counted in a row of one iteration only.
  std::vector<std::filesystem::path> visited;
  MergeWork work;
  const ConfigResult<Table> first = load_from(main_path, visited, kImportDepth, &work);
  const Value* user_data = first.ok() ? first->find("user_data") : nullptr;
  if (user_data == nullptr || user_data->as_table() == nullptr || user_data->as_table()->size() != keys) {
    state.SkipWithError("the files did not load");
    return;
  }
  state.counters["merged_entries"] = static_cast<double>(work.entries);
  for (auto _ : state) {
    visited.clear();
    ConfigResult<Table> tree = load_from(main_path, visited, kImportDepth);
    benchmark::DoNotOptimize(tree);
  }
  state.counters["keys"] = static_cast<double>(keys);
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_LoadManyImports)->Arg(64)->Arg(256)->Arg(1023)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
