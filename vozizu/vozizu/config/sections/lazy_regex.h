#pragma once
// A hint's regular expression, compiled the first time it is used.
//
// The configuration holds each hint pattern as text. Compiling builds four lazy automata, most hints
// are never used, and a bad pattern must not stop anything, so the pattern is compiled on the first
// `with_compiled` and the result is kept: the compiled search (with its automata caches) serves every
// later use, and a pattern that fails to compile is reported once ("could not compile hint regex: {}",
// ERROR, target `vozizu::config::ui_config`) and never tried again.
//
// A `LazyRegex` is a shared handle: copies share one state (pattern, compiled, or uncompilable), which
// goes with the last handle. The state is mutable behind a const handle; it is used on the UI thread
// only, and never from inside another use of the same regex (such a nested use finds nothing).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vozizu::terminal {
struct RegexSearch;
}  // namespace vozizu::terminal

namespace vozizu::config {

// The target of the error a hint's regex that does not compile reports (once per hint).
inline constexpr std::string_view kUiConfigLogTarget = "vozizu::config::ui_config";

class LazyRegex {
 public:
  enum class State : std::uint8_t { Pattern, Compiled, Uncompilable };

  // A new regex in the `Pattern` state; nothing is compiled.
  explicit LazyRegex(std::string pattern);

  const std::string& pattern() const;
  State state() const;

  // Runs `operation` on the compiled search, compiling it first when this is the first use. The result
  // is whether `operation` ran (void operations) or its result; nothing when the pattern does not
  // compile.
  template <typename Operation>
  auto with_compiled(Operation&& operation) const {
    using Result = std::invoke_result_t<Operation&, terminal::RegexSearch&>;
    if constexpr (std::is_void_v<Result>) {
      return run([&](terminal::RegexSearch& search) { operation(search); });
    } else {
      std::optional<Result> result;
      run([&](terminal::RegexSearch& search) { result.emplace(operation(search)); });
      return result;
    }
  }

  // Equal when both handles share one state, or both are still uncompiled patterns of the same text.
  // Once a regex has been used (compiled or failed) it equals only its own copies.
  friend bool operator==(const LazyRegex& a, const LazyRegex& b);

  // `LazyRegex(Pattern("a+"))`, `LazyRegex(Compiled("a+", RegexSearch { .. }))`,
  // `LazyRegex(Uncompilable("("))`, or `LazyRegex(<borrowed>)` while in use.
  std::string to_string() const;

 private:
  struct Data;

  // A non-owning callable: runs `callable` on the compiled search; false when there is none.
  template <typename Callable>
  bool run(Callable&& callable) const {
    return run_erased(
        [](void* context, terminal::RegexSearch& search) {
          (*static_cast<std::remove_reference_t<Callable>*>(context))(search);
        },
        &callable);
  }
  bool run_erased(void (*call)(void*, terminal::RegexSearch&), void* context) const;

  std::shared_ptr<Data> data_;
};

}  // namespace vozizu::config
