/*
 * Runs a small HTTPS server on the loopback in threads. The constructor binds a free port and
 * starts an acceptor thread. That thread starts one thread per connection, which completes TLS,
 * reads and records one request, and answers as the handler's FakeReply says. All threads share
 * State under its mutex. The destructor sets `stopping`, shuts down the open sockets, wakes the
 * acceptor through a pipe and joins every thread before it frees the TLS context.
 */
#include "nimbrel-network/test_support/fake_provider.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace nimbrel_network::testing {
namespace {

// Header names are compared this way. The casts to unsigned char keep std::tolower defined for
// bytes above 127.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Supplies the reason phrase for the status line; any status not listed gets a fixed placeholder
// phrase.
std::string_view reason_of(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 503: return "Service Unavailable";
    default: return "Whatever";
  }
}

// A write to a connection the peer has closed must fail, not end the test process.
void block_sigpipe_in_this_thread() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Loads the server certificate and key from their in-memory PEM. The context holds its own
// references after SSL_CTX_use_*, so the local objects and BIOs are freed whether or not loading
// worked.
SSL_CTX* server_context(const TestCertificates& certificates) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  BIO* certificate_bio = BIO_new_mem_buf(certificates.server_certificate_pem.data(),
                                         static_cast<int>(certificates.server_certificate_pem.size()));
  X509* certificate = PEM_read_bio_X509(certificate_bio, nullptr, nullptr, nullptr);
  BIO* key_bio =
      BIO_new_mem_buf(certificates.server_key_pem.data(), static_cast<int>(certificates.server_key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  bool ok = certificate && key && SSL_CTX_use_certificate(context, certificate) == 1 &&
            SSL_CTX_use_PrivateKey(context, key) == 1;
  X509_free(certificate);
  EVP_PKEY_free(key);
  BIO_free(certificate_bio);
  BIO_free(key_bio);
  if (!ok) throw std::runtime_error("fake provider: bad test certificate");
  return context;
}

// Splits the request head, which has no blank line, into the request line and headers. For example
// "GET /a?b HTTP/1.1\r\nHost: x" gives method "GET", target "/a?b" and one header ("Host", "x").
// It returns nullopt only when the first line has fewer than two spaces.
std::optional<FakeRequest> parse_head(std::string_view head) {
  FakeRequest request;
  size_t line_end = head.find("\r\n");
  std::string_view line = head.substr(0, line_end);
  size_t first = line.find(' ');
  size_t second = line.find(' ', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  request.method = line.substr(0, first);
  request.target = line.substr(first + 1, second - first - 1);
  // Stops when no line break is left or when the break ends the head, so a trailing "\r\n" adds no
  // empty header.
  while (line_end != std::string_view::npos && line_end + 2 < head.size()) {
    size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    std::string_view header = head.substr(start, line_end - start);
    size_t colon = header.find(':');
    // A line with no colon is skipped. Only leading spaces are trimmed from values.
    if (colon == std::string_view::npos) continue;
    std::string_view value = header.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace_back(std::string(header.substr(0, colon)), std::string(value));
  }
  return request;
}

}  // namespace

std::optional<std::string> FakeRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (equal_ignoring_case(key, name)) return value;
  return std::nullopt;
}

// Is shared by the public object and every server thread. The fields below `mutex` are guarded by
// it.
struct FakeProvider::State {
  Handler handler;
  SSL_CTX* context = nullptr;
  int listener = -1;
  // Is a pipe: the acceptor polls wake[0], and the destructor writes one byte to wake[1] to end
  // the accept loop.
  int wake[2] = {-1, -1};
  std::uint16_t port = 0;
  std::thread acceptor;
  std::mutex mutex;
  std::condition_variable stopped_signal;
  bool stopping = false;
  std::vector<std::thread> connections;
  // Holds the connections still being served, so the destructor can shut them down and unblock
  // their reads.
  std::set<int> open_sockets;
  std::vector<FakeRequest> requests;

  void accept_loop();
  void serve(int socket);
  // Returns true when the whole delay passed, and false as soon as `stopping` is set, so a delayed
  // reply does not hold up the destructor.
  bool wait_unless_stopped(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex);
    return !stopped_signal.wait_for(lock, delay, [&] { return stopping; });
  }
};

// Waits on both the listener and the wake pipe, so that a blocked poll still notices the stop.
void FakeProvider::State::accept_loop() {
  block_sigpipe_in_this_thread();
  for (;;) {
    pollfd waits[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents) return;
    int socket = accept(listener, nullptr, nullptr);
    if (socket < 0) continue;
    // `stopping` is checked under the same lock the destructor takes. A connection accepted after
    // the stop is closed, never served, and never added to `connections` once the destructor is
    // ready to join them.
    std::lock_guard lock(mutex);
    if (stopping) {
      close(socket);
      return;
    }
    open_sockets.insert(socket);
    connections.emplace_back([this, socket] { serve(socket); });
  }
}

