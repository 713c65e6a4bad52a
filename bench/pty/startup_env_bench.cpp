// Start-up's environment set-up: the configuration's `env` table of many keys set in this process's
// environment (`tty::set_configured_env`, as `main` calls it), each round from the environment the
// program was started with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "vozizu/tty/terminal_env.h"

extern char** environ;

namespace {

// `keys` variables, each name its own, values as short as the names.
std::map<std::string, std::string> env_table(std::int64_t keys) {
  std::map<std::string, std::string> table;
  for (std::int64_t i = 0; i < keys; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "VOZIZU_BENCH_%07lld", static_cast<long long>(i));
    table.emplace(name, "value");
  }
  return table;
}

void BM_SetConfiguredEnv(benchmark::State& state) {
  const std::map<std::string, std::string> table = env_table(state.range(0));
  char** const started_with = environ;
  for (auto _ : state) {
    vozizu::tty::set_configured_env(table);
    state.PauseTiming();
    environ = started_with;  // the next round adds the variables again
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetConfiguredEnv)->Arg(20'000)->Arg(80'000)->Unit(benchmark::kMillisecond);

}  // namespace
