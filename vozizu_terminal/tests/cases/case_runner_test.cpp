// Runs every case of every case file (README.md in this folder), as written and byte by byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cases/case_file.h"
#include "cases/embedded_cases.h"
#include "escape/escape_fixture.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/term/cell_flags.h"
#include "vozizu/terminal/term/escape_target.h"
#include "vozizu/terminal/term/event_answer.h"

namespace vozizu::terminal::testing {
namespace {

// AsWritten hands each quoted string to the parser in one call; ByteByByte hands it over one byte
// per call, so every sequence is also parsed split at every byte.
enum class Slicing { AsWritten, ByteByByte };

// Maps the osc52 option's words; an unknown word gives nullopt, which options() reports as a
// failure.
std::optional<Osc52> osc52_named(std::string_view name) {
  if (name == "disabled") return Osc52::Disabled;
  if (name == "onlycopy") return Osc52::OnlyCopy;
  if (name == "onlypaste") return Osc52::OnlyPaste;
  if (name == "copypaste") return Osc52::CopyPaste;
  return std::nullopt;
}

// Only the three shapes a configuration can choose are accepted here.
std::optional<CursorShape> shape_named(std::string_view name) {
  if (name == "Block") return CursorShape::Block;
  if (name == "Underline") return CursorShape::Underline;
  if (name == "Beam") return CursorShape::Beam;
  return std::nullopt;
}

// Accepts exactly "#rrggbb": "#ff8000" gives {255, 128, 0}; any other length or a failed scan
// gives nullopt.
std::optional<Rgb> rgb_of(std::string_view text) {
  unsigned r = 0;
  unsigned g = 0;
  unsigned b = 0;
  if (text.size() != 7 || std::sscanf(std::string(text).c_str(), "#%02x%02x%02x", &r, &g, &b) != 3) {
    return std::nullopt;
  }
  return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Writes an unset colour as "none", matching the expected words of `expect color`.
std::string rgb_text(const std::optional<Rgb>& rgb) {
  return rgb ? fmt::format("#{:02x}{:02x}{:02x}", rgb->r, rgb->g, rgb->b) : "none";
}

// The text `expect cell` compares for fg, bg and ul: the slot name, #rrggbb, or the palette index
// in decimal.
std::string color_text(const Color& color) {
  switch (color.kind()) {
    case Color::Kind::Named: return std::string(color_slot_name(color.slot()));
    case Color::Kind::Spec: {
      const Rgb rgb = color.rgb();
      return fmt::format("#{:02x}{:02x}{:02x}", rgb.r, rgb.g, rgb.b);
    }
    case Color::Kind::Indexed: return std::to_string(color.index());
  }
  return "";
}

std::string utf8_of(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

// Shows control bytes so that failures of escape-heavy strings stay readable.
std::string visible(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::vector<std::string> visible(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& text : texts) out.push_back(visible(text));
  return out;
}

// Runs one case under one slicing. The terminal fixture is built on the first step that needs it,
// so the setup steps before it decide its size and options; every reply, event and escape-layer
// record must be consumed by an expect step.
class CaseRun {
 public:
  CaseRun(const TermCase& term_case, Slicing slicing) : case_(term_case), slicing_(slicing) {}

  // Setup directives only change the stored state; each other step builds the fixture if needed,
  // runs, and has its events answered before the next step.
  void run() {
    for (const CaseStep& step : case_.steps) {
      SCOPED_TRACE(fmt::format("{}:{}: {}", case_.file, step.line_number, step.directive));
      if (step.directive == "size") {
        size(step);
      } else if (step.directive == "options") {
        options(step);
      } else if (step.directive == "cell-size") {
        // Two numbers stored in order, handed later as the last two values of the window size in
        // answer_events.
        cell_size_ = {static_cast<std::uint16_t>(number(step, 0)), static_cast<std::uint16_t>(number(step, 1))};
      } else if (step.directive == "clipboard") {
        // Sets the first of the two clipboards, the one `expect clipboard` reads.
        clipboard_[0] = string(step, 0);
      } else if (step.directive == "configured-color") {
        // A missing or malformed colour stores a default Rgb{} at that index.
        configured_colors_[number(step, 0)] = rgb_of(step.words.size() > 1 ? step.words[1] : "").value_or(Rgb{});
      } else {
        fixture();
        perform(step);
        answer_events();
      }
    }
    // A case made only of setup steps still gets a terminal here, and its start-up events are
    // answered before the final checks.
    fixture();
    answer_events();
    SCOPED_TRACE(fmt::format("{}:{}: end of the case", case_.file, case_.line_number));
    // Anything left after the last step that no expect step took fails the case; terminal log
    // records are not checked here.
    EXPECT_EQ(visible(take(replies(), replies_seen_)), std::vector<std::string>{}) << "replies not expected";
    EXPECT_EQ(take(events(), events_seen_), std::vector<std::string>{}) << "events not expected";
    EXPECT_EQ(take(log_texts(kEscapeLogTarget), escape_log_seen_), std::vector<std::string>{})
        << "escape-layer records not expected";
  }

 private:
  void size(const CaseStep& step) {
    if (fixture_) {
      ADD_FAILURE() << "size after the first feed";
      return;
    }
    unsigned columns = 0;
    unsigned lines = 0;
    // Expects one word COLSxLINES: "4x2" gives 4 columns and 2 lines; without this step the size
    // stays 80x24.
    if (step.words.size() != 1 || std::sscanf(step.words[0].c_str(), "%ux%u", &columns, &lines) != 2) {
      ADD_FAILURE() << "size COLSxLINES";
      return;
    }
    size_ = TermSize{columns, lines};
  }

  void options(const CaseStep& step) {
    if (fixture_) {
      ADD_FAILURE() << "options after the first feed";
      return;
    }
    // Each key=value is checked on its own; an unknown key or a value outside its words records a
    // failure and the other pairs still apply.
    for (const auto& [key, value] : step.pairs) {
      if (key == "osc52" && osc52_named(value)) {
        options_.osc52 = *osc52_named(value);
      } else if (key == "kitty" && (value == "on" || value == "off")) {
        options_.kitty_keyboard = value == "on";
      } else if (key == "cursor" && shape_named(value)) {
        options_.default_cursor_style.shape = *shape_named(value);
      } else if (key == "blinking" && (value == "yes" || value == "no")) {
        options_.default_cursor_style.blinking = value == "yes";
      } else {
        ADD_FAILURE() << "unknown option " << key << "=" << value;
      }
    }
  }

  // Handles the events posted since the last call as the application would (`answer_event`), with
  // the window's cell size, the configured colours and the clipboards of the case. Runs after every
  // step, so a whole feed counts as one parse pass.
  void answer_events() {
    // Before the fixture exists there is nothing to answer.
    if (!fixture_) return;
    const auto all = fixture_->listener->events();
    const WindowSize window{static_cast<std::uint16_t>(fixture_->term.screen_lines()),
                            static_cast<std::uint16_t>(fixture_->term.columns()), cell_size_.first, cell_size_.second};
    const EventAnswerSources sources{window, fixture_->term.colors(), configured_colors_, &clipboard_};
    // The listener keeps every event, so answered_ marks how far earlier calls got and each event
    // is answered once.
    for (; answered_ < all.size(); ++answered_) {
      // Events that need no answer return none and add no reply.
      if (auto reply = answer_event(all[answered_], sources)) replies_.push_back(std::move(*reply));
    }
  }

  EscapeFixture& fixture() {
    if (!fixture_) {
      fixture_.emplace(size_, options_);
      // `expect deadline` measures from this moment on the fixture's clock, which `tick` advances.
      start_ = fixture_->clock.now;
    }
    return *fixture_;
  }

  void perform(const CaseStep& step) {
    EscapeFixture& f = *fixture_;
    const std::string& d = step.directive;
    const auto feed = [&](const std::string& slice) {
      if (slicing_ == Slicing::ByteByByte) {
        // Each byte goes in as its own one-byte view.
        for (std::size_t i = 0; i < slice.size(); ++i) f.feed(std::string_view(slice).substr(i, 1));
      } else {
        f.feed(slice);
      }
    };
    if (d == "feed") {
      for (const std::string& slice : step.strings) feed(slice);
    } else if (d == "repeat") {
      // Feeds all strings of the step, in order, `count` times.
      const std::size_t count = number(step, 0);
      for (std::size_t i = 0; i < count; ++i) {
        for (const std::string& slice : step.strings) feed(slice);
      }
    } else if (d == "end-sync") {
      f.processor.end_sync_update(f.term);
    } else if (d == "tick") {
      f.clock.now += std::chrono::milliseconds(number(step, 0));
    } else if (d == "expect line") {
      EXPECT_EQ(visible(f.line(static_cast<std::int32_t>(number(step, 0)))), visible(string(step, 0)));
    } else if (d == "expect screen") {
      std::vector<std::string> expected = step.strings;
      // Missing expected lines become empty strings and extra ones are cut, so only the lines
      // written in the step need content.
      expected.resize(f.term.screen_lines());
      EXPECT_EQ(visible(screen_lines(f.term)), visible(expected));
    } else if (d == "expect cursor") {
      EXPECT_EQ(f.cursor(), at(static_cast<std::int32_t>(number(step, 0)), number(step, 1)));
    } else if (d == "expect history") {
      EXPECT_EQ(f.term.grid().history_size(), number(step, 0));
    } else if (d == "expect tab-stops") {
      std::vector<std::string> stops;
      // Lists the columns that have a tab stop in decimal, compared with the step's words as in
      // `expect tab-stops 8 16`.
      for (std::size_t column = 0; column < f.term.columns(); ++column) {
        if (f.term.tabs()[Column(column)]) stops.push_back(std::to_string(column));
      }
      EXPECT_EQ(stops, step.words);
    } else if (d == "expect wrap") {
      EXPECT_EQ(f.term.grid().cursor.input_needs_wrap, yes(step));
    } else if (d == "expect pending") {
      EXPECT_EQ(f.processor.sync_deadline().has_value(), yes(step));
    } else if (d == "expect buffered") {
      // The buffered length is compared only in the as-written run; the byte-by-byte run skips
      // this check.
      if (slicing_ == Slicing::AsWritten) {
        EXPECT_EQ(f.processor.sync_buffered_len(), number(step, 0));
      }
    } else if (d == "expect deadline") {
      // The deadline must equal the fixture's start time plus the given milliseconds, e.g. 200 for
      // start + 200 ms.
      EXPECT_EQ(f.processor.sync_deadline(), start_ + std::chrono::milliseconds(number(step, 0)));
    } else if (d == "expect mode") {
      expect_mode(step);
    } else if (d == "expect cell") {
      expect_cell(step);
    } else if (d == "expect replies") {
      EXPECT_EQ(visible(take(replies(), replies_seen_)), visible(step.strings));
    } else if (d == "expect events") {
      EXPECT_EQ(take(events(), events_seen_), step.strings);
    } else if (d == "expect event-count") {
      EXPECT_EQ(take(events(), events_seen_).size(), number(step, 0));
    } else if (d == "expect escape-log") {
      EXPECT_EQ(take(log_texts(kEscapeLogTarget), escape_log_seen_), step.strings);
    } else if (d == "expect title") {
      const auto& title = f.term.title();
      // The single word none expects no title; otherwise the first quoted string is compared.
      if (step.words == std::vector<std::string>{"none"}) {
        EXPECT_FALSE(title.has_value());
      } else {
        EXPECT_EQ(title ? title->text() : "<none>", string(step, 0));
      }
    } else if (d == "expect title-stack") {
      EXPECT_EQ(f.term.title_stack().size(), number(step, 0));
    } else if (d == "expect color") {
      // The first word indexes the colour table and the second is the expected text, "#rrggbb" or
      // none.
      EXPECT_EQ(rgb_text(f.term.colors()[number(step, 0)]), step.words.size() > 1 ? step.words[1] : "");
    } else if (d == "expect cursor-style") {
      const auto& style = f.term.cursor_style();
      // The words are joined with spaces, so `expect cursor-style Beam blinking` matches a
      // blinking beam and `none` matches no override.
      EXPECT_EQ(
          style ? fmt::format("{}{}", cursor_shape_name(style->shape), style->blinking ? " blinking" : "") : "none",
          fmt::format("{}", fmt::join(step.words, " ")));
    } else if (d == "expect clipboard") {
      EXPECT_EQ(visible(clipboard_[0]), visible(string(step, 0)));
    } else if (d == "expect selection-clipboard") {
      EXPECT_EQ(visible(clipboard_[1]), visible(string(step, 0)));
    } else if (d == "expect term-log") {
      auto texts = take(log_texts(kTermLogTarget), term_log_seen_);
      // Records are taken in both runs, so the counter moves on, but compared only in the
      // as-written run.
      if (slicing_ == Slicing::AsWritten) {
        EXPECT_EQ(texts, step.strings);
      }
    } else {
      ADD_FAILURE() << "unknown step";
    }
  }

  // Two forms: without `initial`, each +NAME or -NAME checks only that bit and a 0x word compares
  // all bits in hex; the exact form is handled below.
  void expect_mode(const CaseStep& step) {
    const TermMode mode = fixture_->term.mode();
    // "initial" makes the check exact: the initial bits changed by the words that follow.
    const bool exact = !step.words.empty() && step.words.front() == "initial";
    TermMode expected = kInitialTermMode;
    for (std::size_t i = exact ? 1 : 0; i < step.words.size(); ++i) {
      const std::string& word = step.words[i];
      if (!exact && word.rfind("0x", 0) == 0) {
        EXPECT_EQ(fmt::format("{:#x}", bits(mode)), word);
        continue;
      }
      // The first character is the sign; a one-character word or an unknown name is a bad mode.
      const auto named = word.size() > 1 ? mode_named(word.substr(1)) : std::nullopt;
      if (!named || (word[0] != '+' && word[0] != '-')) {
        ADD_FAILURE() << "bad mode " << word;
        continue;
      }
      if (exact) {
        // `initial +NAME` expects the initial mode with NAME added and every other bit as it
        // starts.
        expected = word[0] == '+' ? expected | *named : expected & ~*named;
      } else {
        EXPECT_EQ(contains(mode, *named), word[0] == '+') << word << " in " << to_string(mode);
      }
    }
    if (exact) {
      EXPECT_EQ(to_string(mode), to_string(expected));
    }
  }

  void expect_cell(const CaseStep& step) {
    const Point point = at(static_cast<std::int32_t>(number(step, 0)), number(step, 1));
    // Each key=value then checks one property of the cell at the given point, in the order
    // written.
    const Cell& cell = fixture_->term.grid()[point];
    for (const auto& [key, value] : step.pairs) {
      if (key == "c") {
        EXPECT_EQ(visible(utf8_of(cell.c)), visible(value));
      } else if (key == "flags") {
        EXPECT_EQ(flags_text(cell.flags), value);
      } else if (key == "fg") {
        EXPECT_EQ(color_text(cell.fg), value);
      } else if (key == "bg") {
        EXPECT_EQ(color_text(cell.bg), value);
      } else if (key == "ul") {
        // A cell without extra data has no underline colour and compares as none.
        const auto color = cell.extra ? cell.extra->underline_color : std::nullopt;
        EXPECT_EQ(color ? color_text(*color) : "none", value);
      } else if (key == "link") {
        const auto& link = cell.extra ? cell.extra->hyperlink : std::nullopt;
        const std::string text = link ? link->id() + " " + link->uri() : "";
        constexpr std::string_view kAnyNumber = "*_vozizu ";
        // A value starting with "*" accepts any id of digits before "_vozizu": with "*_vozizu u",
        // the text "17_vozizu u" passes, since the digits end at 2 and "vozizu u" follows in both.
        if (value.rfind(kAnyNumber, 0) == 0) {
          // An id from the process-wide counter: digits, then "_vozizu".
          const std::size_t end = text.find("_vozizu ");
          EXPECT_TRUE(end != std::string::npos && end > 0 && text.find_first_not_of("0123456789") == end &&
                      text.substr(end + 1) == value.substr(2))
              << text;
        } else {
          EXPECT_EQ(text, value);
        }
      } else {
        ADD_FAILURE() << "unknown cell key " << key;
      }
    }
  }

  std::vector<std::string> replies() const { return replies_; }
  std::vector<std::string> events() const {
    std::vector<std::string> texts;
    for (const TermEvent& event : fixture_->listener->events()) {
      // PtyWrite events are left out; only the other events count for `expect events`.
      if (!std::holds_alternative<events::PtyWrite>(event)) texts.push_back(to_string(event));
    }
    return texts;
  }
  std::vector<std::string> log_texts(std::string_view target) const {
    std::vector<std::string> texts;
    for (const auto& record : capture_.records()) {
      if (record.target == target) texts.push_back(record.text);
    }
    return texts;
  }

  // The entries after the first `seen`, which then count as seen.
  static std::vector<std::string> take(std::vector<std::string> all, std::size_t& seen) {
    // With 5 entries and seen 3 the last 2 are returned and seen becomes 5; min keeps a count
    // beyond the list from running past its end.
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
    seen = all.size();
    return fresh;
  }

  // A missing word records a failure and gives 0; a word that is not a number makes std::stoul
  // throw.
  static std::size_t number(const CaseStep& step, std::size_t index) {
    if (index >= step.words.size()) {
      ADD_FAILURE() << "missing number";
      return 0;
    }
    return std::stoul(step.words[index]);
  }
  static std::string string(const CaseStep& step, std::size_t index) {
    if (index >= step.strings.size()) {
      ADD_FAILURE() << "missing string";
      return "";
    }
    return step.strings[index];
  }
  // Any other word count or word records a failure; only yes gives true.
  static bool yes(const CaseStep& step) {
    if (step.words.size() != 1 || (step.words[0] != "yes" && step.words[0] != "no")) ADD_FAILURE() << "yes or no";
    return !step.words.empty() && step.words[0] == "yes";
  }

  const TermCase& case_;
  Slicing slicing_;
  // Captures from Trace level for the whole run, so records logged while the fixture is built
  // count too.
  log::ScopedCapture capture_{log::Level::Trace};
  TermSize size_{80, 24};
  TermOptions options_ = TermFixture::default_options();
  std::pair<std::uint16_t, std::uint16_t> cell_size_{10, 20};
  // The application's clipboards (Clipboard, Selection) and configured colours.
  ClipboardTexts clipboard_;
  // Value-initialised until configured-color steps set entries.
  std::array<Rgb, TermColors::kCount> configured_colors_{};
  std::vector<std::string> replies_;
  std::size_t answered_ = 0;
  std::optional<EscapeFixture> fixture_;
  escape::SyncUpdate::TimePoint start_{};
  // How many replies, events and records of each log target expect steps have already taken.
  std::size_t replies_seen_ = 0;
  std::size_t events_seen_ = 0;
  std::size_t escape_log_seen_ = 0;
  std::size_t term_log_seen_ = 0;
};

// Every case of every case file, read once.
const std::vector<TermCase>& all_cases() {
  // Built on the first call and shared by the instantiation and the tests; read errors are dropped
  // here and reported by EveryCaseFileReads.
  static const std::vector<TermCase> cases = [] {
    std::vector<TermCase> out;
    for (const EmbeddedCaseFile& file : embedded_case_files()) {
      for (TermCase& term_case : read_case_file(file.name, file.text).cases) out.push_back(std::move(term_case));
    }
    return out;
  }();
  return cases;
}

// A test name from the file and case names: "csi_dispatch_H_reads_two_parameters". Characters other
// than ASCII letters and digits become one '_'; a name met before gets "_2", "_3", ...
std::vector<std::string> case_test_names(const std::vector<TermCase>& cases) {
  std::vector<std::string> names;
  for (const TermCase& term_case : cases) {
    std::string stem = term_case.file;
    // Drops the directory and then everything from the last ".case", so "dir/csi_dispatch.case"
    // gives csi_dispatch.
    if (const std::size_t slash = stem.find_last_of("/\\"); slash != std::string::npos) stem.erase(0, slash + 1);
    if (const std::size_t dot = stem.rfind(".case"); dot != std::string::npos) stem.erase(dot);
    std::string name;
    for (const char c : stem + " " + term_case.name) {
      const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (word) {
        name += c;
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    std::string unique = name;
    // Tries _2, _3, ... until the name is not in the list yet.
    for (int n = 2; std::find(names.begin(), names.end(), unique) != names.end(); ++n) {
      unique = fmt::format("{}_{}", name, n);
    }
    names.push_back(unique);
  }
  return names;
}

// One test per case (filter with --gtest_filter=Cases/TerminalCase.<name>), run as written and fed
// one byte at a time.
class TerminalCase : public ::testing::TestWithParam<std::size_t> {};

// A fresh CaseRun per slicing, so the two runs share no terminal, log capture or counters.
TEST_P(TerminalCase, Runs) {
  const TermCase& term_case = all_cases()[GetParam()];
  for (const Slicing slicing : {Slicing::AsWritten, Slicing::ByteByByte}) {
    SCOPED_TRACE(fmt::format("{}:{}: case {} ({})", term_case.file, term_case.line_number, term_case.name,
                             slicing == Slicing::AsWritten ? "as written" : "byte by byte"));
    CaseRun(term_case, slicing).run();
  }
}

// One test per index into all_cases(); the names are computed once for all indices.
INSTANTIATE_TEST_SUITE_P(Cases, TerminalCase, ::testing::Range<std::size_t>(0, all_cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& case_info) {
                           static const std::vector<std::string> names = case_test_names(all_cases());
                           return names[case_info.param];
                         });

TEST(TerminalCases, EveryCaseFileReads) {
  const auto& files = embedded_case_files();
  // An empty file list would leave the parameterised suite with no tests, so it fails here.
  ASSERT_FALSE(files.empty());
  for (const EmbeddedCaseFile& file : files) {
    const CaseFileResult result = read_case_file(file.name, file.text);
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_FALSE(result.cases.empty()) << file.name;
  }
  // Records the number of cases as a property of this test in the test report.
  RecordProperty("cases", static_cast<int>(all_cases().size()));
}

TEST(TerminalCases, TestNamesComeFromFileAndCaseNames) {
  std::vector<TermCase> cases(3);
  cases[0].file = "dir/csi_dispatch.case";
  cases[0].name = "H reads two parameters";
  cases[1].file = "csi_dispatch.case";
  cases[1].name = "H reads two parameters!";
  cases[2].file = "osc_titles.case";
  cases[2].name = "OSC 0; 1 and 2 -- titles";
  // Checks the directory and extension stripping, the numbered duplicate and the collapse of
  // punctuation into one '_'.
  EXPECT_EQ(case_test_names(cases),
            (std::vector<std::string>{"csi_dispatch_H_reads_two_parameters", "csi_dispatch_H_reads_two_parameters_2",
                                      "osc_titles_OSC_0_1_and_2_titles"}));
}

TEST(TerminalCases, CaseFileReader) {
  const CaseFileResult result = read_case_file("x.case", R"(# comment
case first one
  size 4x2
  feed "a\e[1m\x41\u{2500}" "b"
  expect cell 0 1 c="A" flags="" fg=Foreground

case second
  expect lines "bad\q"
)");
  ASSERT_EQ(result.cases.size(), 2u);
  EXPECT_EQ(result.cases[0].name, "first one");
  ASSERT_EQ(result.cases[0].steps.size(), 3u);
  EXPECT_EQ(result.cases[0].steps[1].strings, (std::vector<std::string>{"a\x1b[1mA\xe2\x94\x80", "b"}));
  EXPECT_EQ(result.cases[0].steps[2].directive, "expect cell");
  EXPECT_EQ(result.cases[0].steps[2].words, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(result.cases[0].steps[2].pairs,
            (std::vector<std::pair<std::string, std::string>>{{"c", "A"}, {"flags", ""}, {"fg", "Foreground"}}));
  EXPECT_EQ(result.errors, (std::vector<std::string>{"x.case:8: unknown escape \\q"}));
}

}  // namespace
}  // namespace vozizu::terminal::testing
