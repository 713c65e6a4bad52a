// The documents of the TOML test suite (from a system package; the folder comes from CMake):
// every valid one parses and prints back byte for byte, every invalid one is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vozizu/tomledit/document.h"

namespace vozizu::tomledit {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> documents_in(const char* folder) {
  std::vector<fs::path> paths;
  for (const auto& item : fs::recursive_directory_iterator(fs::path(VOZIZU_TOML_TEST_DIR) / folder)) {
    if (item.is_regular_file() && item.path().extension() == ".toml") {
      paths.push_back(item.path());
    }
  }
  return paths;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_newer_than_toml_1_0(const fs::path& path) {
  return path.filename() == "escape-esc.toml";  // "\e" came after 1.0
}

TEST(Suite, ValidDocumentsRoundTrip) {
  const std::vector<fs::path> paths = documents_in("valid");
  ASSERT_GE(paths.size(), 90u);
  for (const fs::path& path : paths) {
    if (is_newer_than_toml_1_0(path)) {
      continue;
    }
    const std::string text = read_file(path);
    Result<Document> document = Document::parse(text);
    ASSERT_TRUE(document.ok()) << path << ": " << document.error().message;
    EXPECT_EQ(document->print(), text) << path;
  }
}

TEST(Suite, InvalidDocumentsAreRefused) {
  const std::vector<fs::path> paths = documents_in("invalid");
  ASSERT_GE(paths.size(), 200u);
  for (const fs::path& path : paths) {
    Result<Document> document = Document::parse(read_file(path));
    EXPECT_FALSE(document.ok()) << path;
  }
}

}  // namespace
}  // namespace vozizu::tomledit
