#include "src/startup.hpp"

#include "framework/app/context_adapter.hpp"
#include "framework/context/context_thread.hpp"
#include "framework/plugins/haptics/haptics_plugin.hpp"
#include "framework/plugins/log/log_plugin.hpp"
#include "framework/plugins/opener/opener_plugin.hpp"
#include "framework/plugins/os/os_plugin.hpp"
#include "framework/plugins/store/store_plugin.hpp"
#include "nimbrel-network/src/transfer_loop.hpp"
#include "src/context/app_context.hpp"
#include "src/context/page_names.hpp"
#include "src/invoke_handler.hpp"
#include "src/setup/setup_hook.hpp"
#include "src/sign_in/oauth_plugin.hpp"
#include "src/sign_in/sign_in_settings.hpp"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

namespace quorvane {
namespace {

constexpr int kStartupFailure = 101;

}  // namespace

int run(const StartupHooks& hooks) {
  // A log line written to a closed pipe must not end the program; the network library wants the same.
  std::signal(SIGPIPE, SIG_IGN);
  nimbrel_network::global_init();
  // The authorities the sign-in trusts take tens of milliseconds to read: read now, before its first calls.
  std::jthread trust_store;
  if (auto settings = sign_in::load_sign_in_settings())
    trust_store = nimbrel_network::TrustStore::build_ahead(settings->ca_file);

  fw::Builder builder;
  builder.plugin(std::make_unique<fw::plugins::LogPlugin>(std::string(kProductName)))
      .plugin(std::make_unique<fw::plugins::StorePlugin>())
      // Only a name for the permission list's "oauth" manifest (oauth_plugin.hpp): without hooks, its place
      // in this order changes nothing.
      .plugin(std::make_unique<sign_in::OauthPlugin>())
      .plugin(std::make_unique<fw::plugins::OsPlugin>())
      .plugin(std::make_unique<fw::plugins::HapticsPlugin>())
      .plugin(std::make_unique<fw::plugins::OpenerPlugin>(true));
  // The sign-ins in progress, shared by the sign-in commands and the redirect listeners they start.
  auto sign_ins = std::make_shared<nimbrel_networking_account::oauth::SignInSessions>();
  auto commands = [sign_ins](fw::Invoke&& call, const fw::AppHandle& app) {
    return invoke_handler(std::move(call), app, sign_ins);
  };
  builder.setup(setup::setup_app).invoke_handler(commands);
  if (hooks.adjust_builder) hooks.adjust_builder(builder);

  auto context = hooks.build_context ? hooks.build_context() : fw::build_context_on_thread(app_context);
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return kStartupFailure;
  }

  auto app = builder.build(fw::app_description_from(std::move(*context), page_names()));
  if (!app) {
    std::fprintf(stderr, "error while running the application: \"%s\"\n", app.error().c_str());
    return kStartupFailure;
  }
  return (*app)->run();
}

}  // namespace quorvane
