#pragma once
// Every call the sign-in makes to the provider goes through here: a connectivity probe, and a request
// helper that probes, sends a prepared request and turns the reply into the expected record or into an
// ErrorResponse. Both are asynchronous: they start the work on a network thread and return at once, so no
// caller's thread waits while the network works. The completion is called exactly once, on a network
// thread (keep it short, never block in it), or on the calling thread when the probe's client cannot even
// be built. A Network may be destroyed as soon as a call has returned: the work in flight keeps its own
// copy of the settings.

#include "base/core/result.hpp"
#include "nimbrel-model/src/records.hpp"
#include "nimbrel-network/src/network_settings.hpp"
#include "nimbrel-network/src/prepared_request.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace nimbrel_network {

inline constexpr std::string_view kNetworkTarget = "nimbrel_network::network";
inline constexpr std::string_view kOfflineMessage =
    "No internet connection. Please check your network settings and try again.";

template <class T>
using Completion = std::function<void(base::Result<T, nimbrel_model::ErrorResponse>)>;

// Reads the record T from a reply's body text (the model's readers, e.g. nimbrel_model::read_user_info).
template <class T>
using ReplyReader = base::Result<T, std::string> (*)(std::string_view);

// The successful reply's body as text, or the failure already logged and made into an ErrorResponse.
using ReplyText = base::Result<std::string, nimbrel_model::ErrorResponse>;

class Network {
 public:
  explicit Network(NetworkSettings settings) : settings_(std::move(settings)) {}

  // Answers whether the probe address gives a status from 200 to 299. Never fails: every failure is
  // logged and answered with false.
  void check_internet_connection(std::function<void(bool)> done) const;

  // Probes, then sends `request` and reads the reply: the record T for a status of 200 or 201, otherwise
  // an ErrorResponse (one read from the reply, or code 1 or 2 made here). Never fails in any other way.
  template <class T>
  void send_request(PreparedRequest request, ReplyReader<T> read, Completion<T> done) const {
    send_for_text(std::move(request), [read, done = std::move(done)](ReplyText text) {
      if (!text) return done(base::err(std::move(text).error()));
      auto record = read(text.value());
      if (!record) return done(base::err(parse_failure(std::move(record).error())));
      done(std::move(record).value());
    });
  }

  const NetworkSettings& settings() const { return settings_; }

 private:
  // The record-independent part of send_request: probe, send, tell success from failure.
  void send_for_text(PreparedRequest request, std::function<void(ReplyText)> done) const;
  // Logs "Failed to parse response: <text>" and makes the code 1 reply that carries the reader's text.
  static nimbrel_model::ErrorResponse parse_failure(std::string reader_error);

  NetworkSettings settings_;
};

}  // namespace nimbrel_network
