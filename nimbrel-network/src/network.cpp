/*
 * Carries out Network's asynchronous calls on TransferLoop: each builds TransferOptions from the
 * settings, starts a transfer and sorts the TransferOutcome. Status 0 means no reply, 200 and 201
 * are success returned as text, and any other status is read as the provider's ErrorResponse;
 * every failure is logged first.
 */
#include "nimbrel-network/src/network.hpp"

#include "base/log/log.hpp"
#include "nimbrel-network/src/body_text.hpp"
#include "nimbrel-network/src/status_text.hpp"
#include "nimbrel-network/src/transfer_loop.hpp"

#include <optional>

namespace nimbrel_network {
namespace {

using nimbrel_model::ErrorCode;
using nimbrel_model::ErrorResponse;

// An ErrorResponse with the code's long message (which logs its own debug line).
ErrorResponse with_long_message(ErrorCode code) {
  return ErrorResponse{code, std::string(nimbrel_model::message(code, std::nullopt))};
}

// The settings of a new client. Fails when the extra trusted authorities cannot be read.
base::Result<TransferOptions, std::string> client_options(const NetworkSettings& settings, bool status_only) {
  TransferOptions options;
  options.connect_timeout = settings.connect_timeout;
  options.total_timeout = settings.request_timeout;
  options.status_only = status_only;
  // Called once for the probe and again for the request, so each builds its own TrustStore from
  // the named file.
  auto trust = TrustStore::with_extra_file(settings.extra_ca_file);
  if (!trust) return base::err(std::move(trust).error());
  options.trust = std::move(trust).value();
  return options;
}

// Turns a reply whose status is not a success into an ErrorResponse.
ErrorResponse handle_error_reply(TransferOutcome reply) {
  // A non-empty error beside a non-zero status means the body did not arrive whole; read_reply has
  // already logged the status by then.
  if (!reply.error.empty()) {
    base::log::error(kNetworkTarget, "Failed to get response body: {}", reply.error);
    return with_long_message(ErrorCode::NetworkError);
  }
  // The body is decoded by its declared charset first; a body the model cannot read as an
  // ErrorResponse, an empty one included, becomes ParseError.
  auto read = nimbrel_model::read_error_response(body_text(reply.body, reply.content_type));
  if (!read) {
    base::log::error(kNetworkTarget, "Failed to parse error response: {}", read.error());
    return with_long_message(ErrorCode::ParseError);
  }
  return std::move(read).value();
}

// Tells success from failure by the reply's status.
ReplyText read_reply(TransferOutcome reply) {
  // Status 0 stands for no reply at all: a failed connection, a timeout or a request that was
  // never sent.
  if (reply.status == 0) {
    base::log::error(kNetworkTarget, "Failed to get response: {}", reply.error);
    return base::err(with_long_message(ErrorCode::NetworkError));
  }
  // Only 200 and 201 count as success here; 202 or 204 fall to the error path even though the
  // probe accepts any 2xx.
  if (reply.status == 200 || reply.status == 201) {
    if (!reply.error.empty()) {
      base::log::error(kNetworkTarget, "Failed to get response body: {}", reply.error);
      return base::err(with_long_message(ErrorCode::NetworkError));
    }
    return body_text(reply.body, reply.content_type);
  }
  base::log::error(kNetworkTarget, "Failed to get response: {}", reply.status);
  return base::err(handle_error_reply(std::move(reply)));
}

}  // namespace

void Network::check_internet_connection(std::function<void(bool)> done) const {
  base::log::debug(kNetworkTarget, "Checking internet connection");
  auto options = client_options(settings_, /*status_only=*/true);
  if (!options) {
    base::log::error(kNetworkTarget, "Failed to create client for connectivity check: {}", options.error());
    // This path calls done on the caller's thread, before any transfer starts.
    return done(false);
  }
  TransferLoop::next().start(PreparedRequest::get(settings_.probe_url), std::move(options).value(),
                             [done = std::move(done)](TransferOutcome reply) {
                               if (reply.status == 0) {
                                 base::log::error(kNetworkTarget, "Internet connection check failed: {}", reply.error);
                                 return done(false);
                               }
                               base::log::debug(kNetworkTarget, "Internet connection check successful: {}",
                                                status_text(reply.status));
                               // Any status outside 200-299, such as 301 or 503, counts as offline
                               // yet is still logged as a debug line.
                               done(reply.status >= 200 && reply.status <= 299);
                             });
}

void Network::send_for_text(PreparedRequest request, std::function<void(ReplyText)> done) const {
  // settings_ is captured by value, so the probe's completion needs nothing from this Network.
  check_internet_connection([settings = settings_, request = std::move(request),
                             done = std::move(done)](bool connected) mutable {
    if (!connected) {
      base::log::error(kNetworkTarget, "No internet connection available");
      return done(base::err(ErrorResponse{ErrorCode::NetworkError, std::string(kOfflineMessage)}));
    }
    auto options = client_options(settings, /*status_only=*/false);
    TransferOptions sending;
    if (options) {
      sending = std::move(options).value();
    } else if (request.defect.empty()) {
      request.defect = std::move(options).error();  // a client that cannot be built sends nothing
    }
    TransferLoop::next().start(std::move(request), std::move(sending),
                               [done = std::move(done)](TransferOutcome reply) { done(read_reply(std::move(reply))); });
  });
}

ErrorResponse Network::parse_failure(std::string reader_error) {
  base::log::error(kNetworkTarget, "Failed to parse response: {}", reader_error);
  return ErrorResponse{ErrorCode::ParseError, std::move(reader_error)};
}

}  // namespace nimbrel_network
