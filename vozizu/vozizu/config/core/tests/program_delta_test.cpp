// `Program` and `Delta`, the two value types several sections share.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/core/tests/config_test_support.h"
#include "vozizu/config/core/delta.h"
#include "vozizu/config/core/program.h"

namespace vozizu::config {

// Found by the test framework through the argument's namespace.
template <typename Int>
void PrintTo(const Delta<Int>& d, std::ostream* os) {
  *os << "(" << +d.x << ", " << +d.y << ")";
}

namespace {

using log::CapturedRecord;
using testing::config_error;
using testing::read_logged;
using testing::replace_logged;
using testing::unused_key;
using testing::value_of;

// Program reading reports this one fixed text for every shape it cannot match, without saying
// which form failed.
constexpr const char* kProgramMismatch = "data did not match any variant of untagged enum Program";

// Any plain string is read as a bare program with no arguments, including the empty string and
// "none". A table with `program` is never bare, even when `args` is missing or empty.
TEST(ProgramReader, AcceptedForms) {
  struct Case {
    const char* toml;
    std::string program;
    std::vector<std::string> args;
    bool just;
  };
  const Case cases[] = {
      {"\"cmd.exe\"", "cmd.exe", {}, true},
      {"\"\"", "", {}, true},
      {"\"none\"", "none", {}, true},
      {"{ program = \"cmd\", args = [\"/k\", \"echo\"] }", "cmd", {"/k", "echo"}, false},
      {"{ program = \"cmd\" }", "cmd", {}, false},
      {"{ program = \"cmd\", args = [] }", "cmd", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    const Result<Program> program = read_program(value_of(c.toml));
    ASSERT_TRUE(program.ok()) << program.error().message;
    EXPECT_EQ(program->program(), c.program);
    // The arguments are copied into a vector so they can be compared with the expected list.
    EXPECT_EQ(std::vector<std::string>(program->args().begin(), program->args().end()), c.args);
    EXPECT_EQ(program->is_just(), c.just);
  }
}

// Unknown extra keys, a missing `program`, wrong types for either key, a key differing only in
// case and an empty table all end in the same mismatch text.
TEST(ProgramReader, EveryOtherValueGivesTheOneText) {
  for (const char* toml :
       {"5", "true", "[\"cmd\"]", "{ program = \"cmd\", extra = 1 }", "{ args = [\"a\"] }", "{ program = 5 }",
        "{ program = \"cmd\", args = \"a\" }", "{ program = \"cmd\", args = [1] }", "{ Program = \"cmd\" }", "{}"}) {
    SCOPED_TRACE(toml);
    const Result<Program> program = read_program(value_of(toml));
    ASSERT_FALSE(program.ok());
    EXPECT_EQ(program.error().message, kProgramMismatch);
  }
}

// Through read_logged, each coordinate is read on its own. A bad one is logged as a "Config error"
// prefixed with its key and left at 0, while the other keeps its value. An unknown key such as z
// adds an "Unused config key" warning after the errors.
TEST(DeltaReader, EachCoordinateOnItsOwn) {
  {
    const auto read = read_logged<Delta<std::uint16_t>>("x = 70000\ny = 3\nz = 1\n");
    EXPECT_EQ(read.record, (Delta<std::uint16_t>{0, 3}));
    EXPECT_EQ(read.logs,
              (std::vector<CapturedRecord>{
                  config_error("Config error: x: invalid value: integer `70000`, expected u16"), unused_key("z")}));
  }
  {
    const auto read = read_logged<Delta<std::int8_t>>("x = -3\ny = 2\n");
    EXPECT_EQ(read.record, (Delta<std::int8_t>{-3, 2}));
    EXPECT_TRUE(read.logs.empty());
  }
  {
    // A float gives "invalid type" while an integer out of range gives "invalid value". With both
    // keys bad, the two errors come in key order and both fields stay 0.
    const auto read = read_logged<Delta<std::int8_t>>("x = 1.5\ny = -129\n");
    EXPECT_EQ(read.record, (Delta<std::int8_t>{0, 0}));
    EXPECT_EQ(read.logs, (std::vector<CapturedRecord>{
                             config_error("Config error: x: invalid type: floating point `1.5`, expected i8"),
                             config_error("Config error: y: invalid value: integer `-129`, expected i8")}));
  }
  {
    // The i32 bounds are exact: -2147483648 is taken, and 2147483648 is one past the maximum, so
    // it is refused.
    const auto read = read_logged<Delta<std::int32_t>>("x = -2147483648\ny = 2147483648\n");
    EXPECT_EQ(read.record, (Delta<std::int32_t>{INT32_MIN, 0}));
    EXPECT_EQ(read.logs, (std::vector<CapturedRecord>{
                             config_error("Config error: y: invalid value: integer `2147483648`, expected i32")}));
  }
  // Called directly on a non-table value, read_delta returns the error rather than logging it, and
  // the error has no key prefix.
  EXPECT_EQ(read_delta<std::int32_t>(value_of("\"1x2\"")).error().message,
            "invalid type: string \"1x2\", expected a mapping");
}

// Replacement changes only the keys present: x becomes 10 and y stays 6. An unknown key is
// returned as an error text, not logged.
TEST(DeltaReplace, OnlyItsOwnKeys) {
  Delta<std::int32_t> delta{5, 6};
  EXPECT_EQ(replace_logged(delta, "x = 10\n").first, "");
  EXPECT_EQ(delta, (Delta<std::int32_t>{10, 6}));
  EXPECT_EQ(replace_logged(delta, "w = 1\n").first, "Field \"w\" does not exist");
  // A wrong type makes replace fail and leaves both coordinates as they were, (10, 6).
  EXPECT_EQ(delta.replace(value_of("{ y = 1.0 }")).error().message, "invalid type: floating point `1.0`, expected i32");
  EXPECT_EQ(delta, (Delta<std::int32_t>{10, 6}));
}

}  // namespace
}  // namespace vozizu::config
