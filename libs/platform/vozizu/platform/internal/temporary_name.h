#pragma once
// Names of temporary files: ".tmp" and six random letters and digits.

#include <random>
#include <string>

namespace vozizu::platform::internal {

inline std::string random_temporary_name(std::mt19937& random) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string name = ".tmp";
  for (int i = 0; i < 6; ++i) name += kAlphabet[pick(random)];
  return name;
}

// Attempts at finding a free name before giving up.
inline constexpr int kTemporaryNameAttempts = 100;

}  // namespace vozizu::platform::internal
