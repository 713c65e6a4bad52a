// Parsing, printing and the layout moves on a large configuration-like document (about 1 MB:
// commented tables, dotted keys, inline tables, arrays of inline tables, multi-line strings).

#include <benchmark/benchmark.h>

#include <string>

#include "vozizu/tomledit/document.h"

namespace {

using vozizu::tomledit::Document;

// Built once on the first call and shared by every benchmark. The loop appends one numbered table
// per pass until the text reaches 1 MiB (1 << 20 = 1048576 bytes), so the last table can carry it
// a little past that.
const std::string& text() {
  static const std::string document = [] {
    std::string out = "# Generated configuration\n\nshell = \"/bin/bash\"\nimport = [\"a.toml\", 'b.toml']\n\n";
    for (int i = 0; out.size() < (std::size_t{1} << 20); ++i) {
      const std::string n = std::to_string(i);
      out += "# Table " + n + "\n[table_" + n + "]\n";
      out += "name = \"entry " + n + "\"  # a comment\n";
      // Each table mixes value kinds: an integer with a digit separator, a float and an offset
      // date-time.
      out += "size = 1_024\nratio = 0.75\nwhen = 2024-05-01T10:00:00Z\n";
      out += "font.normal = { family = \"DejaVu Sans Mono\", style = 'Regular' }\n";
      out +=
          "bindings = [\n  { key = \"V\", mods = \"Control|Shift\", action = \"Paste\" },\n"
          "  { key = \"C\", mods = \"Control|Shift\", action = \"Copy\" },\n]\n";
      // A multi-line basic string. The backslash at a line end drops the line feed and the leading
      // spaces that follow, so the second line reads "line two joined".
      out += "text = \"\"\"\nline one\nline two \\\n  joined\"\"\"\n\n";
    }
    return out;
  }();
  return document;
}

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) {
    vozizu::Result<Document> document = Document::parse(text());
    benchmark::DoNotOptimize(document.ok());
  }
  // Throughput is counted in input bytes: iterations times the document's size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Print(benchmark::State& state) {
  // Parsed once, outside the loop, so only printing is timed.
  const Document document = Document::parse(text()).value();
  for (auto _ : state) {
    std::string printed = document.print();
    benchmark::DoNotOptimize(printed.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_Print)->Unit(benchmark::kMillisecond);

void BM_ParseMovePrint(benchmark::State& state) {
  for (auto _ : state) {
    // Parsed afresh on each iteration, so both moves start from the unmodified document. The
    // results of relocate are dropped.
    Document document = Document::parse(text()).value();
    (void)document.relocate("import", "general", "import");
    (void)document.relocate("shell", "terminal", "shell");
    std::string printed = document.print();
    benchmark::DoNotOptimize(printed.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ParseMovePrint)->Unit(benchmark::kMillisecond);

}  // namespace
