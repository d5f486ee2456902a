/*
 * Passes one read at a time to a worker thread and its result back, through a single slot under
 * one mutex. Start sets asked_, which Work waits for; Work sets done_, which Finish waits for.
 * Both sides share one condition variable, so each waits on its own flag.
 */
#include "read_ahead.h"

#include <algorithm>
#include <cstring>

ReadAhead::ReadAhead(ByteSource& source) : source_(source), thread_([this](const std::stop_token& stop) { Work(stop); }) {}

ReadAhead::~ReadAhead() {
  if (busy_) Finish();
}

void ReadAhead::Start(char* buffer, std::size_t size, StretchChecks* checks) {
  {
    const std::lock_guard lock(mutex_);
    buffer_ = buffer;
    size_ = size;
    checks_ = checks;
    asked_ = true;
  }
  busy_ = true;
  changed_.notify_all();
}

std::ptrdiff_t ReadAhead::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
  // Cleared here, or the next Finish would return at once with this read's result.
  done_ = false;
  busy_ = false;
  return got_;
}

void ReadAhead::Work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!changed_.wait(lock, stop, [&] { return asked_; })) return;  // asked to stop
    asked_ = false;
    char* const buffer = buffer_;
    const std::size_t size = size_;
    StretchChecks* const checks = checks_;
    // The mutex is free during the read; the request was copied to locals for that.
    lock.unlock();
    if (checks != nullptr) checks->Wake();
    const std::ptrdiff_t got = source_.Read(buffer, size);
    Checked checked;
    if (checks != nullptr && got > 0) {
      // Line feeds are characters alone in both encodings checked: a
      // stretch may start after one and end with one.
      const std::size_t part = std::min(static_cast<std::size_t>(got), kFirstStretch);
      const auto* lf = static_cast<const char*>(std::memchr(buffer, '\n', part));
      const char* to = buffer + part;
      while (to > buffer && to[-1] != '\n') --to;
      // For "ab\ncd\nef" this checks "cd\n"; with a single line feed, to equals lf + 1 and nothing
      // is checked.
      if (lf != nullptr && to > lf + 1) checked = {lf + 1, to, checks->Check(lf + 1, to)};
    }
    lock.lock();
    // Stored even when empty, so no stretch of an earlier read remains.
    checked_ = checked;
    got_ = got;
    done_ = true;
    changed_.notify_all();
  }
}
