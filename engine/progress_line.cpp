/*
 * Draws and redraws one line on a terminal by going back to its start with a carriage return. The
 * caller asks Due before each Show, and calls Clear before anything else is written to the stream.
 */
#include "progress_line.h"

#include <cstdio>
#include <string>

ProgressLine::ProgressLine(ByteSink& err, bool terminal, std::function<double()> seconds, const Messages& messages)
    : err_(err), terminal_(terminal && seconds), seconds_(std::move(seconds)), messages_(messages) {
  if (terminal_) started_ = last_ = seconds_();
}

bool ProgressLine::Due() {
  if (!terminal_) return false;
  const double now = seconds_();
  return now - started_ >= 1.0 && now - last_ >= 0.25;
}

void ProgressLine::Show(std::uint64_t bytes_done, std::optional<std::uint64_t> bytes_total) {
  if (!terminal_) return;
  const double now = seconds_();
  last_ = now;
  char done[32], total[32], rate[32];
  const double megabytes = static_cast<double>(bytes_done) / 1e6;
  std::snprintf(done, sizeof done, "%.1f", megabytes);
  // Needs time to have passed since the constructor read the clock; asking Due first ensures at
  // least one second, so this does not divide by zero.
  const double per_second = megabytes / (now - started_);
  std::snprintf(rate, sizeof rate, per_second < 10 ? "%.1f" : "%.0f", per_second);
  std::string line = "\r";
  if (bytes_total) {
    std::snprintf(total, sizeof total, "%.1f", static_cast<double>(*bytes_total) / 1e6);
    line += Format(messages_.progress, {done, total, rate});
  } else {
    line += Format(messages_.progress_unknown, {done, rate});
  }
  // Covers the tail of a longer line drawn before, as when the rate drops from 1000 to 999.
  line += "   ";
  err_.Write(line.data(), line.size());
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  const std::string clear = "\r" + std::string(60, ' ') + "\r";
  err_.Write(clear.data(), clear.size());
  shown_ = false;
}
