#pragma once
// PCRE2 with its JIT compiler, the outside reference the search and regex benchmarks measure the
// engine against (native builds only: Debian's libpcre2-dev). Patterns are UTF-8 with Unicode
// classes (\w, \s, \b as the engine reads them); texts must be valid UTF-8.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vozizu::bench {

class Pcre2Jit {
 public:
  Pcre2Jit(std::string_view pattern, bool case_insensitive) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    const std::uint32_t options = PCRE2_UTF | PCRE2_UCP | (case_insensitive ? PCRE2_CASELESS : 0u);
    code_ =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr);
    if (code_ == nullptr) {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(error, message, sizeof message);
      throw std::runtime_error(std::string("pcre2_compile: ") + reinterpret_cast<const char*>(message));
    }
    if (pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) != 0) throw std::runtime_error("pcre2_jit_compile failed");
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  }
  ~Pcre2Jit() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
  }
  Pcre2Jit(const Pcre2Jit&) = delete;
  Pcre2Jit& operator=(const Pcre2Jit&) = delete;

  // The first match at or after `from`: its start and end offsets.
  std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view text, std::size_t from) {
    const int rc = pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from,
                                   PCRE2_NO_UTF_CHECK, data_, nullptr);
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
    return std::make_pair(static_cast<std::size_t>(ovector[0]), static_cast<std::size_t>(ovector[1]));
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

}  // namespace vozizu::bench
