/*
 * Dispatches the page's application commands. invoke_handler looks the call's name up in a static
 * command table and, on a hit, moves the call into shared ownership and spawns a worker task that
 * builds the call's arguments and runs the matching function. Each function reads its own
 * arguments and rejects the call with the argument error's text when one is missing or has the
 * wrong type. Otherwise it hands the responder to the sign-in command.
 */
#include "src/invoke_handler.hpp"

#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"
#include "nimbrel-model/src/records.hpp"
#include "src/sign_in/command_get_consent_url.hpp"
#include "src/sign_in/command_get_profile.hpp"
#include "src/sign_in/command_get_token.hpp"
#include "src/sign_in/command_start_server.hpp"

#include <memory>
#include <string_view>
#include <utility>

namespace quorvane {
namespace {

using nimbrel_networking_account::oauth::SignInSessions;

// The task of one accepted call: reads its arguments, runs the command and answers. Runs on a worker thread.
using CommandTask = void (*)(fw::Invoke& call, const fw::CommandArgs& args, const fw::AppHandle& app,
                             const std::shared_ptr<SignInSessions>& sign_ins);

void get_token(fw::Invoke& call, const fw::CommandArgs& args, const fw::AppHandle&,
               const std::shared_ptr<SignInSessions>& sign_ins) {
  // The redirect is read as a raw value and then converted; a conversion error is wrapped by
  // args.invalid into the invalid-arguments text naming oauthRedirect.
  auto value = args.value("oauthRedirect");
  if (!value) return call.responder.reject_text(value.error());
  auto redirect = nimbrel_model::read_oauth_redirect_argument(**value);
  if (!redirect) return call.responder.reject_text(args.invalid("oauthRedirect", redirect.error()));
  sign_in::command_get_token(*sign_ins, std::move(*redirect), std::move(call.responder));
}

void get_profile(fw::Invoke& call, const fw::CommandArgs& args, const fw::AppHandle&,
                 const std::shared_ptr<SignInSessions>&) {
  auto token = args.string("accessToken");
  if (!token) return call.responder.reject_text(token.error());
  sign_in::command_get_profile(std::move(*token), std::move(call.responder));
}

void start_server(fw::Invoke& call, const fw::CommandArgs&, const fw::AppHandle& app,
                  const std::shared_ptr<SignInSessions>& sign_ins) {
  sign_in::command_start_server(app, sign_ins, std::move(call.responder));  // reads no argument
}

void get_consent_url(fw::Invoke& call, const fw::CommandArgs& args, const fw::AppHandle&,
                     const std::shared_ptr<SignInSessions>& sign_ins) {
  auto redirect = args.string("redirectUri");
  if (!redirect) return call.responder.reject_text(redirect.error());
  sign_in::command_get_consent_url(*sign_ins, std::move(*redirect), std::move(call.responder));
}

// The application's commands: adding one is one row.
const fw::CommandTable<CommandTask>& commands() {
  // A function-local static: built once on first use and shared by every later call.
  static const fw::CommandTable<CommandTask> table = {
      {"get_token", get_token},
      {"get_profile", get_profile},
      {"start_server", start_server},
      {"get_consent_url", get_consent_url},
  };
  return table;
}

}  // namespace

bool invoke_handler(fw::Invoke&& call, const fw::AppHandle& app, std::shared_ptr<SignInSessions> sign_ins) {
  const CommandTask* task = commands().find(call.command);
  if (!task) return false;
  // The call moves into a shared pointer so the task, which runs after this function returns, owns
  // it. Arguments are parsed inside the task, so a bad argument still returns true here and is
  // answered by the task.
  auto owned = std::make_shared<fw::Invoke>(std::move(call));
  app->spawn([task = *task, owned, app, sign_ins = std::move(sign_ins)] {
    const fw::CommandArgs args(owned->command, *owned);
    task(*owned, args, app, sign_ins);
  });
  return true;
}

}  // namespace quorvane
