// Building the four automata of a search from patterns that exceed the compiled-size limit: a
// literal of 1 MB and of 3 MB (pasted into the search bar, say). The build refuses them once the
// budget charged while parsing runs out, so the time and memory stay those of the first part of
// the pattern whatever its length.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "vozizu/regex/lazy_dfa.h"

namespace {

void BM_BuildOversizedLiteral(benchmark::State& state) {
  const std::string pattern(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    for (bool reversed : {false, true}) {
      vozizu::regex::DfaOptions options;
      options.reversed = reversed;
      auto built = vozizu::regex::LazyDfa::build(pattern, options);
      if (built.ok()) {
        state.SkipWithError("an oversized literal was accepted");
        return;
      }
      benchmark::DoNotOptimize(built);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

BENCHMARK(BM_BuildOversizedLiteral)->Arg(1 << 20)->Arg(3 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
