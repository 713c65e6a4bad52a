// Edits: each case is an input text, the moves made on it and the exact text that must come out.
// Every result must also parse again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus.h"
#include "parse_ok.h"
#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit {
namespace {

using ::testing::HasSubstr;
using testing::parse_ok;

// One relocate call: the root key `old_key` goes into table `table` under the name `key`, passed
// to Document::relocate in that order.
struct Move {
  const char* old_key;
  const char* table;
  const char* key;
};

// The moves of the configuration layout change, in the order they are made.
const std::vector<Move> layout_moves = {
    {"draw_bold_text_with_bright_colors", "colors", "draw_bold_text_with_bright_colors"},
    {"key_bindings", "keyboard", "bindings"},
    {"mouse_bindings", "mouse", "bindings"},
    {"live_config_reload", "general", "live_config_reload"},
    {"working_directory", "general", "working_directory"},
    {"ipc_socket", "general", "ipc_socket"},
    {"import", "general", "import"},
    {"shell", "terminal", "shell"},
};

// Applies the moves in order, then checks that the printed result parses and prints back byte for
// byte. It returns the printed text so callers can compare exact bytes. Failures are EXPECTs, so a
// failed move does not stop the later moves or the comparison.
std::string relocated(std::string_view text, const std::vector<Move>& moves) {
  Document document = parse_ok(text);
  for (const Move& move : moves) {
    Result<void> moved = document.relocate(move.old_key, move.table, move.key);
    // Streamed operands run only when the expectation fails, so error() is called only on a failed
    // move.
    EXPECT_TRUE(moved.ok()) << move.old_key << ": " << moved.error().message;
  }
  std::string printed = document.print();
  Result<Document> again = Document::parse(printed);
  EXPECT_TRUE(again.ok()) << "the edited text does not parse:\n"
                          << printed << "\n-> " << (again.ok() ? "" : again.error().message);
  // The reprint is guarded because `again` holds no document when the parse failed.
  if (again.ok()) {
    EXPECT_EQ(again->print(), printed);
  }
  return printed;
}

struct Case {
  const char* name;
  const char* input;
  std::vector<Move> moves;
  const char* expected;
};

// Worked example from the first case: "shell" goes into a new [terminal] appended at the end after
// a blank line. Its own comment "# The shell" moves with it, while the file's opening "# Vozizu"
// and the blank line after it stay in place. The other cases cover CRLF, existing, dotted and
// inline destination tables, header and array tables, conflicts, and a missing final line break.
TEST(Relocate, MovesKeysWithTheirCommentsAndLayout) {
  const Case cases[] = {
      {"plain value to a new table, its comment moves, the file's header stays",
       "# Vozizu\n\n# The shell\nshell = \"bash\"\nfont.size = 12\n",
       {{"shell", "terminal", "shell"}},
       "# Vozizu\n\nfont.size = 12\n\n[terminal]\n# The shell\nshell = \"bash\"\n"},
      {"CRLF is kept, new lines use it, the opening blank line goes",
       "import = [\"a.toml\"]\r\n\r\n[window]\r\nopacity = 1\r\n",
       {{"import", "general", "import"}},
       "[window]\r\nopacity = 1\r\n\r\n[general]\r\nimport = [\"a.toml\"]\r\n"},
      {"into an existing table, after its lines",
       "shell = 'fish'  # my shell\n\n[terminal]\nosc52 = \"OnlyCopy\"\n\n[window]\nx = 1\n",
       {{"shell", "terminal", "shell"}},
       "[terminal]\nosc52 = \"OnlyCopy\"\nshell = 'fish'  # my shell\n\n[window]\nx = 1\n"},
      {"a header table and its sub-table keep their places, re-spelled",
       "[shell]\nprogram = \"fish\"\n\n[shell.env]\nX = \"1\"\n\n[terminal]\nosc52 = \"OnlyCopy\"\n",
       {{"shell", "terminal", "shell"}},
       "[terminal.shell]\nprogram = \"fish\"\n\n[terminal.shell.env]\nX = \"1\"\n\n[terminal]\nosc52 = \"OnlyCopy\"\n"},
      {"an empty header table becomes implicit: its header goes, its comments stay",
       "# Shell settings\n[shell]\n[shell.env]\nX = \"1\"\n",
       {{"shell", "terminal", "shell"}},
       "# Shell settings\n[terminal.shell.env]\nX = \"1\"\n\n[terminal]\n"},
      {"an array of tables to a new table",
       "[[key_bindings]]\nkey = \"V\"\n\n[[key_bindings]]\nkey = \"C\"\n",
       {{"key_bindings", "keyboard", "bindings"}},
       "[[keyboard.bindings]]\nkey = \"V\"\n\n[[keyboard.bindings]]\nkey = \"C\"\n\n[keyboard]\n"},
      {"an array of inline tables, renamed",
       "key_bindings = [\n  { key = \"V\", action = \"Paste\" },  # paste\n]\n\n[keyboard]\n",
       {{"key_bindings", "keyboard", "bindings"}},
       "[keyboard]\nbindings = [\n  { key = \"V\", action = \"Paste\" },  # paste\n]\n"},
      {"into a table made of dotted keys, after its last line",
       "colors.primary.background = \"#000000\"\ncolors.cursor.text = \"#ffffff\"\nx = 1\n"
       "draw_bold_text_with_bright_colors = true\n",
       {{"draw_bold_text_with_bright_colors", "colors", "draw_bold_text_with_bright_colors"}},
       "colors.primary.background = \"#000000\"\ncolors.cursor.text = \"#ffffff\"\n"
       "colors.draw_bold_text_with_bright_colors = true\nx = 1\n"},
      {"dotted keys of the moved key",
       "shell.program = \"x\"\nshell.args = [\"-l\"]\n",
       {{"shell", "terminal", "shell"}},
       "[terminal]\nshell.program = \"x\"\nshell.args = [\"-l\"]\n"},
      {"into an inline table, its comment goes above the table's line",
       "general = { live_config_reload = true }\n# imports\nimport = [\"x\"]\n",
       {{"import", "general", "import"}},
       "# imports\ngeneral = { live_config_reload = true, import = [\"x\"] }\n"},
      {"into an inline table, a comment after the value goes above the table's line too",
       "general = { a = 1 }\r\nimport = [] # the imports",
       {{"import", "general", "import"}},
       "# the imports\r\ngeneral = { a = 1, import = [] }\r\n"},
      {"an empty header table with a comment after it keeps its header",
       "[shell] # kept\n[shell.env]\nX = 1\n",
       {{"shell", "terminal", "shell"}},
       "[terminal.shell] # kept\n[terminal.shell.env]\nX = 1\n\n[terminal]\n"},
      {"into a compact inline table",
       "general = {a=1,b=2}\nimport = []\n",
       {{"import", "general", "import"}},
       "general = {a=1,b=2,import=[]}\n"},
      {"into an empty inline table",
       "general = {}\nimport = []\n",
       {{"import", "general", "import"}},
       "general = {import = []}\n"},
      {"tables into an inline table become inline values",
       "keyboard = { }\n[[key_bindings]]\nkey = \"V\"\nmods.a = 1\n[[key_bindings]]\nkey = 'C'\n",
       {{"key_bindings", "keyboard", "bindings"}},
       "keyboard = { bindings = [{ key = \"V\", mods = { a = 1 } }, { key = 'C' }] }\n"},
      {"comments of tables moved into an inline table go above its line",
       "keyboard = {}\n\n# Paste\n[[key_bindings]] # ctrl-v\n# the key\nkey = \"V\" # V\n",
       {{"key_bindings", "keyboard", "bindings"}},
       "# Paste\n# ctrl-v\n# the key\n# V\nkeyboard = {bindings = [{ key = \"V\" }]}\n"},
      {"the old place wins over the new one",
       "shell = \"a\"\n[terminal]\nx = 1\n[terminal.shell]\nprogram = \"b\"\n[terminal.shell.env]\nY = 1\n",
       {{"shell", "terminal", "shell"}},
       "[terminal]\nx = 1\nshell = \"a\"\n"},
      {"the old place wins over an inline entry",
       "shell = \"a\"\nterminal = { shell = \"b\", x = 1 }\n",
       {{"shell", "terminal", "shell"}},
       "terminal = { x = 1, shell = \"a\" }\n"},
      {"a table known only through sub-tables gets its header before them",
       "x = 1\nshell = \"a\"\n\n[terminal.sub]\ny = 1\n",
       {{"shell", "terminal", "shell"}},
       "x = 1\n\n[terminal]\nshell = \"a\"\n\n[terminal.sub]\ny = 1\n"},
      {"the last line without a line break",
       "a = 1\nshell = 'x'",
       {{"shell", "terminal", "shell"}},
       "a = 1\n\n[terminal]\nshell = 'x'"},
      {"a line without a line break is followed by a new table",
       "shell = 'x'\na = 1",
       {{"shell", "terminal", "shell"}},
       "a = 1\n\n[terminal]\nshell = 'x'\n"},
      {"quoted keys keep their spelling when the name stays",
       "\"shell\" = 'x'\n'key_bindings' = []\n",
       {{"shell", "terminal", "shell"}, {"key_bindings", "keyboard", "bindings"}},
       "[terminal]\n\"shell\" = 'x'\n\n[keyboard]\nbindings = []\n"},
      {"closing comments stay above a new table",
       "import = ['x']\na = 1\n\n# the end",
       {{"import", "general", "import"}},
       "a = 1\n\n# the end\n\n[general]\nimport = ['x']\n"},
      {"blanks inside a header are kept",
       "[ shell . env ]\nX = 1\n",
       {{"shell", "terminal", "shell"}},
       "[ terminal.shell . env ]\nX = 1\n\n[terminal]\n"},
      {"an absent key changes nothing", "a = 1 # x\n", {{"shell", "terminal", "shell"}}, "a = 1 # x\n"},
      {"every layout move at once",
       "# Old layout\n\nimport = [\"colors.toml\"]\n\n# Bold is bright\ndraw_bold_text_with_bright_colors = true\n"
       "live_config_reload = false\n\n[shell]\nprogram = \"fish\"\n\n[[key_bindings]]\nkey = \"V\"\n\n"
       "[colors]\nprimary.background = \"#000000\"\n",
       layout_moves,
       "# Old layout\n\n[terminal.shell]\nprogram = \"fish\"\n\n[[keyboard.bindings]]\nkey = \"V\"\n\n"
       "[colors]\nprimary.background = \"#000000\"\n# Bold is bright\ndraw_bold_text_with_bright_colors = true\n"
       "\n[keyboard]\n\n[general]\nlive_config_reload = false\nimport = [\"colors.toml\"]\n\n[terminal]\n"},
  };
  // SCOPED_TRACE labels each failure with the case name. EXPECT_EQ lets the remaining cases run
  // after a mismatch.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(relocated(c.input, c.moves), c.expected);
  }
}

