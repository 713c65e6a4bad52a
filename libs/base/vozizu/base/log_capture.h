#pragma once
// A sink that keeps every record in memory, for tests that assert exact log texts and their order.

#include <mutex>
#include <string>
#include <vector>

#include "vozizu/base/log.h"

namespace vozizu::log {

struct CapturedRecord {
  Level level;
  std::string target;
  std::string text;

  bool operator==(const CapturedRecord&) const = default;
};

class CaptureSink final : public Sink {
 public:
  void write(const Record& record) override;

  std::vector<CapturedRecord> records() const;
  // Records at exactly this level, in order.
  std::vector<CapturedRecord> records_at(Level level) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<CapturedRecord> records_;
};

// Installs a CaptureSink and a maximum level for its lifetime, then restores what was there before.
class ScopedCapture {
 public:
  explicit ScopedCapture(Level level = Level::Trace);
  ~ScopedCapture();
  ScopedCapture(const ScopedCapture&) = delete;
  ScopedCapture& operator=(const ScopedCapture&) = delete;

  CaptureSink& sink() { return sink_; }
  std::vector<CapturedRecord> records() const { return sink_.records(); }

 private:
  CaptureSink sink_;
  Sink* previous_sink_;
  Level previous_level_;
};

void PrintTo(const CapturedRecord& record, std::ostream* os);

}  // namespace vozizu::log
