#include "src/invoke_handler.hpp"

#include "framework/bridge/command_args.hpp"

#include <array>
#include <memory>
#include <utility>

namespace brenlo {
namespace {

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

// The command bodies live with the sign-in code; until they are wired in, each answers that it is missing.
void not_implemented(fw::Invoke& call) { call.responder.reject_text(call.command + " is not implemented yet"); }

void get_token(fw::Invoke& call, const rapidjson::Value& oauth_redirect, const fw::AppHandle&) {
  (void)oauth_redirect;
  not_implemented(call);
}
void get_profile(fw::Invoke& call, const std::string& access_token, const fw::AppHandle&) {
  (void)access_token;
  not_implemented(call);
}
void start_server(fw::Invoke& call, const fw::AppHandle&) { not_implemented(call); }
void get_consent_url(fw::Invoke& call, const std::string& redirect_uri, const fw::AppHandle&) {
  (void)redirect_uri;
  not_implemented(call);
}

}  // namespace

std::optional<AppCommand> match_app_command(std::string_view name) {
  for (const NamedCommand& entry : kCommands)
    if (entry.name.size() == name.size() && entry.name == name) return entry.command;
  return std::nullopt;
}

bool invoke_handler(fw::Invoke&& call, const fw::AppHandle& app) {
  const auto command = match_app_command(call.command);
  if (!command) return false;
  auto owned = std::make_shared<fw::Invoke>(std::move(call));
  app->spawn([command = *command, owned, app] { run_app_command(command, *owned, app); });
  return true;
}

void run_app_command(AppCommand command, fw::Invoke& call, const fw::AppHandle& app) {
  switch (command) {
    case AppCommand::GetToken: {
      auto value = fw::argument(call, "oauthRedirect");
      if (!value) return call.responder.reject_text(value.error());
      // The record reader gives the exact reason for an object that is not an OauthRedirect.
      if (!(*value)->IsObject() && !(*value)->IsArray())
        return call.responder.reject_text(fw::invalid_args_text(
            call.command, "oauthRedirect", fw::type_mismatch(**value, "struct OauthRedirect")));
      return get_token(call, **value, app);
    }
    case AppCommand::GetProfile: {
      auto token = fw::string_argument(call, "accessToken");
      if (!token) return call.responder.reject_text(token.error());
      return get_profile(call, *token, app);
    }
    case AppCommand::StartServer:
      return start_server(call, app);  // reads no argument
    case AppCommand::GetConsentUrl: {
      auto redirect = fw::string_argument(call, "redirectUri");
      if (!redirect) return call.responder.reject_text(redirect.error());
      return get_consent_url(call, *redirect, app);
    }
  }
}

}  // namespace brenlo
