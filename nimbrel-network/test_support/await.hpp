#pragma once
// Lets a test wait for an asynchronous operation that reports through a completion callback.

#include <future>
#include <memory>
#include <utility>

namespace nimbrel_network::testing {

// Calls start(callback) and waits until the callback has been called; returns the value it was given.
template <class T, class Start>
T await(Start&& start) {
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  start([promise](T value) { promise->set_value(std::move(value)); });
  return future.get();
}

}  // namespace nimbrel_network::testing
