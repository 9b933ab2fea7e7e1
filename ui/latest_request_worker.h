// LatestRequestWorker: a worker thread that runs the latest request it is
// given and no other, as a render thread does. A new request supersedes
// the pending one, which is dropped, and tells the running one that it is
// no longer wanted through the flag its work watches; that work returns
// soon and the new request runs next. Every long job of the window runs on
// one: the conversion (ConversionRunner) and the preview's pictures
// (PageRenderThread).
//
// Owned and fed by one thread (the GUI thread); the work runs on the
// worker's own, which starts with the first request. Destroying the worker
// supersedes the running work and waits for it.
#ifndef CALVANE_UI_LATEST_REQUEST_WORKER_H_
#define CALVANE_UI_LATEST_REQUEST_WORKER_H_

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace calvane {

template <typename Request>
class LatestRequestWorker {
 public:
  // Called on the worker thread for each request that is not superseded
  // before it starts; superseded is set once a newer request (or cancel,
  // or the end) has come.
  using Work = std::function<void(Request& request,
                                  const std::atomic<bool>& superseded)>;

  explicit LatestRequestWorker(Work work) : work_(std::move(work)) {}
  ~LatestRequestWorker() {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
      pending_.reset();
      superseded_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  LatestRequestWorker(const LatestRequestWorker&) = delete;
  LatestRequestWorker& operator=(const LatestRequestWorker&) = delete;

  // Runs request next, superseding the pending and the running ones.
  void post(Request request) {
    {
      const std::lock_guard lock(mutex_);
      pending_ = std::move(request);
      superseded_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_one();
  }

  // Drops the pending request and supersedes the running one.
  void cancel() {
    const std::lock_guard lock(mutex_);
    pending_.reset();
    superseded_ = true;
  }

 private:
  void run() {
    for (;;) {
      std::optional<Request> request;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return pending_ || quit_; });
        if (quit_) return;
        request = std::move(pending_);
        pending_.reset();
        superseded_ = false;
      }
      work_(*request, superseded_);
    }
  }

  const Work work_;
  // The standard library's mutex rather than Qt's, so that the thread
  // sanitizer, which sees into the one and not into the other, can check
  // the hand-over.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Request> pending_;  // guarded by mutex_
  bool quit_ = false;               // guarded by mutex_
  std::atomic<bool> superseded_{false};
  std::thread thread_;
};

}  // namespace calvane

#endif  // CALVANE_UI_LATEST_REQUEST_WORKER_H_
