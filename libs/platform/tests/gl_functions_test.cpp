// Loading the GL function table by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vozizu/platform/gl_api.h"

namespace vozizu::gl {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Driver for the lookup callback: symbols maps the names it knows to addresses, and asked records
// every name it is queried with, in order.
struct Driver {
  std::map<std::string, void*> symbols;
  std::vector<std::string> asked;
};

// Has the lookup callback's shape; the context pointer carries the Driver, so each query is logged
// before an unknown name yields nullptr.
void* lookup(const char* name, void* context) {
  auto& driver = *static_cast<Driver*>(context);
  driver.asked.emplace_back(name);
  auto found = driver.symbols.find(name);
  return found == driver.symbols.end() ? nullptr : found->second;
}

// The elements serve only as distinct addresses, so each loaded pointer can be traced back to the
// symbol it came from.
int marker[4];

// glDebugMessageCallback exists only under its KHR name, while glGetGraphicsResetStatus exists
// under both names, so the core address must be the one taken.
TEST(GlFunctionTable, CoreNamesWinAndSuffixedNamesFillTheGaps) {
  Driver driver;
  driver.symbols["glClear"] = &marker[0];
  driver.symbols["glDebugMessageCallbackKHR"] = &marker[1];
  driver.symbols["glGetGraphicsResetStatus"] = &marker[2];
  driver.symbols["glGetGraphicsResetStatusKHR"] = &marker[3];
  GlFunctions table;
  load_gl_functions(table, lookup, &driver);

  EXPECT_EQ(reinterpret_cast<void*>(table.glClear), &marker[0]);
  EXPECT_EQ(reinterpret_cast<void*>(table.glDebugMessageCallback), &marker[1]);
  EXPECT_EQ(reinterpret_cast<void*>(table.glGetGraphicsResetStatus), &marker[2]);
  // The alternative is asked only when the core name fails.
  EXPECT_THAT(driver.asked, Not(Contains("glGetGraphicsResetStatusKHR")));
  // glGenVertexArrays is absent, so its OES form was tried; it is absent too, and the table
  // reports the core name as missing.
  EXPECT_THAT(driver.asked, Contains("glGenVertexArraysOES"));
  EXPECT_THAT(driver.asked, Not(Contains("glClearKHR")));

  const std::vector<std::string_view> missing = missing_gl_functions(table);
  EXPECT_THAT(missing, Not(Contains("glClear")));
  EXPECT_THAT(missing, Not(Contains("glDebugMessageCallback")));
  EXPECT_THAT(missing, Contains("glGenVertexArrays"));
  EXPECT_THAT(missing, Contains("glGetString"));
}

TEST(GlFunctionTable, ADriverWithEverythingLeavesNothingMissing) {
  struct AnyName {
    static void* lookup(const char*, void*) { return &marker[0]; }
  };
  GlFunctions table;
  // Every name resolves, so no entry stays null; the null context is never read by this lookup.
  load_gl_functions(table, AnyName::lookup, nullptr);
  EXPECT_TRUE(missing_gl_functions(table).empty());
}

}  // namespace
}  // namespace vozizu::gl
