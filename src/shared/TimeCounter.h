// _TimeCounter: a stopwatch on the steady clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace bm {

class _TimeCounter {
public:
  void Start();
  void Stop();
  // Seconds from Start to Stop, or to now while running; 0 before Start.
  double Seconds() const;
  // count / Seconds() as text with two decimals ("1234.50"), followed by
  // suffix when given.
  std::string PerSecond(int64_t count, const char *suffix = nullptr) const;

private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_{};
  Clock::time_point stop_{};
  bool started_ = false;
  bool running_ = false;
};

} // namespace bm
