/*
 * Stores each record the logger emits under a lock, and swaps a capture sink in and out of the
 * global logger for one scope.
 */
#include "vozizu/base/log_capture.h"

#include <ostream>

namespace vozizu::log {

void CaptureSink::write(const Record& record) {
  std::lock_guard lock(mutex_);
  // The record's text and target are views that may end with this call, so both are copied into
  // owned strings.
  records_.push_back(CapturedRecord{record.level, std::string(record.target), std::string(record.text)});
}

std::vector<CapturedRecord> CaptureSink::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<CapturedRecord> CaptureSink::records_at(Level level) const {
  std::lock_guard lock(mutex_);
  std::vector<CapturedRecord> result;
  for (const auto& record : records_) {
    if (record.level == level) {
      result.push_back(record);
    }
  }
  return result;
}

void CaptureSink::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

// The sink and level in place are read before its own are installed, so the destructor can put
// them back.
ScopedCapture::ScopedCapture(Level level) : previous_sink_(log::sink()), previous_level_(max_level()) {
  set_sink(&sink_);
  set_max_level(level);
}

ScopedCapture::~ScopedCapture() {
  set_sink(previous_sink_);
  set_max_level(previous_level_);
}

void PrintTo(const CapturedRecord& record, std::ostream* os) {
  *os << '[' << level_name(record.level) << ' ' << record.target << "] " << record.text;
}

}  // namespace vozizu::log