// Runs all 6 sources against all 9 destinations, giving 54 documents, and moves k to t.n in each.
// Every result must parse again, with k gone from the root and t present.
TEST(Relocate, EveryKindOfKeyIntoEveryKindOfTableGivesAValidDocument) {
  struct Part {
    const char* lines;     // top-level lines
    const char* sections;  // headers and their lines
  };
  struct Source {
    Part part;
    // The path is relative to t.n. For example, {"b", "c"} means t.n.b.c must exist and equal 1.
    std::vector<const char*> path;  // under t.n, a value that must be found after the move ({} for none)
  };
  // The ways k can be defined: a plain value, an inline table, dotted keys, a header table with a
  // sub-table, an array of tables, and an implicit table known only through [k.b].
  const Source sources[] = {
      {{"k = 1\n", ""}, {}},
      {{"k = { a = 1 }\n", ""}, {"a"}},
      {{"k.a = 1\nk.b.c = 1\n", ""}, {"b", "c"}},
      {{"", "[k]\na = 1\n[k.b]\nc = 1\n"}, {"b", "c"}},
      {{"", "[[k]]\na = 1\n[k.b]\nc = 1\n[[k]]\na = 2\n"}, {}},
      {{"", "[k.b]\nc = 1\n"}, {"b", "c"}},
  };
  // The destinations are: no t at all, a header table, t known only through a sub-table, dotted
  // keys, an inline table, a sub-table before t's header, t already holding n = 5, t.n spread over
  // dotted keys and a header, and t.n.z with an array of tables under t.n.
  const Part destinations[] = {
      {"", ""},
      {"", "[t]\nx = 1\n"},
      {"", "[t.y]\nx = 1\n"},
      {"t.x = 1\n", ""},
      {"t = { x = 1 }\n", ""},
      {"", "[t.y]\n[t]\nx = 1\n"},
      {"", "[t]\nn = 5\n"},
      {"t.n.z = 5\n", "[t.n.y]\n"},
      {"", "[t]\n[t.n.z]\nw = 1\n[[t.n.a]]\n"},
  };
  for (const Source& source : sources) {
    for (const Part& destination : destinations) {
      // Top-level lines come before every header; otherwise they would land in the last section
      // instead of the root.
      const std::string input =
          std::string(source.part.lines) + destination.lines + source.part.sections + destination.sections;
      SCOPED_TRACE(input);
      Document document = parse_ok(input);
      // ASSERT returns from the whole test body, so the first refused move ends all remaining
      // combinations.
      ASSERT_TRUE(document.relocate("k", "t", "n").ok());
      const std::string printed = document.print();
      SCOPED_TRACE(printed);
      Document moved = parse_ok(printed);
      EXPECT_EQ(moved.classify("k"), EntryKind::Absent);
      EXPECT_NE(moved.classify("t"), EntryKind::Absent);
      // Of the two sources with an empty path, only the plain value has top-level lines, so the
      // array of tables gets no value check. The value must read "1" even where t already held n =
      // 5, which means the moved key wins.
      if (source.path.empty() && source.part.lines[0] != '\0') {
        ASSERT_NE(moved.find({"t", "n"}), nullptr);
        EXPECT_EQ(moved.find({"t", "n"})->raw, "1");
      } else if (source.path.size() == 1) {
        ASSERT_NE(moved.find({"t", "n", source.path[0]}), nullptr);
      } else if (source.path.size() == 2) {
        ASSERT_NE(moved.find({"t", "n", source.path[0], source.path[1]}), nullptr);
        EXPECT_EQ(moved.find({"t", "n", source.path[0], source.path[1]})->raw, "1");
      }
    }
  }
}

