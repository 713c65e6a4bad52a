// Loading files with their imports (merge order, depth, cycles, what each failure logs and which paths
// are recorded), the start-up fallbacks, the reload, the built-in configuration text and the installed
// file's place.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vozizu/base/log_capture.h"
#include "vozizu/base/quoted.h"
#include "vozizu/base/temp_folder.h"
#include "vozizu/config/core/errors.h"
#include "vozizu/config/core/toml.h"
#include "vozizu/config/files/builtin_config.h"
#include "vozizu/config/files/load.h"
#include "vozizu/config/files/read_config.h"
#include "vozizu/platform/environment.h"
#include "vozizu/platform/file_system.h"
#include "vozizu/platform/known_folders.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vozizu::config {
namespace {

using vozizu::TempFolder;
using Paths = std::vector<std::filesystem::path>;

// The quoted path text in the form the load's log messages use for file names.
std::string q(const std::filesystem::path& path) { return vozizu::quoted(platform::path_text(path)); }

// A TOML literal string of the text (which holds no single quote).
std::string toml_string(const std::string& text) { return "'" + text + "'"; }

// An expected log record under the target the load logs its errors and notices to.
log::CapturedRecord derive(log::Level level, std::string text) {
  return {level, "vozizu_config_derive", std::move(text)};
}

// The records of the load itself: errors and notices (warnings come from reading the sections, such
// as the deprecated top-level `import`).
std::vector<log::CapturedRecord> load_records(const log::ScopedCapture& capture) {
  // Keeps Error and Info records in the order they were logged; every other level is dropped.
  std::vector<log::CapturedRecord> kept;
  for (const auto& record : capture.records()) {
    if (record.level == log::Level::Error || record.level == log::Level::Info) kept.push_back(record);
  }
  return kept;
}

TEST(Load, ImportsAreMergedUnderTheirImporterInOrder) {
  struct Case {
    const char* name;
    std::string main;  // imports first.toml and second.toml
    std::string first;
    std::string second;
    std::function<void(UiConfig&)> change;
  };
  // Every main file lists first.toml before second.toml, so each case can tell an import's rank
  // from the main file's.
  const std::string imports = "import = [\"first.toml\", \"second.toml\"]\n";
  const Case cases[] = {
      {"later import wins", imports, "font.size = 12", "font.size = 14",
       [](UiConfig& c) { c.font.size.millionths = 14'000'000; }},
      {"main file wins", imports + "font.size = 10", "font.size = 12", "font.size = 14",
       [](UiConfig& c) { c.font.size.millionths = 10'000'000; }},
      {"keys of different files add up", imports + "scrolling.multiplier = 7", "scrolling.history = 10", "",
       [](UiConfig& c) {
         c.scrolling.history = 10;
         c.scrolling.multiplier = 7;
       }},
      {"arrays concatenated, imports first", imports + "general.import = [\"m\"]", "general.import = [\"f\"]",
       "general.import = [\"s\"]",
       [](UiConfig& c) {
         // Arrays join in load order, imports in list order and the importer last: f, s, then m.
         c.general.import = {"f", "s", "m"};
       }},
      {"general import used without a top-level one", "general.import = [\"first.toml\"]", "font.size = 12", "",
       [](UiConfig& c) {
         c.font.size.millionths = 12'000'000;
         c.general.import = {"first.toml"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto main = folder.write("main.toml", c.main);
    folder.write("first.toml", c.first);
    folder.write("second.toml", c.second);
    log::ScopedCapture capture;
    // load reads main.toml, its imports and the merged tree into a UiConfig.
    ConfigResult<UiConfig> loaded = load(main);
    ASSERT_TRUE(loaded.ok()) << loaded.error().display();
    UiConfig expected;
    c.change(expected);
    // Only the four fields any case changes are compared.
    EXPECT_EQ(loaded.value().font.size, expected.font.size);
    EXPECT_EQ(loaded.value().scrolling.history, expected.scrolling.history);
    EXPECT_EQ(loaded.value().scrolling.multiplier, expected.scrolling.multiplier);
    EXPECT_EQ(loaded.value().general.import, expected.general.import);
  }
}

TEST(Load, VisitedPathsAndImportFailures) {
  TempFolder folder;
  // One list holding an importable file, a missing one, a broken one, a non-string, a repeat, a
  // nested import and YAML text in a .toml file.
  const auto main = folder.write(
      "main.toml",
      "import = [\"a.toml\", \"missing.toml\", \"bad.toml\", 1, \"a.toml\", \"sub/b.toml\", \"wrong.toml\"]\n");
  // Its import is a string, not a list: that is an error for this file alone, and its history of 5
  // still reaches the result.
  const auto a = folder.write("a.toml", "import = \"not a list\"\nscrolling.history = 5\n");
  const auto missing = folder.path() / "missing.toml";
  const auto bad = folder.write("bad.toml", "x = \n");
  const auto b = folder.write("sub/b.toml", "import = [\"c.toml\"]\n");
  const auto c = folder.path() / "sub" / "c.toml";
  const auto wrong = folder.write("wrong.toml", "x: 1\n");
  log::ScopedCapture capture;
  ConfigResult<UiConfig> loaded = load(main);
  ASSERT_TRUE(loaded.ok());
  // Every path the load tries is recorded in order, missing and failing files included, a.toml
  // twice and c.toml under b.toml; the integer element has no path.
  EXPECT_EQ(loaded.value().config_paths, (Paths{main, a, missing, bad, a, b, c, wrong}));
  EXPECT_EQ(loaded.value().scrolling.history, 5u);

  const auto records = load_records(capture);
  // One record per failing element in list order, then one from reading the merged tree.
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[0], derive(log::Level::Error, "Invalid import type: expected a sequence"));
  // A missing import is a notice, not an error.
  EXPECT_EQ(records[1], derive(log::Level::Info, "Config import not found:\n  " + q(missing)));
  EXPECT_EQ(records[2].level, log::Level::Error);
  EXPECT_TRUE(records[2].text.starts_with("Unable to import config " + q(bad) + ": Config error: ")) << records[2].text;
  EXPECT_EQ(records[3], derive(log::Level::Error, "Invalid import element type: expected path string"));
  // The second a.toml is read again and repeats its own list error.
  EXPECT_EQ(records[4], derive(log::Level::Error, "Invalid import type: expected a sequence"));
  // c.toml resolves against sub, the folder of b.toml that names it.
  EXPECT_EQ(records[5], derive(log::Level::Info, "Config import not found:\n  " + q(c)));
  // A TOML file that holds YAML is a TOML error.
  EXPECT_TRUE(records[6].text.starts_with("Unable to import config " + q(wrong) + ": Config error: "));
  // The merged tree is read afterwards: the integer element is a bad value there too.
  EXPECT_EQ(records[7].text, "Config error: import: invalid type: integer `1`, expected a string");
}

TEST(Load, DepthLimitAndCycles) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the first is the main file
    std::vector<std::string> visited;
    std::vector<log::CapturedRecord> errors;  // with "{file}" standing for the cycling file's path
    std::string cycling_file;
  };
  // l5.toml is the sixth file read and its import of l6.toml is refused for depth, so l6 is never
  // recorded and history stays 5 from l5.
  const Case cases[] = {
      {"six levels: the sixth is not read",
       {{"l0.toml", "import = [\"l1.toml\"]"},
        {"l1.toml", "import = [\"l2.toml\"]"},
        {"l2.toml", "import = [\"l3.toml\"]"},
        {"l3.toml", "import = [\"l4.toml\"]"},
        {"l4.toml", "import = [\"l5.toml\"]"},
        {"l5.toml", "import = [\"l6.toml\"]\nscrolling.history = 5"},
        {"l6.toml", "scrolling.history = 6"}},
       {"l0.toml", "l1.toml", "l2.toml", "l3.toml", "l4.toml", "l5.toml"},
       {derive(log::Level::Error, "Exceeded maximum configuration import depth")},
       ""},
      {"self import",
       {{"self.toml", "import = [\"self.toml\", \"./self.toml\"]"}},
       {"self.toml"},
       {derive(log::Level::Error, "cycle"), derive(log::Level::Error, "cycle")},
       "self.toml"},
      {"two files importing each other",
       {{"a.toml", "import = [\"b.toml\"]"}, {"b.toml", "import = [\"a.toml\"]\nscrolling.history = 5"}},
       {"a.toml", "b.toml"},
       {derive(log::Level::Error, "cycle")},
       "a.toml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (const auto& [name, text] : c.files) folder.write(name, text);
    log::ScopedCapture capture;
    ConfigResult<UiConfig> loaded = load(folder.path() / c.files.front().first);
    ASSERT_TRUE(loaded.ok());
    Paths visited;
    // Expected paths are the folder joined to each name, as load records them.
    for (const std::string& name : c.visited) visited.push_back(folder.path() / name);
    EXPECT_EQ(loaded.value().config_paths, visited);
    const auto records = load_records(capture);
    // Each case lists exactly the errors and notices it logs; their levels and target are checked
    // in full.
    ASSERT_EQ(records.size(), c.errors.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].level, c.errors[i].level);
      EXPECT_EQ(records[i].target, c.errors[i].target);
      // Cycle messages hold the temporary folder's path, so they are matched by the word and the
      // file name rather than in full.
      if (c.cycling_file.empty()) {
        EXPECT_EQ(records[i].text, c.errors[i].text);
      } else {
        EXPECT_NE(records[i].text.find("cycle"), std::string::npos) << records[i].text;
        EXPECT_NE(records[i].text.find(c.cycling_file), std::string::npos) << records[i].text;
      }
    }
    // With several files, the one setting history 5 is merged despite the errors around it.
    if (c.files.size() > 1) {
      EXPECT_EQ(loaded.value().scrolling.history, 5u);
    }
  }
}

