// Builds automata from arbitrary pattern bytes and runs them over a short text: no crash, no hang.
// The input is the pattern, optionally followed by a NUL and a text to search.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vozizu/regex/lazy_dfa.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) {  // long patterns only cost time; nesting and size limits have their own tests
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
  for (bool reversed : {false, true}) {
    vozizu::regex::DfaOptions options;
    options.reversed = reversed;
    options.cache_capacity = 64 * 1024;
    vozizu::regex::BuildResult<vozizu::regex::LazyDfa> dfa = vozizu::regex::LazyDfa::build(pattern, options);
    if (!dfa) {
      (void)dfa.error().to_string();
      return 0;
    }
    vozizu::Result<vozizu::regex::LazyDfa::State> state = dfa->start(false);
    for (std::size_t i = 0; state && i < text.size() && !dfa->is_dead(*state); ++i) {
      state = dfa->next(*state, static_cast<std::uint8_t>(text[i]));
    }
    if (state) {
      (void)dfa->next_eoi(*state);
    }
  }
  return 0;
}
