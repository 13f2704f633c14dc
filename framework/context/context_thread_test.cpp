/*
 * Builds contexts through build_context_on_thread with a factory that inspects the thread it runs
 * on, with a thread-creating function that fails, and with factories that fail by result and by
 * exception, checking the context or the exact error text.
 */
#include "framework/context/context_thread.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace fw {
namespace {

TEST(ContextThread, BuildsTheContextOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  char name[16] = {};
  pthread_t caller = pthread_self();
  bool other_thread = false;
  auto context = build_context_on_thread([&]() -> base::Result<Context, std::string> {
    pthread_attr_t attributes;
    // Reads the running thread's own attributes from inside the factory, so the stack size and
    // name measured are those of the context thread.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof name);
    other_thread = !pthread_equal(caller, pthread_self());
    Context made;
    made.config.product_name = "Made";
    return made;
  });
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->config.product_name, "Made");
  // 8 * 1024 * 1024 = 8,388,608 bytes.
  EXPECT_EQ(stack_size, 8388608u);
  EXPECT_STREQ(name, "app-context");
  EXPECT_TRUE(other_thread);
}

TEST(ContextThread, ReportsAThreadThatCannotBeCreated) {
  bool ran = false;
  auto context = build_context_on_thread(
      [&]() -> base::Result<Context, std::string> {
        ran = true;
        return Context{};
      },
      [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; });
  ASSERT_FALSE(context.ok());
  EXPECT_EQ(context.error(), "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)");
  // The factory never ran, because no thread started.
  EXPECT_FALSE(ran);
}

TEST(ContextThread, ReportsAFailedContextCreation) {
  auto failed =
      build_context_on_thread([]() -> base::Result<Context, std::string> { return base::err(std::string("bad URL")); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(),
            "thread 'app-context' failed: bad URL\nThe generated application context failed during its creation.");

  auto thrown =
      build_context_on_thread([]() -> base::Result<Context, std::string> { throw std::runtime_error("boom"); });
  ASSERT_FALSE(thrown.ok());
  // A thrown exception's message is reported in the same form as an error result.
  EXPECT_EQ(thrown.error(),
            "thread 'app-context' failed: boom\nThe generated application context failed during its creation.");
}

}  // namespace
}  // namespace fw
