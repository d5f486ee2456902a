#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "win_types.h"

class CWnd;

namespace platform {
class MessagePoster;
}

// Runs a job on a thread of its own while the dialog stays responsive. The
// job tells the dialog how it goes by posting messages (WM_APP + n), which
// the dialog's message map (ON_MESSAGE) takes on the dialog's own thread,
// and it returns soon after its stop token asks it to. Messages posted after
// the dialog's window is gone are dropped, so they carry values, never
// pointers to memory the receiver would free.
class CWorkerThread {
 public:
  // What the job posts through, to the dialog it was started for.
  class Reporter {
   public:
    explicit Reporter(std::shared_ptr<platform::MessagePoster> poster) : m_poster(std::move(poster)) {}
    // Queues a message for the dialog; FALSE once its window is gone.
    BOOL Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

   private:
    std::shared_ptr<platform::MessagePoster> m_poster;
  };
  using Job = std::function<void(std::stop_token, const Reporter&)>;

  CWorkerThread() = default;
  // Asks a running job to stop and waits for it to return.
  ~CWorkerThread() = default;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Starts the job for a dialog whose window exists. Once the job has
  // returned, posts doneMessage (0: none) with wParam TRUE when it had been
  // asked to stop. FALSE, starting nothing, while a job still runs or when
  // the dialog has no window.
  BOOL Start(CWnd& dialog, Job job, UINT doneMessage = 0);
  // Asks the job to stop; it ends when it next looks at its stop token.
  void RequestStop();
  // From Start until the job has returned.
  bool IsRunning() const;

 private:
  std::shared_ptr<std::atomic<bool>> m_running;  // shared with the thread
  std::jthread m_thread;                         // last: joined first
};
