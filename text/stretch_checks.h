#pragma once

// Checks the text of stretches of a reader's buffer, each ending in a line
// feed, ahead of the records read from them: on up to three other threads
// once an input in code page 932 is large (one for UTF-8, where the reader
// is spared waking it), and on the reader's own thread where it comes to a
// stretch no other has taken. A record that lies inside a stretch found
// valid needs no check of its own; one that does not (its stretch had a fault, or it crosses two)
// is checked as before, so that what is reported never depends on the
// threads.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "encoding.h"

class StretchChecks {
 public:
  // `woken_elsewhere`: Wake is called on another thread than the reader's
  // (ReadAhead's).
  StretchChecks(Encoding encoding, bool woken_elsewhere) : encoding_(encoding), woken_elsewhere_(woken_elsewhere) {}
  ~StretchChecks();
  StretchChecks(const StretchChecks&) = delete;
  StretchChecks& operator=(const StretchChecks&) = delete;

  // Checks [from, to) from here on; its bytes stay put until Clear. The
  // other threads start on what was added at Wake: once for the stretches
  // of a read, not once each, as waking a thread costs the reader a call
  // to the system.
  void Add(const char* from, const char* to);
  void Wake();
  // Adds [from, to) found valid or not by Check already.
  void AddChecked(const char* from, const char* to, bool valid);
  // Whether [from, to) is valid text, on any thread.
  bool Check(const char* from, const char* to) const;
  // Whether [from, to) lies inside one stretch found valid; that stretch
  // in `valid_from` and `valid_to` where it is. False, never waiting, where
  // another thread is checking it still: the record is then checked alone,
  // so that a busy machine slows the reader no more than checking every
  // record would. Asked in the order of the bytes: stretches before `from`
  // are not looked at again.
  bool Valid(const char* from, const char* to, const char*& valid_from, const char*& valid_to);
  // Waits for the checks under way and forgets every stretch: before the
  // bytes are moved.
  void Clear();

 private:
  enum State : std::uint8_t { kPending, kValid, kInvalid };
  struct Stretch {
    const char* from;
    const char* to;
    std::atomic<std::uint8_t> state{kPending};
  };

  void Run(Stretch& stretch) const;
  // Checks `stretch` on this thread where no other has taken it.
  void TakeOver(Stretch& stretch);
  void Work();

  Encoding encoding_;
  bool woken_elsewhere_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Stretch>> stretches_;  // only the reader's thread adds and removes
  std::size_t next_ = 0;                           // the first not yet taken by a thread; under mutex_
  std::size_t cursor_ = 0;                         // the reader's place
  std::uint64_t bytes_added_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};
