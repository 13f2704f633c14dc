#include "src/sign_in/command_start_server.hpp"

#include "framework/loopback_listener/listener.hpp"
#include "framework/loopback_listener/waiting_listeners.hpp"
#include "src/sign_in/completion_page.hpp"
#include "src/sign_in/redirect_handler.hpp"

#include <string>
#include <utility>
#include <vector>

namespace quorvane::sign_in {
namespace {

using nimbrel_networking_account::oauth::SignInSessions;

const std::vector<std::uint16_t> kPorts{8000, 8001, 8002, 8003};

base::Result<std::uint16_t, std::string> start_listener(std::vector<std::uint16_t> ports, const fw::AppHandle& app,
                                                        std::shared_ptr<SignInSessions> sign_ins) {
  fw::loopback_listener::ListenerConfig config{std::move(ports), completion_page};
  // The listener thread may outlive this call and the application: it holds its own share of the sign-ins.
  auto handler = [app, sign_ins = std::move(sign_ins)](const std::string& url, std::uint16_t port) {
    return handle_redirect(app, *sign_ins, url, port);
  };
  return fw::loopback_listener::start(std::move(config), std::move(handler));
}

}  // namespace

void command_start_server(fw::AppHandle app, std::shared_ptr<SignInSessions> sign_ins, fw::Responder responder) {
  auto port = start_listener(kPorts, app, sign_ins);
  if (!port) {
    // Every port is taken. A sign-in whose listener still waits after four later ones were started was
    // abandoned (its consent tab closed): when one of the ports is held by such a listener, the oldest
    // makes way, and its sign-in can no longer complete.
    if (const auto freed = fw::loopback_listener::waiting_listeners::end_oldest(kPorts)) {
      sign_ins->abandon(*freed);
      port = start_listener({*freed}, app, sign_ins);
    }
  }
  if (!port) {
    responder.reject_text(port.error());
    return;
  }
  responder.resolve(std::to_string(*port));
}

}  // namespace quorvane::sign_in
