#pragma once
// The configuration files of tests/corpus, compiled in (see CMakeLists.txt).

#include <string_view>
#include <vector>

struct CorpusFile {
  std::string_view name;
  std::string_view text;
};

const std::vector<CorpusFile>& corpus_files();
