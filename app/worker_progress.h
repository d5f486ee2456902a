#pragma once

// What the list window and 「登録簿」 share about their worker threads: how
// far the job has come, told to the window in steps, and what the job hands
// back once it has ended.

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "framework/framework.h"

// A progress bar's range: the job's share done, in thousandths.
inline constexpr int kProgressSteps = 1000;

// Posts a job's progress to its window: a new step at most every 100 ms, so
// that the window has time for the user between them.
class ProgressPoster {
 public:
  ProgressPoster(const CWorkerThread::Reporter& reporter, UINT message) : m_reporter(reporter), m_message(message) {}

  // `share`: 0 to 1.
  void Report(double share) {
    const int step = static_cast<int>(share * kProgressSteps);
    const auto now = std::chrono::steady_clock::now();
    if (step == m_reported || now - m_lastPost < kInterval) return;
    m_lastPost = now;
    m_reported = step;
    m_reporter.Post(m_message, static_cast<WPARAM>(step));
  }

 private:
  static constexpr std::chrono::milliseconds kInterval{100};
  const CWorkerThread::Reporter& m_reporter;
  UINT m_message;
  int m_reported = 0;
  std::chrono::steady_clock::time_point m_lastPost = std::chrono::steady_clock::now() - kInterval;
};

// What a job hands back to the window's thread: put by the job as it ends,
// taken by the window when the job's done message comes.
template <class T>
class WorkerResult {
 public:
  void Put(T value) {
    const std::lock_guard lock(m_mutex);
    m_value = std::move(value);
  }
  std::optional<T> Take() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_value, std::nullopt);
  }

 private:
  std::mutex m_mutex;
  std::optional<T> m_value;
};
