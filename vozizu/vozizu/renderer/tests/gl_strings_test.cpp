// Driver strings and the extension set, against the fake driver.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_gl.h"
#include "vozizu/renderer/gl_strings.h"

namespace vozizu::renderer {
namespace {

using ::testing::ElementsAre;
using testing::FakeGl;

TEST(GlGetString, TextsAndErrorTexts) {
  struct Case {
    std::optional<std::string> text;
    gl::GLenum error;
    std::string expected;  // the text, or the error's message
    bool ok;
  };
  // An error after the query wins over any text, and a null text with GL_NO_ERROR still fails,
  // with error 0 in the message. GL_INVALID_ENUM is named in the message while
  // GL_INVALID_OPERATION appears as its number.
  const Case cases[] = {
      {"4.50", gl::GL_NO_ERROR, "4.50", true},
      {"bad \xFF byte", gl::GL_NO_ERROR, "bad \xEF\xBF\xBD byte", true},
      {"4.50", gl::GL_INVALID_ENUM, "OpenGL error requesting shader version: invalid enum", false},
      {std::nullopt, gl::GL_INVALID_ENUM, "OpenGL error requesting shader version: invalid enum", false},
      {"4.50", gl::GL_INVALID_OPERATION, "OpenGL error 1282 requesting shader version", false},
      {std::nullopt, gl::GL_NO_ERROR, "OpenGL error 0 requesting shader version", false},
  };
  for (const Case& c : cases) {
    // A fresh fake per case keeps one case's pending error from reaching the next.
    FakeGl fake;
    if (c.text) fake.strings[gl::GL_SHADING_LANGUAGE_VERSION] = *c.text;
    fake.string_errors[gl::GL_SHADING_LANGUAGE_VERSION] = c.error;
    const gl::GlFunctions table = fake.table();
    auto text = gl_get_string(table, gl::GL_SHADING_LANGUAGE_VERSION, "shader version");
    ASSERT_EQ(text.ok(), c.ok) << c.expected;
    if (c.ok) {
      EXPECT_EQ(*text, c.expected);
    } else {
      EXPECT_EQ(text.error(), RendererError::from_text(c.expected));
    }
  }
}

TEST(LossyUtf8, EachIllFormedSubpartBecomesOneReplacement) {
  EXPECT_EQ(lossy_utf8("plain"), "plain");
  // A multi-byte sequence cut off at the end of the input gives a single replacement.
  EXPECT_EQ(lossy_utf8("\xE2\x94"), "\xEF\xBF\xBD");  // cut short at the end
  EXPECT_EQ(lossy_utf8("a\xC0\xAF"
                       "b"),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");  // overlong: two bytes, two subparts
  EXPECT_EQ(lossy_utf8("\xE2\x94\xA0"), "\xE2\x94\xA0");
}

// Runs of spaces, tabs and newlines all separate names; the repeated GL_A appears once.
TEST(GlExtensions, SplitsTheStringAtWhiteSpaceWithoutEmptyNames) {
  FakeGl fake;
  fake.strings[gl::GL_EXTENSIONS] = "  GL_A   GL_B\tGL_C\n GL_A ";
  const gl::GlFunctions table = fake.table();
  EXPECT_THAT(read_gl_extensions(table), ElementsAre("GL_A", "GL_B", "GL_C"));
}

// One bad byte discards the whole string, and the indexed list is then not consulted either.
TEST(GlExtensions, InvalidUtf8InTheStringGivesNoExtensions) {
  FakeGl fake;
  fake.strings[gl::GL_EXTENSIONS] = "GL_A GL_\xFF";
  fake.indexed_extensions = {"GL_B"};
  const gl::GlFunctions table = fake.table();
  EXPECT_TRUE(read_gl_extensions(table).empty());
}

// The indexed entry with a bad byte is dropped while the others are kept, and the result is
// ordered by name, not by index.
TEST(GlExtensions, ANullStringFallsBackToTheIndexedQueryAndClearsItsError) {
  FakeGl fake;  // no GL_EXTENSIONS string, as on core profiles
  fake.string_errors[gl::GL_EXTENSIONS] = gl::GL_INVALID_ENUM;
  fake.indexed_extensions = {"GL_KHR_debug", "GL_bad_\xFF", "GL_ARB_blend_func_extended"};
  const gl::GlFunctions table = fake.table();
  EXPECT_THAT(read_gl_extensions(table), ElementsAre("GL_ARB_blend_func_extended", "GL_KHR_debug"));
  // The error the null glGetString left behind must be consumed by read_gl_extensions.
  EXPECT_EQ(fake.pending_error, gl::GL_NO_ERROR);
}

}  // namespace
}  // namespace vozizu::renderer