TEST(Load, ACycleIsFoundHoweverTheFileIsNamed) {
  struct Case {
    const char* name;
    std::string import;                           // how main.toml names itself, relative to its folder
    std::function<bool(const TempFolder&)> make;  // false: this system cannot make it
  };
  // Makes a factory for a case: a symbolic link of the given name pointing at main.toml, false
  // when the system will not create it.
  const auto link = [](const char* name) {
    return [name](const TempFolder& folder) {
      std::error_code error;
      std::filesystem::create_symlink(folder.path() / "main.toml", folder.path() / name, error);
      return !error;
    };
  };
  const Case cases[] = {
      {"dot segments", "sub/../main.toml",
       [](const TempFolder& f) { return std::filesystem::create_directory(f.path() / "sub"); }},
      {"symbolic link", "link.toml", link("link.toml")},
      {"link to a link", "link2.toml",
       [](const TempFolder& folder) {
         std::error_code error;
         std::filesystem::create_symlink(folder.path() / "main.toml", folder.path() / "link1.toml", error);
         std::filesystem::create_symlink(folder.path() / "link1.toml", folder.path() / "link2.toml", error);
         return !error;
       }},
      {"hard link", "hard.toml",
       [](const TempFolder& folder) {
         std::error_code error;
         std::filesystem::create_hard_link(folder.path() / "main.toml", folder.path() / "hard.toml", error);
         return !error;
       }},
#ifdef _WIN32
      {"letter case", "MAIN.TOML", [](const TempFolder&) { return true; }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // main.toml imports itself through the case's name and sets history 5, which must survive the
    // skipped import.
    const auto main = folder.write("main.toml", "import = [\"" + c.import + "\"]\nscrolling.history = 5\n");
    // A case this system cannot set up is noted on standard output and skipped rather than failed.
    if (!c.make(folder)) {
      std::cout << "skipped, cannot be made here: " << c.name << '\n';
      continue;
    }
    log::ScopedCapture capture;
    ConfigResult<UiConfig> loaded = load(main);
    ASSERT_TRUE(loaded.ok());
    // A skipped cycle is not recorded, unlike a missing or failing import, so only main.toml is
    // listed.
    EXPECT_EQ(loaded.value().config_paths, Paths{main});
    EXPECT_EQ(loaded.value().scrolling.history, 5u);
    // The message names the path as written in the import, joined to the folder, not the file it
    // leads to.
    EXPECT_EQ(load_records(capture),
              (std::vector{derive(log::Level::Error, "Config import cycle: " + q(folder.path() / c.import) +
                                                         " is already being loaded; import skipped")}));
  }
}

TEST(Load, OneLoadReadsAtMost1024Files) {
  // Four levels, each file importing the next level 11 times: 1 + 11 + 121 + 1331 reads without a limit.
  TempFolder folder;
  const auto importing = [](const std::string& name) {
    std::string list;
    // Each name is followed by a comma, the last one too, which TOML arrays allow.
    for (int i = 0; i < 11; ++i) list += "\"" + name + "\", ";
    return "import = [" + list + "]\n";
  };
  const auto main = folder.write("main.toml", importing("l1.toml"));
  folder.write("l1.toml", importing("l2.toml"));
  folder.write("l2.toml", importing("l3.toml"));
  folder.write("l3.toml", "scrolling.history = 7\n");
  log::ScopedCapture capture;
  ConfigResult<UiConfig> loaded = load(main);
  ASSERT_TRUE(loaded.ok());
  // The count of recorded paths equals the limit exactly: no file beyond the 1024th is recorded,
  // and some l3.toml files are read before it, so history is 7.
  EXPECT_EQ(loaded.value().config_paths.size(), kMaxLoadedFiles);
  EXPECT_EQ(loaded.value().scrolling.history, 7u);
  const auto records = load_records(capture);
  // The limit yields one error for the whole load, not one per skipped import.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Error);
  EXPECT_TRUE(records[0].text.starts_with("Config import limit reached: one load reads at most 1024 files; "))
      << records[0].text;
}

TEST(Load, OneLoadReadsAtMost16MiBAndNamesTheFileThatPassesIt) {
  // Each file adds its name to the array `x`, which imports concatenate: `x` shows which files were
  // merged, and how often. The limit counts the bytes of the files as read, whatever their format:
  // the large files are YAML, whose reader passes over their padding comments much faster than the
  // TOML reader does in a sanitizer build.
  struct File {
    std::string name;
    std::vector<std::string> imports;
    std::size_t size;  // padded with a comment to this many bytes (0: not padded)
  };
  struct Case {
    const char* name;
    std::vector<File> files;  // the first is the main file
    std::vector<std::string> visited;
    std::vector<std::string> x;
    std::string passing;  // the file the error names
  };
  // times and join build expected name lists: join({"main"}, times(2, "x")) gives main, x, x.
  const auto times = [](std::size_t count, const std::string& name) { return std::vector<std::string>(count, name); };
  const auto join = [](std::vector<std::string> names, const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
  };
  // Each file is 1024 bytes under the per-file cap of 4194304, so it reads alone: four make
  // 16773120 bytes, under 16777216, and a fifth makes 20966400, past it.
  const std::size_t almost_largest = kMaxFileSize - 1024;
  // In the first case main and 255 copies make 256 × 65536 = 16777216 bytes, which still fits; the
  // next copy passes the limit, so big.yml is recorded 256 times but only 255 reach x. In the
  // second, x lists c, a, d, b, then main: each import's tree goes under its importer, and e.yml
  // is recorded but merged nowhere.
  const Case cases[] = {
      // Every import is read and counted: a file that holds an array adds it to the merged tree each
      // time. 255 files of 64 KiB fit after the main file of 64 KiB; the 256th passes.
      {"one file imported 1023 times",
       {{"main.toml", times(1023, "big.yml"), 64 * 1024}, {"big.yml", {}, 64 * 1024}},
       join({"main.toml"}, times(256, "big.yml")),
       join(times(255, "big"), {"main"}),
       "big.yml"},
      // Four almost largest files fit: the fifth passes, deep in the tree, and every import after it
      // is skipped (f.yml after it in its own list, g.toml back in the main file's).
      {"the fifth of five large files",
       {{"main.toml", {"a.yml", "b.yml", "g.toml"}, 0},
        {"a.yml", {"c.yml"}, almost_largest},
        {"c.yml", {}, almost_largest},
        {"b.yml", {"d.yml", "e.yml", "f.yml"}, almost_largest},
        {"d.yml", {}, almost_largest},
        {"e.yml", {}, almost_largest},
        {"f.yml", {}, 0},
        {"g.toml", {}, 0}},
       {"main.toml", "a.yml", "c.yml", "b.yml", "d.yml", "e.yml"},
       {"c", "a", "d", "b", "main"},
       "e.yml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (const File& file : c.files) {
      const bool yaml = file.name.ends_with(".yml");
      // The name before the first dot is what the file adds to x, so "big.yml" adds "big".
      const std::string name = file.name.substr(0, file.name.find('.'));
      // The syntax follows the extension: YAML for .yml, TOML otherwise.
      std::string text = yaml ? "x: [" + name + "]\nimport: [" : "x = [\"" + name + "\"]\nimport = [";
      for (const std::string& imported : file.imports) text += "\"" + imported + "\", ";
      text += "]\n";
      // Pads to exactly file.size bytes: "#", size - text - 2 dashes and a newline; a size of 0
      // never exceeds the text, so those files stay unpadded.
      if (file.size > text.size()) text += "#" + std::string(file.size - text.size() - 2, '-') + "\n";
      folder.write(file.name, text);
    }
    log::ScopedCapture capture;
    Paths visited;
    // load_from gives the merged tree rather than a UiConfig, filling visited with the paths read,
    // with the full depth budget.
    ConfigResult<Table> tree = load_from(folder.path() / "main.toml", visited, kImportDepth);
    ASSERT_TRUE(tree.ok());
    Paths expected_visited;
    for (const std::string& name : c.visited) expected_visited.push_back(folder.path() / name);
    EXPECT_EQ(visited, expected_visited);
    ASSERT_NE(tree->find("x"), nullptr);
    ASSERT_NE(tree->find("x")->as_array(), nullptr);
    std::vector<std::string> x;
    // Elements that are not strings show as "?" so a wrong kind fails the comparison.
    for (const Value& element : *tree->find("x")->as_array())
      x.push_back(element.as_string() ? *element.as_string() : "?");
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(load_records(capture),
              (std::vector{derive(log::Level::Error,
                                  "Config import limit reached: one load reads at most 16777216 "
                                  "bytes; " +
                                      q(folder.path() / c.passing) + " and the imports after it are skipped")}));
  }
}

// The entries of the table and of every table inside it.
std::uint64_t entry_count(const Table& table) {
  // Counts the entries of each nested table as well; array elements are not counted.
  std::uint64_t count = table.size();
  for (const TableEntry& entry : table) {
    if (const Table* inner = entry.value.as_table()) count += entry_count(*inner);
  }
  return count;
}

TEST(Load, ManyImportsGiveTheTreeOfOneFileInWorkLinearInTheirEntries) {
  // Each file adds keys of its own to one table, sets a key every file sets and adds to one array;
  // the main file sets that key and adds to the array too. The load is the tree of one file holding
  // all of it, and its merges gather no more entries than the files hold: twice the files, twice the
  // work. (Merging each import into the tree merged so far handled every earlier key again for each
  // import, imports times keys.)
  constexpr int kKeys = 40;
  std::uint64_t half_work = 0;
  // Run with 64 and then 128 files; the larger run must do at most twice the smaller's work.
  for (const int files : {64, 128}) {
    SCOPED_TRACE(files);
    TempFolder folder;
    std::string import_list = "general.import = [";
    std::string list = "list = [";
    std::string keys;
    std::uint64_t entries_read = 0;
    for (int f = 0; f < files; ++f) {
      const std::string name = "f" + std::to_string(f) + ".toml";
      import_list += "\"" + name + "\", ";
      list += std::to_string(f) + ", ";
      std::string own_keys;
      for (int k = 0; k < kKeys; ++k) own_keys += "k" + std::to_string(f) + "_" + std::to_string(k) + " = 1\n";
      keys += own_keys;
      // Each file adds its number to list and sets t.shared to it, then its own keys follow inside
      // [t].
      const std::string text =
          "list = [" + std::to_string(f) + "]\n[t]\nshared = " + std::to_string(f) + "\n" + own_keys;
      folder.write(name, text);
      // Sums the entries of every file as parsed: the bound the merge work may not pass.
      entries_read += entry_count(parse_toml(text).value());
    }
    import_list += "]\n";
    // The main file sets shared to -1 and adds -1 to list, so it wins shared and its element comes
    // last.
    const std::string main_text = import_list + "list = [-1]\n[t]\nshared = -1\n";
    entries_read += entry_count(parse_toml(main_text).value());
    const auto main = folder.write("main.toml", main_text);

    log::ScopedCapture capture;
    Paths visited;
    MergeWork work;
    // The MergeWork pointer makes load_from count the table entries its merges gather.
    ConfigResult<Table> tree = load_from(main, visited, kImportDepth, &work);
    ASSERT_TRUE(tree.ok());
    // Every import is read once, plus the main file, and nothing is logged.
    EXPECT_EQ(visited.size(), static_cast<std::size_t>(files) + 1);
    EXPECT_TRUE(load_records(capture).empty());
    // The expected tree: list 0 to files - 1 then -1, shared from the main file, and every file's
    // own keys in t.
    EXPECT_EQ(tree.value(), parse_toml(import_list + list + "-1]\n[t]\nshared = -1\n" + keys).value());
    EXPECT_LE(work.entries, entries_read);
    if (half_work != 0) {
      EXPECT_LE(work.entries, 2 * half_work);
    }
    half_work = work.entries;
  }
}

TEST(Load, WhatIsNotASmallRegularFileIsRefusedUnread) {
  TempFolder folder;
  const auto large = folder.write("large.toml", "");
  // One byte over the cap: 4194305 bytes, refused by size before any read.
  std::filesystem::resize_file(large, kMaxFileSize + 1);
  std::vector<std::pair<std::filesystem::path, std::string>> refused = {{large, "larger than 4194304 bytes"}};
#ifdef _WIN32
  // Windows' NUL device, a path that exists but is no regular file.
  refused.emplace_back(platform::path_from_text("\\\\.\\NUL"), "not a regular file");
#else
  const auto fifo = folder.path() / "fifo.toml";
  // A FIFO with no writer: opening it for reading would block, so only refusing it unread lets the
  // test finish.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  refused.emplace_back(fifo, "not a regular file");
  // A device that never runs out of bytes.
  refused.emplace_back("/dev/zero", "not a regular file");
#endif
  for (const auto& [path, reason] : refused) {
    SCOPED_TRACE(platform::path_text(path));
    // The error's display text, which both the import and the main-file messages end with.
    const std::string display = "Error reading config file: " + reason;
    // An import: the load goes on without it.
    const auto main =
        folder.write("main.toml", "import = [" + toml_string(platform::path_text(path)) + "]\nscrolling.history = 5\n");
    log::ScopedCapture capture;
    ConfigResult<UiConfig> loaded = load(main);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().scrolling.history, 5u);
    // The refused import is still recorded among the paths.
    EXPECT_EQ(loaded.value().config_paths, (Paths{main, path}));
    EXPECT_EQ(load_records(capture),
              (std::vector{derive(log::Level::Error, "Unable to import config " + q(path) + ": " + display)}));

    // The main file: the load fails.
    log::ScopedCapture main_capture;
    EXPECT_FALSE(load(path).ok());
    EXPECT_EQ(load_records(main_capture),
              (std::vector{derive(log::Level::Error, "Unable to load config " + q(path) + ": " + display)}));
  }
}

