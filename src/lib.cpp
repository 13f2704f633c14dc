/*
 * Starts the program: it sets SIGPIPE to ignored, initialises the network library, registers the
 * plug-ins, the setup hook and the command handler on a builder, builds the application context on
 * its own thread, then builds the application and runs it. Either build failing prints its error
 * to standard error and returns 101. Test builds can read an environment variable to make the
 * thread, the context or the build fail on purpose. They can also add a probe script read from a
 * file. A shared set of sign-in sessions is handed to every command call.
 */
#include "src/lib.hpp"

#include "framework/app/builder.hpp"
#include "framework/app/context_adapter.hpp"
#include "framework/context/context_thread.hpp"
#include "framework/plugins/haptics/haptics_plugin.hpp"
#include "framework/plugins/log/log_plugin.hpp"
#include "framework/plugins/oauth/plugin.hpp"
#include "framework/plugins/opener/opener_plugin.hpp"
#include "framework/plugins/os/os_plugin.hpp"
#include "framework/plugins/store/store_plugin.hpp"
#include "nimbrel-network/src/transfer_loop.hpp"
#include "src/context/generated_context.hpp"
#include "src/context/page_names.hpp"
#include "src/invoke_handler.hpp"
#include "src/setup/mod.hpp"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace brenlo {
namespace {

// The exit status of every start-up failure here; the setup hook also ends the process with 101
// when there is no data directory.
constexpr int kStartupFailure = 101;
// Set by allow_automation and read once, when run configures the builder, so it only has an effect
// if called before run.
bool automation = false;

// Start-up failures that a test build can be asked to make happen (QUORVANE_TEST_STARTUP_FAILURE).
enum class InjectedFailure { None, Thread, Context, Build };

// Outside automation builds this always answers None. An unset variable or any text other than the
// three names also answers None.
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
  // Failing init makes builder.build return an error, so run prints it and returns 101 instead of
  // running the event loop.
  fw::Result<void, std::string> init(const fw::AppHandle&) override {
    return fw::err(std::string("injected start-up failure"));
  }
};

// None and Build both take the default branch: Build fails later, in builder.build, not here.
fw::Result<fw::Context, std::string> build_context(InjectedFailure failure) {
  switch (failure) {
    case InjectedFailure::Thread:
      // The thread-creation function passed in always answers EAGAIN, so the context thread never
      // starts and the build reports that failure.
      return fw::build_context_on_thread(quorvane::generated_context,
                                         [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; });
    case InjectedFailure::Context:
      // Replaces the context generator with one that fails at once, to exercise the error path
      // after the thread has started.
      return fw::build_context_on_thread(
          []() -> fw::Result<fw::Context, std::string> { return fw::err(std::string("injected context failure")); });
    default:
      return fw::build_context_on_thread(quorvane::generated_context);
  }
}

// Benchmarks of the test build: QUORVANE_BENCH_PROBE names a script file to add to the page.
std::string probe_script() {
#ifdef QUORVANE_AUTOMATION
  // Reads the named file whole, in binary mode, and passes its bytes on unchanged.
  if (const char* file = std::getenv("QUORVANE_BENCH_PROBE")) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
#endif
  return {};
}

}  // namespace

void allow_automation() { automation = true; }

int run() {
  // A log line written to a closed pipe must not end the program; the network library wants the same.
  std::signal(SIGPIPE, SIG_IGN);
  // Runs before any plug-in or command can use the network.
  nimbrel_network::global_init();

  const InjectedFailure failure = injected_failure();
  fw::Builder builder;
  builder.plugin(std::make_unique<fw::plugins::LogPlugin>(std::string(quorvane::kProductName)))
      .plugin(std::make_unique<fw::plugins::StorePlugin>())
      .plugin(std::make_unique<fw::plugins::oauth::OauthPlugin>())
      .plugin(std::make_unique<fw::plugins::OsPlugin>())
      .plugin(std::make_unique<fw::plugins::HapticsPlugin>())
      .plugin(std::make_unique<fw::plugins::OpenerPlugin>(true));
  // Added after the six real plug-ins, so their registration is unchanged and the build still
  // fails.
  if (failure == InjectedFailure::Build) builder.plugin(std::make_unique<FailingPlugin>());
  // The sign-ins in progress, shared by the sign-in commands and the redirect listeners they start.
  auto sign_ins = std::make_shared<nimbrel_networking_account::oauth::SignInSessions>();
  // The handler holds its own shared pointer, so the sessions live as long as the builder keeps
  // the handler. Every call sees the same set.
  auto commands = [sign_ins](fw::Invoke&& call, const fw::AppHandle& app) {
    return invoke_handler(std::move(call), app, sign_ins);
  };
  builder.setup(brenlo_lib::setup::setup_app).invoke_handler(commands).automation(automation).probe(probe_script());

  // The builder is fully configured before this. On failure nothing has been built yet, so
  // returning is enough.
  auto context = build_context(failure);
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return kStartupFailure;
  }

  // The context is moved into the description, together with the page names.
  auto app = builder.build(fw::app_description_from(std::move(*context), quorvane::page_names()));
  if (!app) {
    std::fprintf(stderr, "error while running the application: \"%s\"\n", app.error().c_str());
    return kStartupFailure;
  }
  // The event loop's own status becomes the process's exit status.
  return (*app)->run();
}

}  // namespace brenlo
