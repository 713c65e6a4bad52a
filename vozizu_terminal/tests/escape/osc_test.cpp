// OSC handling beyond what the case files show: memory and sharing of the title stack, hyperlink ids
// from the process-wide counter, damage of colour changes, reply formatters that outlive the
// terminal, and clipboard payloads at the parser's size limit.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "escape/escape_fixture.h"
#include "vozizu/terminal/term/hyperlink_id.h"
#include "vozizu/terminal/term/hyperlink_store.h"
#include "vozizu/vtparse/parser.h"

namespace vozizu::terminal {
namespace {

using testing::EscapeFixture;

TEST(OscTitles, PushedTitlesShareTheirText) {
  EscapeFixture f;
  f.feed("\x1b]2;" + std::string(3000, 't') + "\x07");
  for (int i = 0; i < 100; ++i) f.feed("\x1b[22t");
  ASSERT_EQ(f.term.title_stack().size(), 100u);
  for (const auto& entry : f.term.title_stack()) {
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->shares_text_with(*f.term.title()));
  }
}

TEST(OscHyperlinks, IdsFromTheCounterAreDistinctAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::vector<std::string>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread is a terminal of its own, with its own store.
    threads.emplace_back([&ids, t] {
      HyperlinkStore store;
      for (int i = 0; i < kPerThread; ++i) ids[t].push_back(store.make({std::nullopt, "u"})->id());
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (const auto& list : ids) {
    for (const std::string& id : list) {
      EXPECT_TRUE(id.ends_with("_vozizu")) << id;
      distinct.insert(id);
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(OscHyperlinks, ConsecutiveLinksWithoutIdCountUp) {
  HyperlinkStore store;
  const std::string first = store.make({std::nullopt, "a"})->id();
  const std::string second = store.make({std::nullopt, "a"})->id();
  EXPECT_EQ(std::stoul(second), std::stoul(first) + 1);
  EXPECT_EQ(store.make({std::string("given"), "a"})->id(), "given");
}

// A peer that repeats one link for every piece of text: equal links (same id and URI) share one
// record however often they are started; links without an id stay distinct (each gets its own id).
TEST(OscHyperlinks, RepeatedEqualLinksShareOneRecord) {
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    bool shared;
  };
  const std::string uri = "https://example.org/" + std::string(2000, 'p');
  const Case cases[] = {
      {"same id and URI", "id=a", "id=a", true},
      {"other id", "id=a", "id=b", false},
      {"no id", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EscapeFixture f;
    f.feed("\x1b]8;" + c.first + ";" + uri + "\x1b\\A\x1b]8;;\x1b\\ \x1b]8;" + c.second + ";" + uri + "\x1b\\B");
    const Cell& a = f.term.grid()[Point(Line(0), Column(0))];
    const Cell& b = f.term.grid()[Point(Line(0), Column(2))];
    ASSERT_TRUE(a.extra && a.extra->hyperlink && b.extra && b.extra->hyperlink);
    EXPECT_EQ(a.extra->hyperlink->shares_data_with(*b.extra->hyperlink), c.shared);
  }
}

// A URI longer than the limit makes no link: the text is printed without one, and a link that was
// active before ends.
TEST(OscHyperlinks, AUriAboveTheLimitIsNotKeptAsALink) {
  struct Case {
    std::size_t uri_bytes;
    bool linked;
  };
  for (const Case c : {Case{kMaxHyperlinkUriBytes, true}, Case{kMaxHyperlinkUriBytes + 1, false}}) {
    SCOPED_TRACE(c.uri_bytes);
    EscapeFixture f;
    f.feed("\x1b]8;;https://before\x1b\\A\x1b]8;id=x;" + std::string(c.uri_bytes, 'u') + "\x1b\\B");
    EXPECT_EQ(f.line(0), "AB");
    const Cell& b = f.term.grid()[Point(Line(0), Column(1))];
    EXPECT_EQ(b.extra && b.extra->hyperlink, c.linked);
    if (c.linked) {
      EXPECT_EQ(b.extra->hyperlink->uri().size(), c.uri_bytes);
    }
  }
}

TEST(OscColors, DamageOnlyWhenAVisibleColourChanges) {
  struct Case {
    const char* setup;
    const char* bytes;
    bool full_damage;
  };
  const Case cases[] = {
      {"", "\x1b]4;5;#fff\x07", true},
      {"\x1b]4;5;#fff\x07", "\x1b]4;5;#fff\x07", false},  // the colour it already holds
      {"\x1b]4;5;#fff\x07", "\x1b]4;5;#eee\x07", true},
      {"", "\x1b]12;#fff\x07", false},  // the cursor colour
      {"\x1b]12;#fff\x07", "\x1b]112\x07", false},
      {"\x1b]10;#fff\x07", "\x1b]110\x07", true},
      {"", "\x1b]110\x07", false},  // nothing to reset
      {"", "\x1b]4;1;?\x07", false},
  };
  for (const Case& c : cases) {
    EscapeFixture f;
    f.feed(c.setup);
    f.term.damage();
    f.term.reset_damage();
    f.feed(c.bytes);
    EXPECT_EQ(f.term.damage().kind == TermDamage::Kind::Full, c.full_damage) << c.setup << " then " << c.bytes;
  }
}

TEST(OscFormatters, RunAfterTheTerminalIsGone) {
  ColorFormatter color;
  ClipboardFormatter clipboard;
  WindowSizeFormatter size;
  {
    TermOptions options = testing::TermFixture::default_options();
    options.osc52 = Osc52::CopyPaste;
    EscapeFixture f(TermSize{80, 24}, options);
    f.feed("\x1b]4;9;?\x1b\\\x1b]52;s;?\x07\x1b[14t");
    color = f.listener->of_kind<events::ColorRequest>().at(0).formatter;
    clipboard = f.listener->of_kind<events::ClipboardLoad>().at(0).formatter;
    size = f.listener->of_kind<events::TextAreaSizeRequest>().at(0).formatter;
  }
  EXPECT_EQ(color(Rgb{1, 2, 3}), "\x1b]4;9;rgb:0101/0202/0303\x1b\\");
  EXPECT_EQ(clipboard("x"), "\x1b]52;s;eA==\x07");
  EXPECT_EQ(size(WindowSize{2, 3, 4, 5}), "\x1b[4;10;12t");
}

// The parser keeps 4 MiB of an OSC string. A clipboard payload that reached that limit may have been
// cut, and a cut payload can still be valid Base64 (here the letter "cc" makes the kept part a
// multiple of 4), so it must not be stored shortened.
TEST(OscClipboard, PayloadCutByTheParserLimitIsNotStored) {
  EscapeFixture f;
  const std::string prefix = "\x1b]52;cc;";
  f.feed(prefix);
  const std::string chunk(64 * 1024, 'A');
  for (std::size_t fed = 0; fed < vtparse::max_osc_bytes; fed += chunk.size()) f.feed(chunk);
  f.feed("\x07");
  EXPECT_TRUE(f.listener->of_kind<events::ClipboardStore>().empty());

  // Just below the limit the payload is whole and stored.
  const std::size_t payload = (vtparse::max_osc_bytes - 4 - 4) / 4 * 4;
  f.feed(prefix + std::string(payload, 'A') + "\x07");
  const auto stores = f.listener->of_kind<events::ClipboardStore>();
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0].text.size(), payload / 4 * 3);
}

}  // namespace
}  // namespace vozizu::terminal