TEST(Load, MainFileFailures) {
  TempFolder folder;
  const auto missing = folder.path() / "none.toml";
  const auto broken = folder.write("broken.toml", "[x\n");
  struct Case {
    std::filesystem::path path;
    std::string message_start;
  };
  const Case cases[] = {
      {missing, "Unable to load config " + q(missing) + ": File not found"},
      {broken, "Unable to load config " + q(broken) + ": Config error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message_start);
    log::ScopedCapture capture;
    EXPECT_FALSE(load(c.path).ok());
    const auto records = load_records(capture);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, log::Level::Error);
    EXPECT_EQ(records[0].target, "vozizu_config_derive");
    EXPECT_TRUE(records[0].text.starts_with(c.message_start)) << records[0].text;
    // Only the missing file's message is exact; the broken file's continues with parser text.
    if (c.path == missing) {
      EXPECT_EQ(records[0].text, c.message_start);
    }
  }
}

// Spot checks of values the built-in configuration sets, used wherever a load falls back to it.
void expect_builtin(const UiConfig& config) {
  EXPECT_EQ(config.window.dimensions.columns, 130u);
  EXPECT_EQ(config.window.dimensions.lines, 35u);
  EXPECT_FALSE(config.window.dynamic_title);
  EXPECT_EQ(config.font.size.millionths, 11'000'000u);
  EXPECT_EQ(config.font.normal.style, std::optional<std::string>("Regular"));
  EXPECT_EQ(config.scrolling.history, 50000u);
  EXPECT_EQ(config.scrolling.multiplier, 4u);
  EXPECT_FALSE(config.selection.save_to_clipboard);
  EXPECT_EQ(config.cursor.style,
            ConfigCursorStyle(ConfigCursorStyle::WithBlinking{CursorShape::Beam, CursorBlinking::On}));
  EXPECT_TRUE(config.mouse.hide_when_typing);
  EXPECT_EQ(config.colors.primary.background, (Rgb{0x21, 0x21, 0x21}));
  EXPECT_EQ(config.colors.primary.foreground, (Rgb{0xF8, 0xF8, 0xF2}));
  EXPECT_EQ(config.colors.cursor.foreground, CellRgb::rgb(Rgb{0x0E, 0x14, 0x15}));
  EXPECT_EQ(config.colors.cursor.background, CellRgb::rgb(Rgb{0xEC, 0xEF, 0xF4}));
  EXPECT_EQ(config.colors.normal.black, (Rgb{0x21, 0x22, 0x2C}));
  EXPECT_EQ(config.colors.normal.white, (Rgb{0xF8, 0xF9, 0xF2}));
  EXPECT_EQ(config.colors.bright.blue, (Rgb{0xD6, 0xAC, 0xFF}));
  EXPECT_EQ(config.colors.bright.white, (Rgb{0xF8, 0xF8, 0xF2}));
}

