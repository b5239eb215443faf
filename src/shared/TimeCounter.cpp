/*
 * Measures spans on a clock that never goes backwards and turns a count into a rate; Start may be
 * called again to begin a new span.
 */
#include "shared/TimeCounter.h"

#include <cstdio>

namespace bm {

void _TimeCounter::Start() {
  start_ = Clock::now();
  started_ = true;
  running_ = true;
}

void _TimeCounter::Stop() {
  // A second Stop keeps the first end time.
  if (running_) {
    stop_ = Clock::now();
    running_ = false;
  }
}

double _TimeCounter::Seconds() const {
  if (!started_)
    return 0.0;
  Clock::time_point end = running_ ? Clock::now() : stop_;
  return std::chrono::duration<double>(end - start_).count();
}

std::string _TimeCounter::PerSecond(int64_t count, const char *suffix) const {
  // The clock ticks in nanoseconds; a zero span still gives a finite rate.
  double seconds = Seconds();
  if (seconds < 1e-9)
    seconds = 1e-9;
  // The largest rate, about 9.2e18 / 1e-9 = 9.2e27, has 28 digits before the point, so it fits.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f",
                static_cast<double>(count) / seconds);
  std::string text = buffer;
  if (suffix)
    text += suffix;
  return text;
}

} // namespace bm