// An integer, an array and an array of tables named colors are all refused with the same message.
TEST(Relocate, DestinationThatIsNotATableIsAnErrorAndChangesNothing) {
  const char* const inputs[] = {
      "colors = 5\ndraw_bold_text_with_bright_colors = true\n",
      "colors = [1, 2]\ndraw_bold_text_with_bright_colors = true\n",
      "draw_bold_text_with_bright_colors = true\n[[colors]]\nx = 1\n",
  };
  for (const char* input : inputs) {
    Document document = parse_ok(input);
    Result<void> moved =
        document.relocate("draw_bold_text_with_bright_colors", "colors", "draw_bold_text_with_bright_colors");
    ASSERT_FALSE(moved.ok()) << input;
    EXPECT_EQ(moved.error().message,
              "cannot move 'draw_bold_text_with_bright_colors' to 'colors.draw_bold_text_with_bright_colors': "
              "'colors' is not a table");
    // A refused move must leave the printed text exactly as it was parsed.
    EXPECT_EQ(document.print(), input);
  }
}

TEST(Relocate, MoveThatWouldNotParseAgainIsRefusedAndChangesNothing) {
  std::string long_header = "k";
  std::string long_key = "k";
  // The loop starts at 1 because "k" already counts as one part, so both keys have exactly
  // max_key_parts parts. Moving k to t.n turns that one part into two, which goes one over the
  // limit. The expected messages spell the limit as 128.
  for (std::size_t i = 1; i < max_key_parts; ++i) {
    long_header += ".h";
    long_key += ".d";
  }
  std::string deep_value = "k = ";
  // max_nesting_depth nested empty arrays reach the depth limit. Moving them into the inline table
  // t adds one more level.
  for (std::size_t i = 0; i < max_nesting_depth; ++i) deep_value += "[";
  for (std::size_t i = 0; i < max_nesting_depth; ++i) deep_value += "]";
  struct Refusal {
    std::string input;
    const char* message;
  };
  const Refusal refusals[] = {
      {"[" + long_header + "]\n", "its keys would have more than 128 parts"},
      {long_key + " = 1\nt.x = 1\n", "its keys would have more than 128 parts"},
      {deep_value + "\nt = {}\n", "it would be nested more than 128 deep"},
  };
  for (const Refusal& refusal : refusals) {
    Document document = parse_ok(refusal.input);
    Result<void> moved = document.relocate("k", "t", "n");
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().message, std::string("cannot move 'k' to 't.n': ") + refusal.message);
    // Each refusal must leave the document untouched, the same as for a non-table destination.
    EXPECT_EQ(document.print(), refusal.input);
  }
}

