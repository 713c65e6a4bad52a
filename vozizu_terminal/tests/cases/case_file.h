#pragma once
// Reading terminal case files (README.md in this folder describes the format).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vozizu::terminal::testing {

// One line of a case after its keyword(s): bare words and decoded strings in order.
struct CaseStep {
  std::size_t line_number = 0;
  // "feed", "end-sync", "tick", "size" or "expect <what>".
  std::string directive;
  std::vector<std::string> words;    // bare words (numbers, names, key=value without quotes)
  std::vector<std::string> strings;  // quoted strings, decoded
  // For `expect cell`: each key=value in order; quoted values are decoded.
  std::vector<std::pair<std::string, std::string>> pairs;
};

struct TermCase {
  std::string file;
  std::size_t line_number = 0;
  std::string name;
  std::vector<CaseStep> steps;
};

struct CaseFileResult {
  std::vector<TermCase> cases;
  // "file:line: reason" for every line that could not be read.
  std::vector<std::string> errors;
};

CaseFileResult read_case_file(std::string_view file_name, std::string_view text);

}  // namespace vozizu::terminal::testing
