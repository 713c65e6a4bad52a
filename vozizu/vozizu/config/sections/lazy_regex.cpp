/*
 * Keeps the state behind `LazyRegex` handles in one heap `Data` that all copies share.
 * `run_erased`, which every use goes through, moves that state once from `Pattern` to `Compiled`
 * or `Uncompilable`. `in_use` marks a running operation, so a nested call returns false.
 */
#include "vozizu/config/sections/lazy_regex.h"

#include <fmt/format.h>

#include "vozizu/base/log.h"
#include "vozizu/base/quoted.h"
#include "vozizu/terminal/search/regex_search.h"

namespace vozizu::config {

struct LazyRegex::Data {
  State state = State::Pattern;
  std::string pattern;
  std::optional<terminal::RegexSearch> search;  // present in `Compiled`
  bool in_use = false;
};

LazyRegex::LazyRegex(std::string pattern) : data_(std::make_shared<Data>()) { data_->pattern = std::move(pattern); }

const std::string& LazyRegex::pattern() const { return data_->pattern; }

LazyRegex::State LazyRegex::state() const { return data_->state; }

bool LazyRegex::run_erased(void (*call)(void*, terminal::RegexSearch&), void* context) const {
  Data& data = *data_;
  // A nested call made during `call` ends here and does nothing while the search is lent out.
  if (data.in_use) {
    return false;
  }
  // Only the first use compiles; either outcome is final, so a failing pattern is logged only
  // once.
  if (data.state == State::Pattern) {
    regex::BuildResult<terminal::RegexSearch> built = terminal::RegexSearch::create(data.pattern);
    if (built) {
      data.search.emplace(std::move(built).value());
      data.state = State::Compiled;
    } else {
      log::error(kUiConfigLogTarget, "could not compile hint regex: {}", built.error().to_string());
      data.state = State::Uncompilable;
    }
  }
  if (data.state != State::Compiled) {
    return false;
  }
  data.in_use = true;
  // Clears `in_use` when the function leaves, also when `call` throws, so the regex never stays
  // borrowed.
  struct Release {
    Data& data;
    ~Release() { data.in_use = false; }
  } release{data};
  call(context, *data.search);
  return true;
}

bool operator==(const LazyRegex& a, const LazyRegex& b) {
  if (a.data_ == b.data_) {
    return true;
  }
  // Only two untouched patterns compare by text.
  return a.data_->state == LazyRegex::State::Pattern && b.data_->state == LazyRegex::State::Pattern &&
         a.data_->pattern == b.data_->pattern;
}

std::string LazyRegex::to_string() const {
  const Data& data = *data_;
  if (data.in_use) {
    return "LazyRegex(<borrowed>)";
  }
  switch (data.state) {
    case State::Pattern: return fmt::format("LazyRegex(Pattern({}))", vozizu::quoted(data.pattern));
    case State::Compiled:
      return fmt::format("LazyRegex(Compiled({}, {}))", vozizu::quoted(data.pattern),
                         terminal::to_string(*data.search));
    case State::Uncompilable: return fmt::format("LazyRegex(Uncompilable({}))", vozizu::quoted(data.pattern));
  }
  return "LazyRegex";
}

}  // namespace vozizu::config