// Each corpus file goes through every layout move. relocated checks each move and the round trip,
// and afterwards none of the old root keys may remain.
TEST(Relocate, LegacyCorpusFileMigratesToAValidDocument) {
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(std::string(file.name));
    const std::string printed = relocated(file.text, layout_moves);
    Document document = parse_ok(printed);
    for (const Move& move : layout_moves) {
      EXPECT_EQ(document.classify(move.old_key), EntryKind::Absent) << move.old_key;
    }
  }
}

TEST(Classify, TellsHowAKeyIsDefined) {
  struct KindCase {
    const char* text;
    EntryKind kind;
  };
  // A later [k] header makes k explicit even after [k.a]. [[k.a]] makes k implicit. A k inside [x]
  // is not a root key and counts as Absent. The quoted 'k' is the same key as k.
  const KindCase cases[] = {
      {"x = 1\n", EntryKind::Absent},
      {"k = 1\n", EntryKind::Value},
      {"k = [{a = 1}]\n", EntryKind::Value},
      {"k = { a = 1 }\n", EntryKind::InlineTable},
      {"k.a = 1\n", EntryKind::DottedTable},
      {"[k]\n", EntryKind::ExplicitTable},
      {"[k.a]\n[k]\n", EntryKind::ExplicitTable},
      {"[k.a]\n", EntryKind::ImplicitTable},
      {"[[k.a]]\n", EntryKind::ImplicitTable},
      {"[[k]]\n", EntryKind::ArrayOfTables},
      {"[x]\nk = 1\n", EntryKind::Absent},
      {"'k' = 1\n", EntryKind::Value},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(parse_ok(c.text).classify("k"), c.kind) << c.text;
  }
}