// Serves exactly one request per connection and then closes it ("Connection: close"). Every exit
// path goes through `finish`, which frees the SSL object and removes the socket from
// `open_sockets` before closing it.
void FakeProvider::State::serve(int socket) {
  block_sigpipe_in_this_thread();
  SSL* ssl = SSL_new(context);
  SSL_set_fd(ssl, socket);
  auto finish = [&] {
    SSL_free(ssl);
    std::lock_guard lock(mutex);
    open_sockets.erase(socket);
    close(socket);
  };
  if (SSL_accept(ssl) <= 0) {
    ERR_clear_error();
    return finish();
  }
  std::string data;
  char buffer[4096];
  auto read_more = [&] {
    int got = SSL_read(ssl, buffer, sizeof buffer);
    if (got <= 0) return false;
    data.append(buffer, static_cast<size_t>(got));
    return true;
  };
  size_t head_end;
  // Reads until the blank line that ends the head; a peer that closes first gets no reply.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos)
    if (!read_more()) return finish();
  auto request = parse_head(std::string_view(data).substr(0, head_end));
  if (!request) return finish();
  size_t body_length = 0;
  if (auto length = request->header("Content-Length")) body_length = std::stoul(*length);
  // Waits for exactly Content-Length body bytes after the four-byte separator; with no
  // Content-Length the body is empty.
  while (data.size() < head_end + 4 + body_length)
    if (!read_more()) return finish();
  request->body = data.substr(head_end + 4, body_length);
  {
    // The request is recorded before the handler runs, so requests() includes requests whose reply
    // is delayed or never sent.
    std::lock_guard lock(mutex);
    requests.push_back(*request);
  }
  FakeReply reply = handler(*request);
  if (reply.delay.count() > 0 && !wait_unless_stopped(reply.delay)) return finish();
  if (reply.kind == FakeReply::Kind::NeverAnswer) {
    // Sends nothing and reads until the client closes or the destructor's shutdown ends the read.
    while (SSL_read(ssl, buffer, sizeof buffer) > 0) {}
    return finish();
  }
  std::string response = fmt::format("HTTP/1.1 {} {}\r\n", reply.status, reason_of(reply.status));
  if (!reply.content_type.empty()) response += fmt::format("Content-Type: {}\r\n", reply.content_type);
  // A 204 reply gets neither Content-Length nor body, even if the reply has a body.
  if (reply.status != 204) {
    // CutBody announces 100 bytes more than it sends. For a 20-byte body the header says 120, and
    // the client sees the connection end early.
    size_t announced = reply.body.size() + (reply.kind == FakeReply::Kind::CutBody ? 100 : 0);
    response += fmt::format("Content-Length: {}\r\n", announced);
  }
  response += "Connection: close\r\n\r\n";
  if (reply.status != 204) response += reply.body;
  SSL_write(ssl, response.data(), static_cast<int>(response.size()));
  SSL_shutdown(ssl);
  ERR_clear_error();
  finish();
}

// Binding with port 0 lets the system choose a free port; getsockname then reads it back into
// `address`.
FakeProvider::FakeProvider(const TestCertificates& certificates, Handler handler) : state_(std::make_shared<State>()) {
  state_->handler = std::move(handler);
  state_->context = server_context(certificates);
  state_->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (state_->listener < 0 || bind(state_->listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(state_->listener, 1024) != 0 ||
      getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      pipe2(state_->wake, O_CLOEXEC) != 0)
    throw std::runtime_error("fake provider: cannot listen on 127.0.0.1");
  state_->port = ntohs(address.sin_port);
  // The thread gets a raw State pointer; this is fine only because the destructor joins it while
  // state_ still holds the State.
  state_->acceptor = std::thread([state = state_.get()] { state->accept_loop(); });
}

// The order matters: mark the stop and shut down sockets, wake delayed replies, wake and join the
// acceptor, and only then join connection threads, since the acceptor could still be adding to
// `connections`.
FakeProvider::~FakeProvider() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    for (int socket : state_->open_sockets) shutdown(socket, SHUT_RDWR);
  }
  state_->stopped_signal.notify_all();
  char byte = 1;
  (void)!write(state_->wake[1], &byte, 1);
  state_->acceptor.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(state_->mutex);
    // Joining happens outside the lock, because each finishing connection thread needs the mutex
    // to erase its socket.
    connections.swap(state_->connections);
  }
  for (auto& connection : connections) connection.join();
  close(state_->listener);
  close(state_->wake[0]);
  close(state_->wake[1]);
  SSL_CTX_free(state_->context);
}

std::uint16_t FakeProvider::port() const { return state_->port; }

std::string FakeProvider::url(std::string_view path_and_query) const {
  return fmt::format("https://127.0.0.1:{}{}", state_->port, path_and_query);
}

std::vector<FakeRequest> FakeProvider::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

// Lets the system pick a free loopback port, then closes the socket, so the port is free and a
// connection to it is refused.
std::uint16_t closed_port() {
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);  // bound, never listened: connections are refused
  return ntohs(address.sin_port);
}

}  // namespace nimbrel_network::testing
