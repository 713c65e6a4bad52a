// The reading rules and the run-time replacement of a declared record, on a small record that has
// one field of every kind: plain values, a second key name, an optional value, an enumerated value,
// nested and optional nested records, and (in `Window`) a flattened group.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/config/core/program.h"
#include "vozizu/config/core/readers.h"
#include "vozizu/config/core/record.h"

namespace vozizu::config {
namespace {

using log::CapturedRecord;
using log::Level;
using testing::config_error;
using testing::read_logged;
using testing::replace_logged;
using testing::unused_key;

// `enum_reader` matches text against these names without regard to case ("BEAM" reads as `Beam`)
// and lists them in this order in its unknown-variant error.
enum class Shape { Block, Underline, Beam };
constexpr std::array<std::string_view, 3> kShapeNames = {"Block", "Underline", "Beam"};

// A reader whose error text carries white space at both ends, as some readers' texts do.
Result<std::string> read_padded_failure(const Value&) { return Error{" \tpadded failure\n"}; }

// Text given to `deprecated_field` for "shell"; `deprecated` wraps it as the warning expected
// after a file read of "shell" that "none" does not clear.
constexpr std::string_view kShellDeprecated =
    "Config warning: shell has been deprecated; use terminal.shell instead\nUse `vozizu migrate` to "
    "automatically resolve it";

// Nested record used plain (under "extra_inner") and optional (under "extra"); its defaults 1 and
// "inner" are where every table read into it starts.
struct Inner {
  std::int32_t x = 1;
  std::string name = "inner";

  static const Schema<Inner>& schema() {
    static const Schema<Inner> kSchema{
        value_field("name", &Inner::name, read_string),
        value_field("x", &Inner::x, read_integer<std::int32_t>),
    };
    return kSchema;
  }
  bool operator==(const Inner&) const = default;
};

struct Sample {
  bool flag = false;
  std::uint16_t count = 7;
  std::string label = "label";  // second name: `caption`
  // The default "preset" lets a case tell a cleared note (reset) from a kept one.
  std::optional<std::string> note = "preset";
  Shape shape = Shape::Block;
  Inner inner;
  std::optional<Inner> extra;
  // Read through `read_padded_failure`, so every value fails; a file read logs the error text
  // trimmed, replacement returns it untouched.
  std::string padded = "kept";
  // `read_f32` accepts integer 2 as 2.0f but rejects NaN and infinities as invalid values.
  float ratio = 0.5f;
  std::optional<Program> shell;  // deprecated

  static const Schema<Sample>& schema() {
    // Key names need not match members: "extra_inner" fills `inner` and "extra" fills `extra`.
    static const Schema<Sample> kSchema{
        value_field("count", &Sample::count, read_integer<std::uint16_t>),
        record_field("extra_inner", &Sample::inner),
        optional_record_field("extra", &Sample::extra),
        value_field("flag", &Sample::flag, read_bool),
        value_field("label", "caption", &Sample::label, read_string),
        optional_field("note", &Sample::note, read_string),
        value_field("padded", &Sample::padded, read_padded_failure),
        value_field("ratio", &Sample::ratio, read_f32),
        value_field("shape", &Sample::shape, enum_reader<Shape>(kShapeNames)),
        deprecated_field("shell", &Sample::shell, read_program, kShellDeprecated),
    };
    return kSchema;
  }
  bool operator==(const Sample&) const = default;
};

// gtest finds these `PrintTo` overloads by argument-dependent lookup to print records in failure
// messages; `shape` prints as its integer.
void PrintTo(const Inner& inner, std::ostream* os) { *os << "{x " << inner.x << ", name " << inner.name << "}"; }

void PrintTo(const Sample& s, std::ostream* os) {
  *os << "{flag " << s.flag << ", count " << s.count << ", label " << s.label << ", note " << s.note.value_or("<none>")
      << ", shape " << static_cast<int>(s.shape) << ", inner ";
  PrintTo(s.inner, os);
  *os << ", extra ";
  if (s.extra) {
    PrintTo(*s.extra, os);
  } else {
    *os << "<none>";
  }
  *os << ", padded " << s.padded << ", ratio " << s.ratio << ", shell "
      << (s.shell ? s.shell->program() : std::string("<none>")) << "}";
}

// The group flattened into `Window`: "title" and "instance" have no table of their own and sit
// beside "blur".
struct Identity {
  std::string title = "Vozizu";
  std::string instance = "vozizu";

  static const Schema<Identity>& schema() {
    static const Schema<Identity> kSchema{
        value_field("instance", &Identity::instance, read_string),
        value_field("title", &Identity::title, read_string),
    };
    return kSchema;
  }
  bool operator==(const Identity&) const = default;
};

// A record whose unknown keys belong to a flattened group.
struct Window {
  bool blur = false;
  Identity identity;

