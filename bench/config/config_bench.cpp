// Reading the configuration: the nesting scan alone, a whole typical file from text to `UiConfig`, and
// one run-time override.

#include <string>

#include <benchmark/benchmark.h>

#include "vozizu/config/core/nesting.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/sections/ui_config.h"

namespace {

using namespace vozizu::config;

// A configuration of the usual size: most sections with a few keys each.
const std::string kTypical = R"(
[general]
live_config_reload = true
import = ["~/themes/dark.toml"]

[env]
TERM = "xterm-256color"

[terminal]
shell = { program = "powershell", args = ["-NoLogo"] }
osc52 = "CopyPaste"

[scrolling]
history = 50000
multiplier = 4

[cursor]
style = { shape = "Beam", blinking = "On" }
thickness = 0.2

[font]
size = 11.0
normal = { family = "Cascadia Mono" }
bold = { style = "Bold" }
offset = { x = 0, y = 1 }

[window]
title = "Vozizu"
class = { general = "Vozizu", instance = "main" }
dimensions = { columns = 120, lines = 40 }
padding = { x = 4, y = 4 }
opacity = 0.95
decorations = "Full"

[colors.primary]
foreground = "#d8d8d8"
background = "#181818"

[colors.normal]
black = "#181818"
red = "#ac4242"
green = "#90a959"
yellow = "#f4bf75"
blue = "#6a9fb5"
magenta = "#aa759f"
cyan = "#75b5aa"
white = "#d8d8d8"

[bell]
duration = 100
animation = "EaseOutExpo"

[debug]
log_level = "Warn"
)";

// A large flat document: many keys, long strings and arrays, nothing deep.
std::string large_document() {
  // Every line holds brackets and braces both inside a quoted string and as real array and
  // inline-table delimiters, so the scan meets both kinds on each of the 20000 lines.
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    text += "key_" + std::to_string(i) + " = [\"some text with [brackets] and {braces}\", 1, 2.5, { a.b = 3 }]\n";
  }
  return text;
}

void BM_NestingScan(benchmark::State& state) {
  // The text is built once, before the timed loop, so only the scan is measured.
  const std::string text = large_document();
  for (auto _ : state) {
    // Passing the result to DoNotOptimize keeps the call from being dropped as unused.
    benchmark::DoNotOptimize(find_excess_nesting(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NestingScan);

void BM_ReadTypicalConfig(benchmark::State& state) {
  for (auto _ : state) {
    // The parsed table is moved into a `Value` so that the conversion reads the whole document as
    // one root value; parsing and conversion are timed together.
    vozizu::Result<Table> table = parse_toml(kTypical);
    vozizu::Result<UiConfig> config = read_ui_config(Value(std::move(table).value()));
    benchmark::DoNotOptimize(config);
  }
  // Throughput counts the bytes of `kTypical` once per iteration, the same as the nesting scan
  // reports for its text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kTypical.size()));
}
BENCHMARK(BM_ReadTypicalConfig);

void BM_ReplaceOneKey(benchmark::State& state) {
  // Built once, outside the loop: one `cursor` table holding `style = "Beam"`, so only the
  // `replace` call is timed.
  const Value override_value(Table{{"cursor", Value(Table{{"style", "Beam"}})}});
  // One default `UiConfig` serves every iteration.
  UiConfig config;
  for (auto _ : state) {
    benchmark::DoNotOptimize(config.replace(override_value));
  }
}
BENCHMARK(BM_ReplaceOneKey);

}  // namespace
