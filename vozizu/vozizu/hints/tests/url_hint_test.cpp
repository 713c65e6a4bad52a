// The default URL hint over real URLs and near misses, with its post-processing, as the screen shows
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hints/tests/screen.h"
#include "vozizu/hints/hint_match.h"

namespace vozizu::hints {
namespace {

using testing::Screen;

// The texts `hint` offers on a screen showing `line`.
std::vector<std::string> urls_in(const config::Hint& hint, const std::string& line) {
  Screen screen(120, 2);
  screen.feed(line);
  std::vector<Match> matches;
  EXPECT_TRUE(visible_hint_matches(screen.term, hint, matches));
  std::vector<std::string> texts;
  for (const Match& match : matches) texts.push_back(screen.text(match));
  return texts;
}

TEST(DefaultUrlHint, RealUrlsAndNearMisses) {
  struct Case {
    std::string line;
    std::vector<std::string> urls;
  };
  const Case cases[] = {
      // Every scheme.
      {"https://example.com/path/to?q=1&r=a%20b#frag", {"https://example.com/path/to?q=1&r=a%20b#frag"}},
      {"http://localhost:8080/", {"http://localhost:8080/"}},
      {"ipfs:QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG", {"ipfs:QmYwAPJzv5CZsnA625s3Xf2nemtYgPpHdWEz79ojWnPbdG"}},
      {"ipns:docs.ipfs.tech", {"ipns:docs.ipfs.tech"}},
      {"magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a",
       {"magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a"}},
      {"write to mailto:someone@example.org today", {"mailto:someone@example.org"}},
      {"gemini://geminiprotocol.net/docs/", {"gemini://geminiprotocol.net/docs/"}},
      {"gopher://gopher.floodgap.com/1/world", {"gopher://gopher.floodgap.com/1/world"}},
      {"news:comp.lang.c++", {"news:comp.lang.c++"}},
      {"file:///C:/Users/me/notes.txt", {"file:///C:/Users/me/notes.txt"}},
      {"git://git.kernel.org/pub/scm/git/git.git", {"git://git.kernel.org/pub/scm/git/git.git"}},
      {"ssh:user@host:22", {"ssh:user@host:22"}},
      {"ftp://ftp.gnu.org/gnu/", {"ftp://ftp.gnu.org/gnu/"}},
      // The scheme matches without regard to case (the pattern has no upper-case letter).
      {"HTTPS://EXAMPLE.COM/A", {"HTTPS://EXAMPLE.COM/A"}},
      // Non-ASCII characters belong to the URL.
      {"https://de.wikipedia.org/wiki/Stra\xc3\x9f"
       "e",
       {"https://de.wikipedia.org/wiki/Stra\xc3\x9f"
        "e"}},
      // Several on one line.
      {"a http://a.b c https://c.d", {"http://a.b", "https://c.d"}},
      // Where the URL ends: characters that are not part of it.
      {"<https://example.com/>", {"https://example.com/"}},
      {"\"https://example.com/q\"", {"https://example.com/q"}},
      {"`https://example.com/`", {"https://example.com/"}},
      {"https://example.com/{id}", {"https://example.com/"}},
      {"https://example.com/a|b", {"https://example.com/a"}},
      {"https://example.com/a^b", {"https://example.com/a"}},
      {"https://example.com/a\\b", {"https://example.com/a"}},
      {"https://example.com/\xe2\x9f\xa8x\xe2\x9f\xa9", {"https://example.com/"}},
      // Post-processing: trailing punctuation and unbalanced closing brackets.
      {"see https://example.com/page.", {"https://example.com/page"}},
      {"(see https://example.com/wiki/A_(b))", {"https://example.com/wiki/A_(b)"}},
      {"[https://example.com/x]", {"https://example.com/x"}},
      {"https://example.com/a?b=c,", {"https://example.com/a?b=c"}},
      {"https://example.com/x'", {"https://example.com/x"}},
      // Near misses.
      {"www.example.com", {}},
      {"https//example.com", {}},
      {"htps://example.com", {}},
      {"https:/example.com", {}},
      {"https:// example.com", {}},
      {"mailto: someone@example.org", {}},
      {"telnet://example.com", {}},
      {"https://", {}},
  };
  // One hint for every line, as the program keeps it: its regex is compiled once, on first use.
  const config::HintPtr hint = config::default_url_hint();
  for (const Case& c : cases) {
    EXPECT_EQ(urls_in(*hint, c.line), c.urls) << c.line;
  }
}

}  // namespace
}  // namespace vozizu::hints
