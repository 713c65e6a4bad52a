/*
 * Tests char_width against sample code points whose expected widths are -1 for controls and values
 * beyond U+10FFFF, 0 for combining marks, format characters and Hangul jungseong/jongseong, 2 for
 * wide East Asian and emoji-presentation characters, and 1 otherwise. It also reads the two-level
 * width table directly for printable ASCII. Finally it sweeps every code point, requiring widths
 * within -1..2 and -1 for exactly C0, DEL and C1.
 */
#include "vozizu/unicode/width.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vozizu::unicode {
namespace {

struct WidthCase {
  char32_t code_point;
  int width;
  const char* what;
};

// The "what" label is printed with the hex code point when a case fails. Ambiguous-width
// characters such as U+00B1 and U+2500 are expected to be narrow (1).
const WidthCase kWidthCases[] = {
    // ASCII and controls
    {U'\0', -1, "NUL"},
    {0x07, -1, "BEL"},
    {0x1B, -1, "ESC"},
    {0x1F, -1, "last C0"},
    {U' ', 1, "space"},
    {U'A', 1, "letter"},
    {U'~', 1, "tilde"},
    {0x7F, -1, "DEL"},
    {0x80, -1, "first C1"},
    {0x9B, -1, "CSI (C1)"},
    {0x9F, -1, "last C1"},
    {0xA0, 1, "no-break space"},
    {0xE9, 1, "e acute"},
    {0xB1, 1, "plus-minus (ambiguous)"},
    {0x2500, 1, "box drawing (ambiguous)"},
    {0x03C0, 1, "greek pi"},
    // zero width
    {0x0300, 0, "combining grave accent"},
    {0x0301, 0, "combining acute accent"},
    {0x20DD, 0, "combining enclosing circle (Me)"},
    {0x200B, 0, "zero width space"},
    {0x200D, 0, "zero width joiner"},
    {0xFE0F, 0, "variation selector 16"},
    {0x00AD, 0, "soft hyphen (Cf)"},
    {0x1160, 0, "hangul jungseong filler"},
    {0x11A8, 0, "hangul jongseong kiyeok"},
    {0xD7B0, 0, "hangul jungseong o-yeo"},
    {0xE0001, 0, "language tag"},
    {0xE0100, 0, "variation selector 17"},
    {0x3099, 0, "combining kana voiced mark (Mn, EA wide)"},
    // wide
    {0x1100, 2, "hangul choseong kiyeok"},
    {0x4E00, 2, "CJK ideograph"},
    {0x9FFF, 2, "last CJK unified ideograph"},
    {0x3042, 2, "hiragana a"},
    {0xAC00, 2, "hangul syllable"},
    {0xFF21, 2, "fullwidth A"},
    {0x3000, 2, "ideographic space"},
    {0x1F600, 2, "grinning face (emoji presentation)"},
    {0x1F44D, 2, "thumbs up"},
    {0x231A, 2, "watch (emoji presentation)"},
    {0x20000, 2, "CJK extension B"},
    {0x2FFFD, 2, "unassigned plane 2 (wide by default)"},
    {0x3FFFD, 2, "unassigned plane 3 (wide by default)"},
    // narrow despite looking wide
    {0xFF61, 1, "halfwidth ideographic full stop"},
    {0x263A, 1, "white smiling face (text presentation)"},
    {0x2764, 1, "heavy black heart (text presentation)"},
    // unassigned, private use, limits
    {0x0378, 1, "unassigned in Greek"},
    {0x50000, 1, "unassigned plane 5"},
    {0xE000, 1, "private use"},
    {0x10FFFF, 1, "last code point"},
    {0x110000, -1, "beyond Unicode"},
    {0xFFFFFFFF, -1, "far beyond Unicode"},
};

TEST(CharWidth, FollowsThePrintingRules) {
  for (const WidthCase& c : kWidthCases) {
    EXPECT_EQ(char_width(c.code_point), c.width)
        << "U+" << std::hex << static_cast<unsigned>(c.code_point) << " " << c.what;
  }
}

TEST(CharWidth, PrintableAsciiShortCutAgreesWithTheTable) {
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    // Reads the table directly, bypassing char_width. width_index maps c >> 8 to a block number,
    // and width_blocks holds 256 entries per block, indexed by the low byte. For 'A' (0x41) that
    // is block width_index[0], entry 0x41.
    EXPECT_EQ(detail::width_blocks[detail::width_index[c >> 8] * 256u + (c & 0xFFu)], 1) << static_cast<int>(c);
  }
}

TEST(CharWidth, EveryCodePointHasAKnownWidth) {
  // Covers all 0x110000 code points. ASSERT stops at the first failure rather than reporting up to
  // a million of them.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const int width = char_width(c);
    ASSERT_TRUE(width >= -1 && width <= 2) << "U+" << std::hex << static_cast<unsigned>(c);
    // A width of -1 must occur for exactly the C0 controls, DEL and C1 controls. Any other code
    // point reported as -1, or any of those reported otherwise, fails the test.
    ASSERT_EQ(width == -1, c < 0x20 || (c >= 0x7F && c <= 0x9F)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace vozizu::unicode
