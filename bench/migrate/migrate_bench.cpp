// The migrate subcommand on a tree of small files that import each other many times.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include <benchmark/benchmark.h>

#include "vozizu/base/temp_folder.h"
#include "vozizu/migrate/migrate.h"

namespace {

// A stream buffer that keeps nothing and counts the bytes written to it.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count() const { return count_; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) ++count_;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count_ += static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::size_t count_ = 0;
};

// Six files f0.toml ... f5.toml, each with a key to move; each of the first five imports the next
// one `range(0)` times. A dry run of f0.toml: reports the bytes it printed.
void BM_MigrateFanOut(benchmark::State& state) {
  const std::int64_t fan_out = state.range(0);
  const vozizu::TempFolder folder;
  constexpr int kFiles = 6;
  for (int i = 0; i < kFiles; ++i) {
    std::string text = "shell = \"sh\"\n";
    if (i + 1 < kFiles) {
      text += "import = [";
      for (std::int64_t n = 0; n < fan_out; ++n) text += "\"f" + std::to_string(i + 1) + ".toml\", ";
      text += "]\n";
    }
    folder.write("f" + std::to_string(i) + ".toml", text);
  }
  vozizu::cli::MigrateOptions options;
  options.config_file = folder.path() / "f0.toml";
  options.dry_run = true;
  for (auto _ : state) {
    CountingBuffer out_buffer;
    CountingBuffer err_buffer;
    std::ostream out(&out_buffer);
    std::ostream err(&err_buffer);
    if (vozizu::migrate::run(options, out, err, std::nullopt, nullptr) != 0) {
      state.SkipWithError("the migration failed");
      break;
    }
    state.counters["printed_MiB"] = static_cast<double>(out_buffer.count() + err_buffer.count()) / (1 << 20);
  }
}
BENCHMARK(BM_MigrateFanOut)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
