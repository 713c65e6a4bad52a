// The value formats of escape sequences: strict Base64 (OSC 52), X11 colour specifications (OSC 4,
// 10-12), the version number of the secondary device attributes, and bounded titles.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "vozizu/terminal/escape/x11_color.h"
#include "vozizu/terminal/term/base64.h"
#include "vozizu/terminal/term/title.h"
#include "vozizu/terminal/term/version.h"

namespace vozizu::terminal {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Base64, DecodesOnlyTheCanonicalEncoding) {
  struct Case {
    std::string_view encoded;
    std::optional<std::string> decoded;
  };
  // Valid inputs must decode exactly and every other input must give nullopt. For "aGl=", the 'l'
  // (37, binary 100101) carries two bits past the 16 data bits, and they are 01, so it is
  // rejected; "aGk=" ends in 'k' (100100) and decodes. "+/+/" is 62,63,62,63, which gives the
  // bytes fb ff bf.
  const Case cases[] = {
      {"", std::string()},        {"aGk=", std::string("hi")},  {"aGVsbG8=", std::string("hello")},
      {"YQ==", std::string("a")}, {"YWJj", std::string("abc")}, {"+/+/", std::string("\xfb\xff\xbf")},
      {"aGk", std::nullopt},                               // unpadded
      {"aGl=", std::nullopt},                              // bits after the data are not zero
      {"YR==", std::nullopt},                              // the same with two '='
      {"aG=k", std::nullopt},                              // padding inside the group
      {"aGk=aGk=", std::nullopt},                          // padding before the end
      {"Y===", std::nullopt},                              // three '='
      {"====", std::nullopt},     {"aGk-", std::nullopt},  // URL-safe alphabet is not accepted
      {"aG k", std::nullopt},                              // white space
      {"aGk=\n", std::nullopt},
  };
  for (const Case& c : cases) {
    // Streaming the encoded text names the failing case.
    EXPECT_EQ(base64_decode(bytes_of(c.encoded)), c.decoded) << c.encoded;
  }
}

TEST(Base64, EncodesWithPaddingAndRoundTrips) {
  EXPECT_EQ(base64_encode(""), "");
  // One byte is 8 bits, so the output is two characters and two '=' of padding.
  EXPECT_EQ(base64_encode("h"), "aA==");
  EXPECT_EQ(base64_encode("hi"), "aGk=");
  // Three bytes fill one group of four characters exactly, so no padding is added.
  EXPECT_EQ(base64_encode("h\xc3\xa9"), "aMOp");
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The lengths run 0, 37, 74, ..., 222, and their remainders mod 3 cycle through 0, 1, 2, so each
  // padding case round-trips.
  for (std::size_t length = 0; length <= all.size(); length += 37) {
    const std::string text = all.substr(0, length);
    EXPECT_EQ(base64_decode(bytes_of(base64_encode(text))), text) << length;
  }
}

TEST(X11Color, Specifications) {
  struct Case {
    std::string_view spec;
    std::optional<Rgb> rgb;
  };
  // The hex digits of "rgb:" components are scaled from their own width to 8 bits and truncated: 8
  // of 15 gives 136, and 0x8000 of 0xffff gives 127.5, which becomes 127. The '#' forms split the
  // digits evenly into three and keep the top 8 bits unscaled. So "#fff" is 240, not 255, and
  // "#123456789" splits as 123/456/789, giving 0x12, 0x45, 0x78. Hex digits may be either case,
  // but the prefix must be lower case.
  const Case cases[] = {
      {"rgb:f/8/0", Rgb{255, 136, 0}},
      {"rgb:ffff/0/8000", Rgb{255, 0, 127}},
      {"rgb:12/ab/0f", Rgb{0x12, 0xab, 0x0f}},
      {"rgb:123/fff/000", Rgb{18, 255, 0}},  // 0x123 * 255 / 4095 = 18.2
      {"rgb:F/f/F", Rgb{255, 255, 255}},
      {"#abc", Rgb{0xa0, 0xb0, 0xc0}},
      {"#fff", Rgb{240, 240, 240}},
      {"#123456", Rgb{0x12, 0x34, 0x56}},
      {"#123456789", Rgb{0x12, 0x45, 0x78}},
      {"#123456789abc", Rgb{0x12, 0x56, 0x9a}},
      {"rgb:1/2", std::nullopt},
      {"rgb:12345/0/0", std::nullopt},
      {"rgb:1/2/3/4", std::nullopt},
      {"rgb:/1/2", std::nullopt},
      {"rgb:g/0/0", std::nullopt},
      {"RGB:f/f/f", std::nullopt},
      {"#", std::nullopt},
      {"#12", std::nullopt},
      {"#12345", std::nullopt},
      {"#1234567890abcdef", std::nullopt},
      {"#ggg", std::nullopt},
      {"red", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escape::parse_x11_color(bytes_of(c.spec)), c.rgb) << c.spec;
  }
}

TEST(Version, NumberFromVersionText) {
  // These are compile-time checks, so a wrong result fails the build. "1.2.3" gives 1*10000 +
  // 2*100 + 3 = 10203.
  static_assert(version_number("0.26.1-dev") == 2601);
  static_assert(version_number("1.2.3") == 10203);
  static_assert(version_number("0.13.x-rc-1") == 1300);  // cut at the last '-', "x" counts as 0
  static_assert(version_number("") == 0);
  static_assert(version_number("7") == 7);
}

TEST(SharedTitle, LongTitlesAreCutAtACharacterBoundary) {
  const std::string ascii(SharedTitle::kMaxBytes + 10, 'a');
  EXPECT_EQ(SharedTitle(ascii).text().size(), SharedTitle::kMaxBytes);

  // 'a' then two-byte characters: the character across the limit is dropped whole.
  std::string mixed = "a";
  while (mixed.size() <= SharedTitle::kMaxBytes) mixed += "\xc3\xa9";
  // After the single 'a', characters start at odd offsets 1, 3, 5, ..., so with the even limit the
  // test expects, the character crossing it is dropped whole and the text ends one byte short.
  const std::string cut = SharedTitle(mixed).text();
  EXPECT_EQ(cut.size(), SharedTitle::kMaxBytes - 1);
  EXPECT_EQ(cut, mixed.substr(0, SharedTitle::kMaxBytes - 1));

  // Text within the limit is kept unchanged.
  EXPECT_EQ(SharedTitle("short").text(), "short");
}

}  // namespace
}  // namespace vozizu::terminal
