#pragma once
// The built-in "event" plug-in: the page registers callbacks for named events (listen/unlisten) and may emit
// events itself (emit/emit_to); the host emits through emit(). Each event reaches the page's callback as
// {event, id, payload}. A web view's listeners end with its document.

#include "framework/plugin_api/plugin.hpp"
#include "framework/plugins/event/listener_table.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace fw {

class EventPlugin final : public Plugin {
 public:
  // `bridge_global` names the page's bridge (window.<bridge_global>), which holds the callbacks. `run_script` runs
  // a script in a web view's current document; called on the UI thread.
  EventPlugin(std::string bridge_global, std::function<void(std::string_view webview, std::string script)> run_script);

  std::string_view name() const override { return "event"; }
  bool handle(std::string_view command, Invoke&& call) override;

  // Sends `event` with `payload_json` to the listeners of every web view. UI thread.
  void emit(std::string_view event, std::string_view payload_json);
  // Sends `event` to the listeners of one web view. UI thread.
  void emit_to(std::string_view webview, std::string_view event, std::string_view payload_json);
  // The web view's document was replaced: its callbacks are gone.
  void document_replaced(std::string_view webview);

  const ListenerTable& listeners() const { return listeners_; }

 private:
  std::string bridge_global_;
  std::function<void(std::string_view, std::string)> run_script_;
  ListenerTable listeners_;
};

}  // namespace fw
