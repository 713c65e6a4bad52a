// The renames on whole documents. The editor's own tests cover each kind of move; these check the
// table of renames, its order and the errors as the subcommand reports them.

#include "vozizu/migrate/renames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace vozizu::migrate {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct RenameCase {
  const char* name;
  const char* input;
  const char* expected;
};

// A section that is made for a moved array of tables is an explicit table of its own, so its
// header shows even though the array's sections hold all its values.
TEST(ApplyKeyRenames, MovesEveryOldKeyToItsSection) {
  const RenameCase cases[] = {
      {"every renamed key of the old layout, in the order of the table",
       "# My configuration\n"
       "\n"
       "live_config_reload = true\n"
       "working_directory = \"/home/me\"\n"
       "ipc_socket = false\n"
       "draw_bold_text_with_bright_colors = true\n"
       "# Programs\n"
       "shell = { program = \"fish\" }\n"
       "import = [\"~/themes/dark.toml\"]\n"
       "\n"
       "[[key_bindings]]\n"
       "key = \"V\"\n"
       "mods = \"Control|Shift\"\n"
       "action = \"Paste\"\n"
       "\n"
       "[[mouse_bindings]]\n"
       "mouse = \"Middle\"\n"
       "action = \"PasteSelection\"\n",
       "# My configuration\n"
       "\n"
       "[[keyboard.bindings]]\n"
       "key = \"V\"\n"
       "mods = \"Control|Shift\"\n"
       "action = \"Paste\"\n"
       "\n"
       "[[mouse.bindings]]\n"
       "mouse = \"Middle\"\n"
       "action = \"PasteSelection\"\n"
       "\n"
       "[colors]\n"
       "draw_bold_text_with_bright_colors = true\n"
       "\n"
       "[keyboard]\n"
       "\n"
       "[mouse]\n"
       "\n"
       "[general]\n"
       "live_config_reload = true\n"
       "working_directory = \"/home/me\"\n"
       "ipc_socket = false\n"
       "import = [\"~/themes/dark.toml\"]\n"
       "\n"
       "[terminal]\n"
       "# Programs\n"
       "shell = { program = \"fish\" }\n"},
      {"a value at the old place wins over one at the new place", "shell = \"new\"\n\n[terminal]\nshell = \"old\"\n",
       "[terminal]\nshell = \"new\"\n"},
      {"a document of the current layout is left byte for byte",
       "[general]\r\nimport = [ 'a.toml' ]  # themes\r\n\r\n[terminal.shell]\r\nprogram = \"pwsh\"\r\n",
       "[general]\r\nimport = [ 'a.toml' ]  # themes\r\n\r\n[terminal.shell]\r\nprogram = \"pwsh\"\r\n"},
      {"an empty document stays empty", "", ""},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result<tomledit::Document> document = apply_key_renames(c.input);
    ASSERT_TRUE(document.ok()) << document.error().message;
    EXPECT_EQ(document->print(), c.expected);
  }
}

TEST(ApplyKeyRenames, ReportsTextThatDoesNotParseAndMovesThatCannotBeMade) {
  const Result<tomledit::Document> bad_text = apply_key_renames("shell = \n");
  ASSERT_FALSE(bad_text.ok());
  EXPECT_THAT(bad_text.error().message, StartsWith("TOML parsing error: line 1"));

  // The new place is a value, not a table: the key cannot move there.
  const Result<tomledit::Document> blocked =
      apply_key_renames("colors = 5\ndraw_bold_text_with_bright_colors = true\n");
  ASSERT_FALSE(blocked.ok());
  EXPECT_THAT(blocked.error().message, HasSubstr("'colors' is not a table"));
  EXPECT_THAT(blocked.error().message, HasSubstr("draw_bold_text_with_bright_colors"));
}

TEST(RelocateTomlKey, LeavesTheDocumentAsItWasWhenTheMoveFails) {
  const char* text = "# keep\nterminal = [1]\nshell = \"fish\"\n";
  Result<tomledit::Document> document = tomledit::Document::parse(text);
  ASSERT_TRUE(document.ok());
  EXPECT_FALSE(relocate_toml_key(*document, "shell", "terminal", "shell").ok());
  EXPECT_EQ(document->print(), text);
  EXPECT_TRUE(relocate_toml_key(*document, "absent", "terminal", "shell").ok());
  EXPECT_EQ(document->print(), text);
}

}  // namespace
}  // namespace vozizu::migrate