TEST(BuiltinConfig, TextIsExactAndReadsWithoutComplaint) {
  const std::string_view text = builtin_config_text();
  // 784 bytes over 50 lines, each ending in a carriage return and line feed, and never three line
  // ends in a row, so at most one empty line comes in a row.
  EXPECT_EQ(text.size(), 784u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 50);
  EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string_view::npos);
  EXPECT_TRUE(text.starts_with("[window]\r\ndimensions = { columns = 130, lines = 35 }\r\n"));
  EXPECT_TRUE(text.ends_with("white = \"#F8F8F2\"\r\n"));

  log::ScopedCapture capture;
  Result<Table> parsed = parse_toml(text);
  ASSERT_TRUE(parsed.ok());
  Result<UiConfig> config = read_ui_config(Value(std::move(parsed).value()));
  ASSERT_TRUE(config.ok());
  expect_builtin(config.value());
  // Reading the built-in text logs nothing at all, not even a warning.
  EXPECT_TRUE(capture.records().empty());
}

TEST(LoadStartup, FallbacksAndTheirMessages) {
  TempFolder folder;
  // Files for the fallback cases; installed_yml holds history 9 in YAML, so its case shows which
  // file was read.
  const auto good = folder.write("good.toml", "scrolling.history = 7");
  const auto broken = folder.write("broken.toml", "[x\n");
  const auto installed_yml = folder.write("vozizu.yml", "scrolling:\n  history: 9\n");
  const auto missing = folder.path() / "missing.toml";
  const std::string no_file = "No config file found; using hardwired defaults";
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> config_file;
    std::optional<std::filesystem::path> installed_toml;
    std::optional<std::filesystem::path> installed_yml;
    bool builtin;
    Paths paths;
    std::vector<std::string> messages;  // errors and notices, by their beginning
    std::uint32_t history = 50000;
  };
  // A given path is the only choice: missing or broken, it falls back to the built-in
  // configuration, never to the installed file, and is still recorded. Without one, the installed
  // TOML file is tried before the YAML one, and with neither the notice is logged and no path
  // recorded.
  const Case cases[] = {
      {"given file loads", good, std::nullopt, std::nullopt, false, {good}, {}, 7},
      {"given file missing",
       missing,
       good,
       std::nullopt,
       true,
       {missing},
       {"Unable to load config " + q(missing) + ": File not found"}},
      {"given file broken",
       broken,
       std::nullopt,
       std::nullopt,
       true,
       {broken},
       {"Unable to load config " + q(broken) + ": Config error: "}},
      {"installed toml first", std::nullopt, good, installed_yml, false, {good}, {}, 7},
      {"installed yml", std::nullopt, std::nullopt, installed_yml, false, {installed_yml}, {}, 9},
      {"no file anywhere", std::nullopt, std::nullopt, std::nullopt, true, {}, {no_file}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::ScopedCapture capture;
    // The second argument finds an installed file by extension; here it answers from the case.
    const UiConfig config = load_startup(c.config_file, [&](std::string_view extension) {
      return extension == "toml" ? c.installed_toml : extension == "yml" ? c.installed_yml : std::nullopt;
    });
    if (c.builtin) expect_builtin(config);
    // history defaults to 50000, the built-in value, in cases that do not set it.
    EXPECT_EQ(config.scrolling.history, c.history);
    EXPECT_EQ(config.config_paths, c.paths);
    const auto records = load_records(capture);
    ASSERT_EQ(records.size(), c.messages.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_TRUE(records[i].text.starts_with(c.messages[i])) << records[i].text;
    }
  }
}

