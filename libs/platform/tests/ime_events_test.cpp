// Input-method strings (UTF-16) to window events: the cursor becomes a UTF-8 byte range.

#include "vozizu/platform/internal/ime_events.h"

#include <gtest/gtest.h>

#include "vozizu/unicode/utf16.h"

namespace vozizu::platform {
namespace {

using window_events::Ime;
using Range = std::pair<std::size_t, std::size_t>;

// Each case gives a UTF-16 composition and a cursor in UTF-16 units; the expected cursor is a
// collapsed range at the matching UTF-8 byte offset, e.g. kana cursor 1 lands after three bytes.
TEST(ImeEvents, PreeditCursorIsAUtf8ByteOffset) {
  const struct {
    const char* what;
    std::u16string composition;
    std::optional<std::size_t> cursor;
    Ime expected;
  } cases[] = {
      {"ASCII", u"ka", 2, Ime{Ime::Kind::Preedit, "ka", Range{2, 2}}},
      {"kana, cursor after the first", u"\u304b\u3093", 1,
       Ime{Ime::Kind::Preedit, "\xe3\x81\x8b\xe3\x82\x93", Range{3, 3}}},
      {"no cursor", u"\u304b", std::nullopt, Ime{Ime::Kind::Preedit, "\xe3\x81\x8b", std::nullopt}},
      {"cursor past the end is clamped", u"ab", 9, Ime{Ime::Kind::Preedit, "ab", Range{2, 2}}},
      {"cursor inside a surrogate pair takes the pair", u"\U0001F600x", 1,
       Ime{Ime::Kind::Preedit, "\xf0\x9f\x98\x80x", Range{4, 4}}},
      {"empty composition ends it", u"", 0, Ime{Ime::Kind::Preedit, "", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ime_preedit(c.composition, c.cursor), c.expected);
  }
}

// Commit text is converted to UTF-8; the second check shows utf16_to_utf8 turning a lone surrogate
// into the three bytes of U+FFFD.
TEST(ImeEvents, CommitTextWithUnpairedSurrogatesReplaced) {
  EXPECT_EQ(ime_commit(u"\u65e5\u672c"), (Ime{Ime::Kind::Commit, "\xe6\x97\xa5\xe6\x9c\xac", std::nullopt}));
  // 0xD800 is a high surrogate with no low surrogate after it.
  const std::u16string lone{u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_EQ(unicode::utf16_to_utf8(lone),
            "a\xef\xbf\xbd"
            "b");
}

}  // namespace
}  // namespace vozizu::platform
