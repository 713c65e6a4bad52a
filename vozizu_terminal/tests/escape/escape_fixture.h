#pragma once
// A terminal fed through an `EscapeProcessor` with a clock the test moves by hand.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/points.h"
#include "support/term_fixture.h"
#include "support/term_text.h"
#include "vozizu/base/log_capture.h"
#include "vozizu/terminal/escape/processor.h"

namespace vozizu::terminal::testing {

struct ManualClock {
  escape::SyncUpdate::TimePoint now{std::chrono::seconds(100)};
};

struct EscapeFixture : TermFixture {
  explicit EscapeFixture(TermSize size = TermSize{80, 24}, TermOptions options = default_options())
      : TermFixture(size, std::move(options)), processor([this] { return clock.now; }) {}

  void feed(std::string_view bytes) {
    processor.advance(term,
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  std::string line(std::int32_t line) const { return line_text(term, line); }
  Point cursor() const { return term.grid().cursor.point; }
  // The texts of the PtyWrite events so far.
  std::vector<std::string> replies() const {
    std::vector<std::string> texts;
    for (const auto& write : listener->of_kind<events::PtyWrite>()) texts.push_back(write.text);
    return texts;
  }

  ManualClock clock;
  EscapeProcessor processor;
};

// The texts of the captured records of one log target, in order.
inline std::vector<std::string> texts_at(const log::ScopedCapture& capture, std::string_view target) {
  std::vector<std::string> texts;
  for (const auto& record : capture.records()) {
    if (record.target == target) texts.push_back(record.text);
  }
  return texts;
}

}  // namespace vozizu::terminal::testing
