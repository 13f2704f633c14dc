#include "src/sign_in/command_start_server.hpp"

#include "framework/loopback_listener/listener.hpp"
#include "src/sign_in/completion_page.hpp"
#include "src/sign_in/redirect_handler.hpp"

#include <string>
#include <utility>

namespace quorvane::sign_in {

using nimbrel_networking_account::oauth::SignInSessions;

void command_start_server(fw::AppHandle app, std::shared_ptr<SignInSessions> sign_ins, fw::Responder responder) {
  fw::loopback_listener::ListenerConfig config{{8000, 8001, 8002, 8003}, completion_page};
  // The listener thread may outlive this call and the application: it holds its own share of the sign-ins.
  auto handler = [app, sign_ins = std::move(sign_ins)](const std::string& url, std::uint16_t port) {
    return handle_redirect(app, *sign_ins, url, port);
  };
  auto port = fw::loopback_listener::start(std::move(config), std::move(handler));
  if (!port) {
    responder.reject_text(port.error());
    return;
  }
  responder.resolve(std::to_string(*port));
}

}  // namespace quorvane::sign_in