TEST(Reload, AppliesOptionsAndHasNoFallback) {
  TempFolder folder;
  const auto path = folder.write("main.toml", "scrolling.history = 7");
  log::ScopedCapture capture;
  // The callback is applied to the loaded configuration, and the first record is the debug notice
  // of the reload.
  ConfigResult<UiConfig> reloaded = reload(path, [](UiConfig& c) { c.debug.ref_test = true; });
  ASSERT_TRUE(reloaded.ok());
  EXPECT_EQ(reloaded.value().scrolling.history, 7u);
  EXPECT_TRUE(reloaded.value().debug.ref_test);
  ASSERT_FALSE(capture.records().empty());
  EXPECT_EQ(capture.records()[0],
            (log::CapturedRecord{log::Level::Debug, "vozizu::config", "Reloading configuration file: " + q(path)}));

  folder.write("main.toml", "scrolling.history = \n");
  // Clears the captured records so only the failing reload's are checked.
  capture.sink().clear();
  bool applied = false;
  // A failed reload returns the error without calling the callback and without any fallback.
  ConfigResult<UiConfig> failed = reload(path, [&](UiConfig&) { applied = true; });
  ASSERT_FALSE(failed.ok());
  EXPECT_FALSE(applied);
  const auto records = load_records(capture);
  // Only the load's error is counted; the debug notice is filtered out by load_records.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].text.starts_with("Unable to load config " + q(path) + ": Config error: ")) << records[0].text;
}

