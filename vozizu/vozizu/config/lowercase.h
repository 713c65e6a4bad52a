#pragma once
// Unicode lower-casing of UTF-8 text, as the readers of enumerated values and action names use it.
//
// Every code point is replaced by its lower-case mapping: the simple mapping of the Unicode data,
// plus the one unconditional mapping to two code points (U+0130 becomes "i" followed by U+0307).
// The context-dependent final form of the Greek capital sigma is not applied: U+03A3 always becomes
// U+03C3. Bytes that are not valid UTF-8 are copied unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vozizu::config {

std::string to_lowercase(std::string_view text);

namespace detail {
struct LowercasePair {
  std::uint32_t from;
  std::uint32_t to;
};
// Sorted by `from`; generated from UnicodeData.txt (gen/generate_lowercase.py).
extern const LowercasePair lowercase_pairs[];
extern const std::size_t lowercase_pair_count;
}  // namespace detail

}  // namespace vozizu::config
