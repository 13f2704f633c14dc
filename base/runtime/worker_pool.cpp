#include "base/runtime/worker_pool.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace fw {

std::size_t WorkerPool::default_size() {
  return std::max<std::size_t>(4, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(std::size_t threads) : state_(std::make_shared<State>()) {
  threads = std::max<std::size_t>(1, threads);
  state_->alive = threads;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back(work, state_);
}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return false;
    state_->queue.push_back(std::move(task));
  }
  state_->wake.notify_one();
  return true;
}

void WorkerPool::work(std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
    if (state->stopping) break;
    std::function<void()> task = std::move(state->queue.front());
    state->queue.pop_front();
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

}  // namespace fw
