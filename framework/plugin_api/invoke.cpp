/*
 * Implements Responder: all copies share one State, and its atomic flag lets only the first answer
 * reach the sink.
 */
#include "framework/plugin_api/invoke.hpp"

namespace fw {

Responder::Responder(std::shared_ptr<ReplySink> sink) : state_(std::make_shared<State>()) {
  state_->sink = std::move(sink);
}

void Responder::answer(bool ok, std::string json) {
  // exchange returns the old flag, so among racing answers only one sees false; a default-built
  // Responder has no state and drops every answer.
  if (!state_ || state_->answered.exchange(true)) return;
  if (state_->sink) state_->sink->send(ok, std::move(json));
}

void Responder::reject_text(std::string_view text) { reject(base::json_string(text)); }

}  // namespace fw
