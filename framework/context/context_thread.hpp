#pragma once
// Builds the application context on a thread of its own with an 8 MiB stack, as start-up does:
//
//   auto context = fw::build_context_on_thread(app::app_context);
//   if (!context) { std::fputs((context.error() + "\n").c_str(), stderr); std::exit(101); }
//
// Both failures can be provoked in tests: pass a thread-creating function that fails, or a factory that
// fails.

#include "base/core/result.hpp"
#include "framework/context/context.hpp"

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace fw {

inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;  // 8,388,608 bytes
inline constexpr const char* kContextThreadName = "app-context";

using ContextFactory = std::function<base::Result<Context, std::string>()>;
// Same contract as pthread_create.
using ThreadCreate = std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>;

// The place for the result: the thread runs `factory` into `result`.
struct ContextSlot {
  ContextFactory factory;
  std::optional<base::Result<Context, std::string>> result;
};

// The context thread's entry: `slot` is a ContextSlot*. Runs the factory (an exception counts as its
// failure) and leaves the outcome in the slot; does nothing else.
void* context_thread_entry(void* slot);

// Starts context_thread_entry on a new thread with an 8 MiB stack, waits for it and returns the
// context. The error is the whole text for standard error, without the final line feed:
// - "unable to create thread with 8MiB stack: <os error>" when the thread cannot be created;
// - the context thread's failure report, then the line
//   "The generated application context failed during its creation." when the factory fails.
base::Result<Context, std::string> build_context_on_thread(ContextFactory factory,
                                                           ThreadCreate create = pthread_create);

}  // namespace fw
