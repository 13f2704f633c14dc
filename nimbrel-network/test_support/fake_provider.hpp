#pragma once
// A fake of the sign-in provider and the probe address in tests and benchmarks: an HTTPS server on
// 127.0.0.1 (a random free port) that answers every request with what its handler says, one thread per
// connection, and remembers the requests it received.

#include "nimbrel-network/test_support/test_certificates.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbrel_network::testing {

struct FakeRequest {
  std::string method;
  std::string target;  // path and query, e.g. "/oauth2/v1/userinfo?alt=json"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name (compared without regard to case).
  std::optional<std::string> header(std::string_view name) const;
};

struct FakeReply {
  enum class Kind {
    Answer,       // status, headers and the whole body
    NeverAnswer,  // read the request, then say nothing until the client gives up
    CutBody,      // announce more body than is sent, then close
  };
  int status = 200;
  std::string body;
  std::string content_type = "application/json";  // empty: no Content-Type header
  std::chrono::milliseconds delay{0};             // wait before answering
  Kind kind = Kind::Answer;

  static FakeReply json(int status, std::string body) { return FakeReply{status, std::move(body)}; }
};

class FakeProvider {
 public:
  using Handler = std::function<FakeReply(const FakeRequest&)>;

  FakeProvider(const TestCertificates& certificates, Handler handler);
  ~FakeProvider();  // stops listening and ends every connection
  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  std::uint16_t port() const;
  // "https://127.0.0.1:<port>" followed by `path_and_query`.
  std::string url(std::string_view path_and_query = "/") const;
  std::vector<FakeRequest> requests() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A loopback port on which nothing listens (connections to it are refused).
std::uint16_t closed_port();

}  // namespace nimbrel_network::testing
