#pragma once

// Tells a stalled transfer from a slow one where the platform has no such
// limit of its own (WinHTTP's receive timeout catches only silence): the
// transfer is stalled when, over a whole period of `time`, fewer bytes came
// than `bytes_per_second` times its length. A long transfer at a steady
// pace never is.

#include <chrono>
#include <cstdint>

class LowSpeedWatch {
 public:
  using Clock = std::chrono::steady_clock;
  LowSpeedWatch(std::uint32_t bytes_per_second, std::chrono::seconds time, Clock::time_point start)
      : bytes_per_second_(bytes_per_second), time_(time), window_start_(start) {}

  // `received`: the bytes so far. True once a whole period was too slow.
  bool Stalled(Clock::time_point now, std::uint64_t received) {
    const auto elapsed = now - window_start_;
    if (elapsed < time_) return false;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (static_cast<double>(received - window_bytes_) < bytes_per_second_ * seconds) return true;
    window_start_ = now;
    window_bytes_ = received;
    return false;
  }

 private:
  std::uint32_t bytes_per_second_;
  Clock::duration time_;
  Clock::time_point window_start_;
  std::uint64_t window_bytes_ = 0;
};
