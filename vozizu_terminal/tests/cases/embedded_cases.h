#pragma once
// The case files, compiled into the test so that it needs no file access (it also runs under Wine).

#include <string_view>
#include <vector>

namespace vozizu::terminal::testing {

struct EmbeddedCaseFile {
  std::string_view name;
  std::string_view text;
};

// Generated from tests/cases/*.case by embed_cases.cmake.
const std::vector<EmbeddedCaseFile>& embedded_case_files();

}  // namespace vozizu::terminal::testing