// "vozizu/vozizu.<extension>" in the user's configuration folder, which the test gives a folder of its
// own: natively through XDG_CONFIG_HOME. Under Windows that folder is the roaming application-data
// folder, which no process can move for itself alone: there the lookup is given the test's folder, and
// the user's folder is only compared with %APPDATA%, never written to.
TEST(InstalledConfig, FoundInTheUserConfigFolder) {
  TempFolder config_home;
#ifndef _WIN32
  const std::optional<platform::EnvValue> saved = platform::get_env("XDG_CONFIG_HOME");
  ASSERT_TRUE(platform::set_env("XDG_CONFIG_HOME", platform::path_text(config_home.path())).ok());
  // XDG_CONFIG_HOME points at the test's folder, so installed_config looks there.
  const auto installed = [](std::string_view extension) { return installed_config(extension); };
#else
  const std::optional<platform::EnvValue> appdata = platform::get_env("APPDATA");
  ASSERT_TRUE(appdata.has_value());
  EXPECT_EQ(platform::user_config_folder(), std::optional(platform::path_from_text(appdata->value)));
  const auto installed = [&](std::string_view extension) { return installed_config_in(config_home.path(), extension); };
#endif
  const std::filesystem::path file = config_home.path() / "vozizu" / "vozizu.toml";

  // Neither a missing folder nor, next, a folder without the file counts; only the file itself is
  // found, and only for its own extension.
  EXPECT_EQ(installed("toml"), std::nullopt);
  std::filesystem::create_directories(file.parent_path());
  EXPECT_EQ(installed("toml"), std::nullopt);
  { std::ofstream(file) << "x = 1\n"; }
  EXPECT_EQ(installed("toml"), std::optional<std::filesystem::path>(file));
  EXPECT_EQ(installed("yml"), std::nullopt);

#ifndef _WIN32
  // Puts XDG_CONFIG_HOME back; a variable that was unset is left set to an empty string.
  if (saved) {
    (void)platform::set_env("XDG_CONFIG_HOME", saved->value);
  } else {
    (void)platform::set_env("XDG_CONFIG_HOME", "");
  }
#endif
}

}  // namespace
}  // namespace vozizu::config
