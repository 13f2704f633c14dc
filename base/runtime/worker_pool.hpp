#pragma once
// The asynchronous runtime: a fixed set of worker threads that run submitted tasks, each task once, in any
// order and at the same time as one another. Shut down once, at exit; tasks submitted after that are dropped.
// A worker that runs out of tasks in a burst (its last task came right behind another) looks for the next one for
// a moment before it sleeps: in a burst of small tasks, each sent soon after the last, neither the sender nor the
// worker then pays for a wake-up. A task that comes alone costs no looking.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

class WorkerPool {
 public:
  // max(4, hardware threads).
  static std::size_t default_size();

  explicit WorkerPool(std::size_t threads = default_size());
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task`. Any thread. Returns false (and drops the task) once the pool is shutting down.
  bool spawn(std::function<void()> task);

  // Stops taking tasks, drops queued ones, and waits up to `grace` for running tasks to end; workers that end
  // are joined. A worker still busy after that (a task blocked on the network, say) is let go: it owns its
  // share of the pool's state, so nothing it uses is destroyed under it, and the process exit ends it.
  void shutdown(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    std::atomic<bool> queued{false};  // !queue.empty(), for the workers that look without the lock
    std::size_t looking = 0;          // workers looking for a task before they sleep
    std::size_t running = 0;
    std::size_t alive = 0;
    bool stopping = false;
  };
  static void work(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::vector<std::thread> threads_;
};

}  // namespace base
