/*
 * Runs the context factory on a new pthread with an 8 MiB stack and joins it. A thread that cannot
 * start, a factory that fails and a thrown exception each become one error text for standard
 * error.
 */
#include "framework/context/context_thread.hpp"

#include <fmt/format.h>

#include <cstring>
#include <exception>

namespace fw {
namespace {

std::string os_error(int error) {
  char buffer[256];
  // Uses the text that strerror_r returns (the GNU form, which answers a char pointer), e.g.
  // "Resource temporarily unavailable (os error 11)".
  return fmt::format("{} (os error {})", strerror_r(error, buffer, sizeof buffer), error);
}

constexpr std::string_view kContextFailed = "The generated application context failed during its creation.";

}  // namespace

void* context_thread_entry(void* slot_ptr) {
  auto* slot = static_cast<ContextSlot*>(slot_ptr);
  // kContextThreadName fits the 16-byte limit for thread names, terminator included.
  pthread_setname_np(pthread_self(), kContextThreadName);
  try {
    slot->result.emplace(slot->factory());
  } catch (const std::exception& e) {
    slot->result.emplace(base::err(std::string(e.what())));
  } catch (...) {
    slot->result.emplace(base::err(std::string("unknown exception")));
  }
  return nullptr;
}

base::Result<Context, std::string> build_context_on_thread(ContextFactory factory, ThreadCreate create) {
  const auto cannot_create = [](int error) {
    return base::err(fmt::format("unable to create thread with 8MiB stack: {}", os_error(error)));
  };
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) return cannot_create(error);
  if (int error = pthread_attr_setstacksize(&attributes, kContextThreadStackSize); error != 0) {
    pthread_attr_destroy(&attributes);
    return cannot_create(error);
  }
  ContextSlot slot{std::move(factory), std::nullopt};
  pthread_t thread;
  const int error = create(&thread, &attributes, &context_thread_entry, &slot);
  // The attributes are only read when the thread is created, so they can be destroyed before it
  // ends.
  pthread_attr_destroy(&attributes);
  if (error != 0) return cannot_create(error);
  // slot lives on this stack and the thread writes into it, so it is read only after the join.
  pthread_join(thread, nullptr);

  if (!slot.result)
    return base::err(fmt::format("thread '{}' ended without a result\n{}", kContextThreadName, kContextFailed));
  if (!slot.result->ok()) {
    return base::err(
        fmt::format("thread '{}' failed: {}\n{}", kContextThreadName, slot.result->error(), kContextFailed));
  }
  return std::move(*slot.result).value();
}

}  // namespace fw