  static const Schema<Window>& schema() {
    static const Schema<Window> kSchema{{value_field("blur", &Window::blur, read_bool)}, flattened(&Window::identity)};
    return kSchema;
  }
  bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* os) {
  *os << "{blur " << w.blur << ", title " << w.identity.title << ", instance " << w.identity.instance << "}";
}

// Same level and target as any other config warning; only the text differs.
CapturedRecord deprecated(std::string_view text) { return {Level::Warn, "vozizu_config_derive", std::string(text)}; }

// `change` turns a default `Sample` into the expected record, and `logs` must match in exact
// order.
struct ReadCase {
  const char* name;
  const char* toml;
  std::function<void(Sample&)> change;  // applied to the defaults gives the expected record
  std::vector<CapturedRecord> logs;
};

// Order traced from the nested case: "extra_inner" sorts before "shape", so the nested table's
// error for "x" and warning for "y" come first, then the parent's error for "shape", then its
// unused "zz"; within one table, errors come before unused-key warnings.
TEST(ReadingRules, TomlTextToRecordAndLogRecords) {
  const auto none = [](Sample&) {};
  const ReadCase cases[] = {
      {"empty table gives the defaults", "", none, {}},
      {"keys in ascending byte order, warnings after errors",
       "zeta = 1\nflag = 3\nalpha = 2\ncount = \"x\"\n",
       none,
       {config_error("Config error: count: invalid type: string \"x\", expected u16"),
        config_error("Config error: flag: invalid type: integer `3`, expected a boolean"), unused_key("alpha"),
        unused_key("zeta")}},
      {"upper case sorts first and is another key",
       "flag = true\nFlag = 5\nZ = 1\n",
       [](Sample& s) { s.flag = true; },
       {unused_key("Flag"), unused_key("Z")}},
      {"a bad value keeps the default and the rest is read",
       "count = 70000\nflag = true\n",
       [](Sample& s) { s.flag = true; },
       {config_error("Config error: count: invalid value: integer `70000`, expected u16")}},
      {"a float is not an integer",
       "count = 5.0\n",
       none,
       {config_error("Config error: count: invalid type: floating point `5.0`, expected u16")}},
      {"nan is a bad value",
       "count = nan\n",
       none,
       {config_error("Config error: count: invalid type: floating point `NaN`, expected u16")}},
      {"error text trimmed", "padded = 1\n", none, {config_error("Config error: padded: padded failure")}},
      {"none clears an optional value in any case", "note = \"NoNe\"\n", [](Sample& s) { s.note.reset(); }, {}},
      {"none is ordinary for a plain value", "label = \"none\"\n", [](Sample& s) { s.label = "none"; }, {}},
      {"none needs exactly four letters", "note = \" none\"\n", [](Sample& s) { s.note = " none"; }, {}},
      {"none is an ordinary value of a non-optional enumeration",
       "shape = \"none\"\n",
       none,
       {config_error("Config error: shape: unknown variant `none`, expected one of `Block`, `Underline`, `Beam`")}},
      {"optional value read normally", "note = \"hi\"\n", [](Sample& s) { s.note = "hi"; }, {}},
      {"optional value with a bad value keeps it",
       "note = 1\n",
       none,
       {config_error("Config error: note: invalid type: integer `1`, expected a string")}},
      {"enumerated value without regard to case", "shape = \"BEAM\"\n", [](Sample& s) { s.shape = Shape::Beam; }, {}},
      {"of two names the one sorting last wins",
       "label = \"a\"\ncaption = \"b\"\n",
       [](Sample& s) { s.label = "a"; },
       {}},
      {"a failing second name is reported under the first name",
       "label = \"a\"\ncaption = 1\n",
       [](Sample& s) { s.label = "a"; },
       {config_error("Config error: label: invalid type: integer `1`, expected a string")}},
      {"nested table names only its own keys, before the parent's later records",
       "zz = 0\nshape = \"Square\"\n[extra_inner]\nx = \"bad\"\nname = \"n\"\ny = 1\n",
       [](Sample& s) { s.inner.name = "n"; },
       {config_error("Config error: x: invalid type: string \"bad\", expected i32"), unused_key("y"),
        config_error("Config error: shape: unknown variant `Square`, expected one of `Block`, `Underline`, `Beam`"),
        unused_key("zz")}},
      {"nested table starts from its own defaults", "[extra_inner]\n", none, {}},
      {"nested value that is not a table",
       "extra_inner = 5\n",
       none,
       {config_error("Config error: extra_inner: invalid type: integer `5`, expected a mapping")}},
      {"a float", "ratio = 2\n", [](Sample& s) { s.ratio = 2.0f; }, {}},
      {"a not-a-number float is a bad value",
       "ratio = nan\n",
       none,
       {config_error("Config error: ratio: invalid value: floating point `NaN`, expected f32")}},
      {"an infinite float is a bad value",
       "ratio = -inf\n",
       none,
       {config_error("Config error: ratio: invalid value: floating point `-inf`, expected f32")}},
      {"deprecated key cleared by none logs nothing", "shell = \"NONE\"\n", none, {}},
      {"deprecated key read, then its warning",
       "shell = \"bash\"\n",
       [](Sample& s) { s.shell = Program::just("bash"); },
       {deprecated(kShellDeprecated)}},
      {"deprecated key that fails logs the error, then the warning",
       "shell = 5\n",
       none,
       {config_error("Config error: shell: data did not match any variant of untagged enum Program"),
        deprecated(kShellDeprecated)}},
      {"optional record read whole",
       "extra = { x = 9 }\n",
       [](Sample& s) {
         // A record read whole starts from `Inner`'s defaults, so `name` stays "inner".
         s.extra = Inner{9, "inner"};
       },
       {}},
      {"optional record cleared by none", "extra = \"NONE\"\n", none, {}},
      {"optional record given another text",
       "extra = \"nothing\"\n",
       none,
       {config_error("Config error: extra: invalid type: string \"nothing\", expected a mapping")}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sample expected;
    c.change(expected);
    const auto read = read_logged<Sample>(c.toml);
    EXPECT_EQ(read.record, expected);
    EXPECT_EQ(read.logs, c.logs);
  }
}

TEST(ReadingRules, RecordValueThatIsNotATableFails) {
  // A non-table value fails with an error message rather than a logged record.
  EXPECT_EQ(read_record<Sample>(Value(true)).error().message, "invalid type: boolean `true`, expected a mapping");
  EXPECT_EQ(read_record<Sample>(Value(Array{})).error().message, "invalid type: sequence, expected a mapping");
}

TEST(ReadingRules, RecordsAreWrittenOnlyWhenTheLevelAdmitsThem) {
  const Value document = testing::parse_document("count = \"x\"\nflag = true\nunknown = 1\n");
  // With capture at Error, the unused-key warning for "unknown" is not written, while the error
  // for "count" is, and the bad value does not stop "flag" being read.
  log::ScopedCapture capture(Level::Error);
  const Sample read = read_record<Sample>(document).value();
  EXPECT_TRUE(read.flag);
  EXPECT_EQ(
      capture.records(),
      (std::vector<CapturedRecord>{config_error("Config error: count: invalid type: string \"x\", expected u16")}));
}

// "blur" is the record's own key and fails; "instance", "title", "alpha" and "zeta" go to the
// group, where "instance" fails and the last two are unknown.
TEST(ReadingRules, FlattenedGroupTakesTheLeftOverKeys) {
  const auto read = read_logged<Window>("zeta = 1\nblur = 2\ntitle = \"T\"\ninstance = 3\nalpha = 0\n");
  Window expected;
  expected.identity.title = "T";
  EXPECT_EQ(read.record, expected);
  // The record's own errors first, then the group's errors and warnings in its own key order.
  EXPECT_EQ(read.logs, (std::vector<CapturedRecord>{
                           config_error("Config error: blur: invalid type: integer `2`, expected a boolean"),
                           config_error("Config error: instance: invalid type: integer `3`, expected a string"),
                           unused_key("alpha"), unused_key("zeta")}));
}

// A record that holds the record with the flattened group, so the group's keys appear one level down.
struct Screen {
  Window window;

  static const Schema<Screen>& schema() {
    static const Schema<Screen> kSchema{record_field("window", &Screen::window)};
    return kSchema;
  }
};

TEST(RecordKeys, EveryKeyAFileCanSetAtEveryDepthInByteOrder) {
  // First names only; an optional record ("extra") is a key itself too, a plain one ("extra_inner")
  // only through its keys; the deprecated key is one a file can set.
  EXPECT_THAT(record_keys<Sample>(),
              ::testing::ElementsAre("count", "extra", "extra.name", "extra.x", "extra_inner.name", "extra_inner.x",
                                     "flag", "label", "note", "padded", "ratio", "shape", "shell"));
  // Keys of a flattened group appear at the record's own level with no prefix.
  EXPECT_THAT(record_keys<Window>(), ::testing::ElementsAre("blur", "instance", "title"));
  // One level down, the same keys gain the parent's key "window." as prefix.
  EXPECT_THAT(record_keys<Screen>(), ::testing::ElementsAre("window.blur", "window.instance", "window.title"));
}

// Each case starts from a default `Sample` and compares it, the returned text and the logs.
struct ReplaceCase {
  const char* name;
  const char* toml;
  const char* error;  // "" for success
  std::function<void(Sample&)> change;
  std::vector<CapturedRecord> logs;
};

// Unlike reading, replacement stops at the first failure and returns its text instead of logging
// it, treats unknown or differently cased keys as failures, and treats "none" as an ordinary
// value; entries apply in byte order, so earlier successes remain.
TEST(Replace, PutsAValueOverTheRecordInPlace) {
  const auto none = [](Sample&) {};
  const ReplaceCase cases[] = {
      {"empty table changes nothing", "", "", none, {}},
      {"only the named keys change", "flag = true\n", "", [](Sample& s) { s.flag = true; }, {}},
      {"unknown key fails naming it", "flg = true\n", "Field \"flg\" does not exist", none, {}},
      {"upper-case key is unknown", "Flag = true\n", "Field \"Flag\" does not exist", none, {}},
      {"entries before the failing one stay, later ones are not looked at",
       "count = 3\nflag = 1\nlabel = \"x\"\n",
       "invalid type: integer `1`, expected a boolean",
       [](Sample& s) { s.count = 3; },
       {}},
      {"unknown key is reported before later keys", "aaa = 1\ncount = 3\n", "Field \"aaa\" does not exist", none, {}},
      {"reader error text is returned as is", "padded = 1\n", " \tpadded failure\n", none, {}},
      {"none is an ordinary value", "note = \"none\"\n", "", [](Sample& s) { s.note = "none"; }, {}},
      {"second name", "caption = \"c\"\n", "", [](Sample& s) { s.label = "c"; }, {}},
      {"nested record key by key", "[extra_inner]\nx = 4\n", "", [](Sample& s) { s.inner.x = 4; }, {}},
      {"nested unknown key names only its own key",
       "[extra_inner]\nname = \"q\"\nxx = 4\n",
       "Field \"xx\" does not exist",
       [](Sample& s) { s.inner.name = "q"; },
       {}},
      {"nested value that is not a table",
       "extra_inner = \"x\"\n",
       "invalid type: string \"x\", expected a mapping",
       none,
       {}},
      {"absent optional record is read whole, with the reading rules' messages",
       "extra = { x = 2, q = 1 }\n",
       "",
       [](Sample& s) {
         // An absent optional record is read by the reading rules from `Inner`'s defaults, so "q"
         // is logged as unused instead of failing and `name` stays "inner".
         s.extra = Inner{2, "inner"};
       },
       {unused_key("q")}},
      {"absent optional record given a text fails",
       "extra = \"none\"\n",
       "invalid type: string \"none\", expected a mapping",
       none,
       {}},
      {"nan is a bad value", "ratio = nan\n", "invalid value: floating point `NaN`, expected f32", none, {}},
      {"a deprecated key is an ordinary optional value, none included, with no warning",
       "shell = \"none\"\n",
       "",
       [](Sample& s) { s.shell = Program::just("none"); },
       {}},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sample record;
    Sample expected;
    c.change(expected);
    const auto [error, logs] = replace_logged(record, c.toml);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(logs, c.logs);
  }
}

// A present optional record is changed key by key, so `name` "five" survives; an unknown key fails
// and leaves it as it was.
TEST(Replace, PresentOptionalRecordIsReplacedKeyByKey) {
  Sample record;
  record.extra = Inner{5, "five"};
  EXPECT_EQ(replace_logged(record, "extra = { x = 6 }\n").first, "");
  EXPECT_EQ(record.extra, (Inner{6, "five"}));
  EXPECT_EQ(replace_logged(record, "extra = { q = 1 }\n").first, "Field \"q\" does not exist");
  EXPECT_EQ(record.extra, (Inner{6, "five"}));
}

TEST(Replace, ValueThatIsNotATableLeavesTheRecord) {
  Sample record;
  // A non-table value fails before any field is touched.
  const Result<void> replaced = replace_record(record, Value(5));
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().message, "invalid type: integer `5`, expected a mapping");
  EXPECT_EQ(record, Sample{});
}

TEST(Replace, FlattenedGroupTakesKeysTheRecordLacks) {
  Window window;
  EXPECT_EQ(replace_logged(window, "title = \"T\"\nblur = true\n").first, "");
  EXPECT_TRUE(window.blur);
  EXPECT_EQ(window.identity.title, "T");
  // Entries apply in byte order "blur", "instance", "titel", so the first two change the window
  // before "titel" fails.
  EXPECT_EQ(replace_logged(window, "instance = \"i\"\ntitel = \"x\"\nblur = false\n").first,
            "Field \"titel\" does not exist");
  EXPECT_FALSE(window.blur);  // "blur" sorts before "titel"
  EXPECT_EQ(window.identity.instance, "i");
}

}  // namespace
}  // namespace vozizu::config
