#pragma once

// Reads a source on a thread of its own, one read at a time, into the part
// of a buffer its reader will fill next, while the reader works on what it
// has: the copy out of the system's file cache then no longer adds to the
// reader's own time. A read is started and later finished, never two at
// once; the source is read by that thread alone while one is under way.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <thread>

#include "byte_source.h"
#include "stretch_checks.h"

class ReadAhead {
 public:
  explicit ReadAhead(ByteSource& source);
  ~ReadAhead();  // after the read under way, if any
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Starts reading up to `size` bytes into `buffer`, which stays untouched
  // until Finish; no read may be under way. Wakes the threads of `checks`
  // (if any; it lives until Finish) first, sparing the caller that call,
  // then checks the text read from its first line feed through one in its
  // first kFirstStretch bytes: the stretch the caller comes to first, and
  // would check itself before the checks' threads, woken, could take it.
  void Start(char* buffer, std::size_t size, StretchChecks* checks);
  bool busy() const { return busy_; }
  // Waits for the read started, and gives what ByteSource::Read gave.
  std::ptrdiff_t Finish();
  // After Finish: the stretch checked, if any (from is null where none was).
  struct Checked {
    const char* from = nullptr;
    const char* to = nullptr;
    bool valid = false;
  };
  const Checked& checked() const { return checked_; }

  // About what the reader takes of a table while the checks' threads wake
  // (tens of microseconds), and a quarter of a read: checked well before
  // the reader is through the read before.
  static constexpr std::size_t kFirstStretch = std::size_t{128} << 10;

 private:
  void Work(const std::stop_token& stop);

  ByteSource& source_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  char* buffer_ = nullptr;  // the read asked for, under mutex_
  std::size_t size_ = 0;
  StretchChecks* checks_ = nullptr;
  Checked checked_;
  bool asked_ = false;
  bool done_ = false;  // and its result
  std::ptrdiff_t got_ = 0;
  bool busy_ = false;  // the reader's own: a read was started and not finished
  std::jthread thread_;  // last: it starts once the rest is ready, and stops first
};
