#include "src/lib.hpp"

#include "framework/app/builder.hpp"
#include "framework/app/context_adapter.hpp"
#include "framework/app/named_plugin.hpp"
#include "src/invoke_handler.hpp"

#include <fmt/format.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace brenlo {
namespace {

constexpr std::size_t kContextStack = 8u * 1024 * 1024;
constexpr int kStartupFailure = 101;
bool automation = false;

// Start-up failures that a test build can be asked to make happen (QUORVANE_TEST_STARTUP_FAILURE).
enum class InjectedFailure { None, Thread, Context, Build };

InjectedFailure injected_failure() {
#ifdef QUORVANE_AUTOMATION
  if (const char* which = std::getenv("QUORVANE_TEST_STARTUP_FAILURE")) {
    if (std::strcmp(which, "thread") == 0) return InjectedFailure::Thread;
    if (std::strcmp(which, "context") == 0) return InjectedFailure::Context;
    if (std::strcmp(which, "build") == 0) return InjectedFailure::Build;
  }
#endif
  return InjectedFailure::None;
}

// A plug-in that cannot start (test builds: the build-failure path).
class FailingPlugin final : public fw::Plugin {
 public:
  std::string_view name() const override { return "failing"; }
  fw::Result<void, std::string> init(const fw::AppHandle&) override {
    return fw::err(std::string("injected start-up failure"));
  }
};

struct ContextJob {
  bool fail = false;
  std::optional<fw::Result<fw::AppContext, std::string>> result;
};

void* context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  if (job->fail)
    job->result.emplace(fw::err(std::string("injected context failure")));
  else
    job->result.emplace(fw::stand_in::context_thread_entry());
  return nullptr;
}

std::string os_error(int code) { return fmt::format("Os {{ code: {}, message: \"{}\" }}", code, std::strerror(code)); }

// Builds the application context on a thread with an 8 MiB stack and waits for it; prints the failure and
// gives nothing when the thread cannot start or the context fails.
std::optional<fw::AppContext> build_context(InjectedFailure failure) {
  // An impossible stack size makes the thread's creation fail the way a real shortage would.
  const std::size_t stack = failure == InjectedFailure::Thread ? (std::size_t(1) << 62) : kContextStack;
  ContextJob job{failure == InjectedFailure::Context, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int code = pthread_attr_setstacksize(&attributes, stack);
  pthread_t thread{};
  if (code == 0) code = pthread_create(&thread, &attributes, context_thread, &job);
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", os_error(code).c_str());
    return std::nullopt;
  }
  pthread_setname_np(thread, "create-context");
  pthread_join(thread, nullptr);
  if (!job.result || !*job.result) {
    std::fprintf(stderr, "thread 'create-context' failed: %s\n",
                 job.result ? job.result->error().c_str() : "no context");
    std::fprintf(stderr, "the generated application context failed during its creation\n");
    return std::nullopt;
  }
  return std::move(**job.result);
}

// Benchmarks of the test build: QUORVANE_BENCH_PROBE names a script file to add to the page.
std::string probe_script() {
#ifdef QUORVANE_AUTOMATION
  if (const char* file = std::getenv("QUORVANE_BENCH_PROBE")) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
#endif
  return {};
}

fw::Result<void, std::string> setup_app(const fw::AppHandle&) { return {}; }

}  // namespace

void allow_automation() { automation = true; }

int run() {
  const InjectedFailure failure = injected_failure();
  fw::Builder builder;
  builder.plugin(std::make_unique<fw::NamedPlugin>("log"))
      .plugin(std::make_unique<fw::NamedPlugin>("store"))
      .plugin(std::make_unique<fw::NamedPlugin>("oauth"))
      .plugin(std::make_unique<fw::NamedPlugin>("os"))
      .plugin(std::make_unique<fw::NamedPlugin>("haptics"))
      .plugin(std::make_unique<fw::NamedPlugin>("opener"));
  if (failure == InjectedFailure::Build) builder.plugin(std::make_unique<FailingPlugin>());
  builder.setup(setup_app).invoke_handler(invoke_handler).automation(automation).probe(probe_script());

  auto context = build_context(failure);
  if (!context) return kStartupFailure;

  auto app = builder.build(fw::app_spec_from(std::move(*context)));
  if (!app) {
    std::fprintf(stderr, "error while running the application: \"%s\"\n", app.error().c_str());
    return kStartupFailure;
  }
  return (*app)->run();
}

}  // namespace brenlo
