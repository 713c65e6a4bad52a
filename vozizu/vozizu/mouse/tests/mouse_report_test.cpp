// The bytes of mouse reports: SGR, X10 and its UTF-8 coordinates, at and past their limits.

#include "vozizu/mouse/mouse_report.h"

#include <gtest/gtest.h>

#include "vozizu/platform/key.h"

namespace vozizu::mouse {
namespace {

using terminal::TermMode;
namespace mods = platform::modifiers;

TEST(MouseReport, ModifierBits) {
  EXPECT_EQ(report_modifier_bits(0), 0);
  EXPECT_EQ(report_modifier_bits(mods::kShift), 4);
  EXPECT_EQ(report_modifier_bits(mods::kAlt), 8);
  EXPECT_EQ(report_modifier_bits(mods::kControl), 16);
  EXPECT_EQ(report_modifier_bits(mods::kShift | mods::kAlt | mods::kControl | mods::kSuper), 28);
}

TEST(MouseReport, SgrHasNoCoordinateLimit) {
  EXPECT_EQ(sgr_mouse_report(16, 0, 0, true), "\x1b[<16;1;1M");
  EXPECT_EQ(sgr_mouse_report(16, 0, 0, false), "\x1b[<16;1;1m");
  EXPECT_EQ(sgr_mouse_report(64, 299, 2015, true), "\x1b[<64;300;2016M");
}

TEST(MouseReport, NormalAndUtf8Forms) {
  const struct {
    TermMode mode;
    std::uint32_t column;
    std::uint32_t line;
    std::uint8_t code;
    std::optional<std::string> expected;
  } cases[] = {
      {TermMode::NONE, 0, 0, 3, std::string("\x1b[M\x23\x21\x21")},
      {TermMode::NONE, 94, 1, 0, std::string("\x1b[M\x20\x7f\x22")},
      // The last coordinate a byte can carry, and the first it cannot.
      {TermMode::NONE, 222, 222, 0, std::string("\x1b[M\x20\xff\xff")},
      {TermMode::NONE, 223, 0, 0, std::nullopt},
      {TermMode::NONE, 0, 223, 0, std::nullopt},
      // UTF-8: 95 and more become two bytes (95 + 33 = U+0080); column 300 is U+014D.
      {TermMode::UTF8_MOUSE, 94, 0, 0, std::string("\x1b[M\x20\x7f\x21")},
      {TermMode::UTF8_MOUSE, 95, 0, 0, std::string("\x1b[M\x20\xc2\x80\x21")},
      {TermMode::UTF8_MOUSE, 300, 0, 0, std::string("\x1b[M\x20\xc5\x8d\x21")},
      {TermMode::UTF8_MOUSE, 2014, 2014, 0, std::string("\x1b[M\x20\xdf\xbf\xdf\xbf")},
      {TermMode::UTF8_MOUSE, 0, 2015, 0, std::nullopt},
      {TermMode::UTF8_MOUSE, 2015, 0, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normal_mouse_report(c.mode, c.column, c.line, c.code), c.expected)
        << "column " << c.column << " line " << c.line;
  }
}

}  // namespace
}  // namespace vozizu::mouse
