#include "base/runtime/worker_pool.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace base {

std::size_t WorkerPool::default_size() { return std::max<std::size_t>(4, std::thread::hardware_concurrency()); }

WorkerPool::WorkerPool(std::size_t threads) : state_(std::make_shared<State>()) {
  threads = std::max<std::size_t>(1, threads);
  state_->alive = threads;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back(work, state_);
}

WorkerPool::~WorkerPool() { shutdown(); }

namespace {

// How long a worker that ran out of tasks looks for the next one before it sleeps.
constexpr auto kLookFor = std::chrono::microseconds(50);

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

bool WorkerPool::spawn(std::function<void()> task) {
  bool wake = false;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return false;
    state_->queue.push_back(std::move(task));
    state_->queued.store(true, std::memory_order_relaxed);
    // A worker that is looking takes it; otherwise one is woken.
    wake = state_->looking == 0;
  }
  if (wake) state_->wake.notify_one();
  return true;
}

void WorkerPool::work(std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  bool burst = false;  // the last task came right behind another one
  for (;;) {
    bool found = false;
    if (state->queue.empty() && !state->stopping && burst) {
      // Out of tasks in a burst: look for the next one for a moment before sleeping. In a burst each task comes
      // soon after the last; one found this way costs neither its sender nor this worker a wake-up.
      ++state->looking;
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kLookFor;
      while (!state->queued.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
        for (int i = 0; i < 32; ++i) pause_briefly();
      lock.lock();
      --state->looking;
      found = !state->queue.empty();
    }
    state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
    if (state->stopping) break;
    burst = found || state->queue.size() > 1;
    std::function<void()> task = std::move(state->queue.front());
    state->queue.pop_front();
    state->queued.store(!state->queue.empty(), std::memory_order_relaxed);
    // Tasks sent while workers were looking woke nobody: if more wait and no one is looking, wake a worker.
    if (!state->queue.empty() && state->looking == 0) state->wake.notify_one();
    ++state->running;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "a task ended with an exception: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "a task ended with an exception\n");
    }
    task = nullptr;  // release what the task holds before counting it as done
    lock.lock();
    --state->running;
  }
  --state->alive;
  state->idle.notify_all();
}

void WorkerPool::shutdown(std::chrono::milliseconds grace) {
  if (threads_.empty()) return;
  std::deque<std::function<void()>> dropped;
  bool all_ended = false;
  {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    dropped.swap(state_->queue);
    state_->wake.notify_all();
    all_ended = state_->idle.wait_for(lock, grace, [&] { return state_->alive == 0; });
  }
  dropped.clear();
  for (std::thread& thread : threads_) {
    if (all_ended)
      thread.join();
    else
      thread.detach();
  }
  threads_.clear();
}

}  // namespace base
