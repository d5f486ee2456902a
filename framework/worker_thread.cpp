/*
 * Runs one job at a time on its own thread and posts its end to the dialog. The thread works with
 * captured copies, the poster and a shared running flag among them, and does not touch the
 * CWorkerThread object.
 */
#include "worker_thread.h"

#include "platform.h"
#include "wnd.h"

BOOL CWorkerThread::Reporter::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_poster->Post(message, wParam, lParam) ? TRUE : FALSE;
}

BOOL CWorkerThread::Start(CWnd& dialog, Job job, UINT doneMessage) {
  platform::DialogWindow* window = dialog.DialogWindow();
  if (window == nullptr || IsRunning()) return FALSE;
  if (m_thread.joinable()) m_thread.join();  // the last job has returned already
  auto running = std::make_shared<std::atomic<bool>>(true);
  m_running = running;
  m_thread = std::jthread(
      [job = std::move(job), reporter = Reporter(window->Poster()), running, doneMessage](std::stop_token stop) {
        job(stop, reporter);
        const bool stopped = stop.stop_requested();
        // Cleared before the post, so that the handler of doneMessage can already call Start
        // again.
        running->store(false);
        if (doneMessage != 0) reporter.Post(doneMessage, stopped ? TRUE : FALSE);
      });
  return TRUE;
}

void CWorkerThread::RequestStop() { m_thread.request_stop(); }

bool CWorkerThread::IsRunning() const { return m_running != nullptr && m_running->load(); }
