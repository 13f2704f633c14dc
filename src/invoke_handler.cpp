#include "src/invoke_handler.hpp"

#include "framework/plugin_api/command_args.hpp"
#include "nimbrel-model/src/records.hpp"
#include "src/sign_in/command_get_consent_url.hpp"
#include "src/sign_in/command_get_profile.hpp"
#include "src/sign_in/command_get_token.hpp"
#include "src/sign_in/command_start_server.hpp"

#include <array>
#include <memory>
#include <utility>

namespace quorvane {
namespace {

using nimbrel_networking_account::oauth::SignInSessions;

struct NamedCommand {
  std::string_view name;
  AppCommand command;
};

constexpr std::array<NamedCommand, 4> kCommands = {{
    {"get_token", AppCommand::GetToken},              // 9 bytes
    {"get_profile", AppCommand::GetProfile},          // 11 bytes
    {"start_server", AppCommand::StartServer},        // 12 bytes
    {"get_consent_url", AppCommand::GetConsentUrl},   // 15 bytes
}};

}  // namespace

std::optional<AppCommand> match_app_command(std::string_view name) {
  for (const NamedCommand& entry : kCommands)
    if (entry.name.size() == name.size() && entry.name == name) return entry.command;
  return std::nullopt;
}

bool invoke_handler(fw::Invoke&& call, const fw::AppHandle& app, std::shared_ptr<SignInSessions> sign_ins) {
  const auto command = match_app_command(call.command);
  if (!command) return false;
  auto owned = std::make_shared<fw::Invoke>(std::move(call));
  app->spawn([command = *command, owned, app, sign_ins = std::move(sign_ins)] {
    run_app_command(command, *owned, app, sign_ins);
  });
  return true;
}

void run_app_command(AppCommand command, fw::Invoke& call, const fw::AppHandle& app,
                     const std::shared_ptr<SignInSessions>& sign_ins) {
  const fw::CommandArgs args(call.command, call);
  switch (command) {
    case AppCommand::GetToken: {
      auto value = args.value("oauthRedirect");
      if (!value) return call.responder.reject_text(value.error());
      auto redirect = nimbrel_model::read_oauth_redirect_argument(**value);
      if (!redirect)
        return call.responder.reject_text(args.invalid("oauthRedirect", redirect.error()));
      return sign_in::command_get_token(app, *sign_ins, std::move(*redirect), std::move(call.responder));
    }
    case AppCommand::GetProfile: {
      auto token = args.string("accessToken");
      if (!token) return call.responder.reject_text(token.error());
      return sign_in::command_get_profile(app, std::move(*token), std::move(call.responder));
    }
    case AppCommand::StartServer:
      return sign_in::command_start_server(app, sign_ins, std::move(call.responder));  // reads no argument
    case AppCommand::GetConsentUrl: {
      auto redirect = args.string("redirectUri");
      if (!redirect) return call.responder.reject_text(redirect.error());
      return sign_in::command_get_consent_url(app, *sign_ins, std::move(*redirect),
                                                         std::move(call.responder));
    }
  }
}

}  // namespace quorvane
