#pragma once
// For tests that start vozizu_launch_test_child (its path comes in VOZIZU_LAUNCH_TEST_CHILD): where the
// child is, and waiting for the report it writes.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

namespace vozizu::platform::launch_test {

inline std::string child_program() {
  std::string path = VOZIZU_LAUNCH_TEST_CHILD;
#ifdef _WIN32
  // The build's path is a Unix one; Wine shows the Unix file system as drive Z:.
  if (!path.empty() && path.front() == '/') {
    for (char& c : path) {
      if (c == '/') {
        c = '\\';
      }
    }
    path = "Z:" + path;
  }
#endif
  return path;
}

// The child's report once it has appeared (it is renamed into place complete, and is never empty),
// or empty after a generous deadline. A report that cannot be read yet (the rename still holds it) is
// read again.
inline std::string wait_for_report(const std::filesystem::path& report) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    if (std::filesystem::exists(report, ignored)) {
      std::ifstream in(report, std::ios::binary);
      std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      if (!contents.empty()) {
        return contents;
      }
    }
    std::this_thread::yield();
  }
  return {};
}

}  // namespace vozizu::platform::launch_test