TEST(Remove, TakesEveryDefinitionOfTheKey) {
  Document document = parse_ok("k.a = 1\nx = 1\n# about k.b\nk.b = 2\n[k.c]\nd = 1\n[y]\n[[k.e]]\n");
  std::optional<RootEntry> entry = document.remove("k");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, "k");
  // The two dotted lines k.a and k.b are collected, and the comment above k.b travels with it as
  // that line's leading text.
  ASSERT_EQ(entry->lines.size(), 2u);
  EXPECT_EQ(entry->lines[1].leading, "# about k.b\n");
  // The sections [k.c] and [[k.e]] are taken, while [y] stays because it is not under k.
  ASSERT_EQ(entry->sections.size(), 2u);
  EXPECT_EQ(render_key(entry->sections[1].header), "k.e");
  EXPECT_EQ(document.print(), "x = 1\n[y]\n");
  EXPECT_EQ(document.classify("k"), EntryKind::Absent);
  // Once every definition is gone, a second remove finds nothing.
  EXPECT_FALSE(document.remove("k").has_value());
}

TEST(Insert, NeedsAnExistingTable) {
  Document document = parse_ok("a = 1\nb = 2\n");
  std::optional<RootEntry> entry = document.remove("a");
  ASSERT_TRUE(entry.has_value());
  // Inserting needs the destination to exist already; insert does not create it.
  Result<void> inserted = document.insert("t", "a", *entry);
  ASSERT_FALSE(inserted.ok());
  EXPECT_EQ(inserted.error().message, "there is no table 't'");
  inserted = document.insert("b", "a", *entry);
  ASSERT_FALSE(inserted.ok());
  EXPECT_EQ(inserted.error().message, "'b' is not a table");
  ASSERT_TRUE(document.create_table("t").ok());
  // Creating a table that already exists is refused.
  EXPECT_FALSE(document.create_table("t").ok());
  // The entry is inserted under the new name, inside a [t] appended after a blank line.
  ASSERT_TRUE(document.insert("t", "renamed", *entry).ok());
  EXPECT_EQ(document.print(), "b = 2\n\n[t]\nrenamed = 1\n");
}

TEST(CreateTable, InAnEmptyDocumentHasNoBlankLine) {
  Document document = parse_ok("");
  // The name holds a space, so its header is printed quoted.
  ASSERT_TRUE(document.create_table("a b").ok());
  EXPECT_EQ(document.print(), "[\"a b\"]\n");
}

}  // namespace
}  // namespace vozizu::tomledit
