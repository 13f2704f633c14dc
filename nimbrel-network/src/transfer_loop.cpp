#include "nimbrel-network/src/transfer_loop.hpp"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace nimbrel_network {
namespace {

struct Transfer {
  PreparedRequest request;
  TransferOptions options;
  std::function<void(TransferOutcome)> done;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char error_buffer[CURL_ERROR_SIZE] = {};
  TransferOutcome outcome;

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

size_t collect_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  if (transfer->options.status_only) return 0;  // stops the transfer: only the status was wanted
  transfer->outcome.body.append(data, size * count);
  return size * count;
}

CURLcode install_trust_store(CURL*, void* ssl_context, void* user) {
  static_cast<const TrustStore*>(user)->install_in(static_cast<SSL_CTX*>(ssl_context));
  return CURLE_OK;
}

// Sets up the easy handle; returns an error text when that fails.
std::string prepare(Transfer& transfer) {
  transfer.easy = curl_easy_init();
  if (!transfer.easy) return "could not create a transfer";
  CURL* easy = transfer.easy;
  const PreparedRequest& request = transfer.request;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error_buffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Every transfer opens its own connection and closes it at the end: no connection outlives a call. Only
  // the TLS session may be resumed by a later connection to the same server (see below).
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.options.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer.options.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  if (transfer.options.trust) {
    // libcurl (with its default CA path) would read the whole system bundle again for every connection.
    // Instead it loads nothing and the connection verifies against the store built once for the process.
    // libcurl's own CA cache stays off: this version fills and caches the TLS context's store after the
    // callback has run, and would then hand one transfer's store to the next.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, install_trust_store);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<TrustStore*>(transfer.options.trust.get()));
    // TLS sessions are resumed only among transfers that trust the same authorities: a session verified
    // against one store must never stand in for the verification against another.
    if (CURLSH* sessions = transfer.options.trust->sessions()) curl_easy_setopt(easy, CURLOPT_SHARE, sessions);
  }
  if (request.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
  } else if (request.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  }
  for (const auto& [name, value] : request.headers) {
    // An empty value is written "Name;" for libcurl to send "Name:" instead of dropping the header.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* appended = curl_slist_append(transfer.headers, line.c_str());
    if (!appended) return "could not add a header";
    transfer.headers = appended;
  }
  if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  return {};
}

void read_outcome(Transfer& transfer, CURLcode result) {
  TransferOutcome& outcome = transfer.outcome;
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  outcome.status = status;
  const char* content_type = nullptr;
  if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type)
    outcome.content_type = content_type;
  bool stopped_on_purpose = transfer.options.status_only && result == CURLE_WRITE_ERROR && status != 0;
  if (result != CURLE_OK && !stopped_on_purpose)
    outcome.error = transfer.error_buffer[0] ? transfer.error_buffer : curl_easy_strerror(result);
}

}  // namespace

// The network thread's state. libcurl is driven by socket events (curl_multi_socket_action on an epoll
// set), so each wake-up only touches the transfers whose sockets are ready, however many are in flight.
struct TransferLoop::Shared {
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;  // started by callers, not yet taken in
  CURLM* multi = nullptr;
  int epoll = -1;
  int wake = -1;                                                  // eventfd: a caller started a transfer
  std::optional<std::chrono::steady_clock::time_point> deadline;  // when libcurl wants its timeout action
  std::vector<std::unique_ptr<Transfer>> finished;

  void run();
  void take_in_started_transfers();
  void collect_finished_transfers();
  void report_finished_transfers();
  int wait_milliseconds() const;
};

namespace {

int watch_socket(CURL*, curl_socket_t socket, int what, void* user, void*) {
  auto* shared = static_cast<TransferLoop::Shared*>(user);
  if (what == CURL_POLL_REMOVE) {
    epoll_ctl(shared->epoll, EPOLL_CTL_DEL, socket, nullptr);
    return 0;
  }
  epoll_event event{};
  event.events = (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
  event.data.fd = socket;
  if (epoll_ctl(shared->epoll, EPOLL_CTL_MOD, socket, &event) != 0 && errno == ENOENT)
    epoll_ctl(shared->epoll, EPOLL_CTL_ADD, socket, &event);
  return 0;
}

int set_timer(CURLM*, long timeout_ms, void* user) {
  auto* shared = static_cast<TransferLoop::Shared*>(user);
  if (timeout_ms < 0) {
    shared->deadline.reset();
  } else {
    shared->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  }
  return 0;
}

}  // namespace

void TransferLoop::Shared::take_in_started_transfers() {
  std::deque<std::unique_ptr<Transfer>> arrived;
  {
    std::lock_guard lock(mutex);
    arrived.swap(incoming);
  }
  for (auto& transfer : arrived) {
    std::string problem = transfer->request.defect;
    if (problem.empty()) problem = prepare(*transfer);
    if (problem.empty() && curl_multi_add_handle(multi, transfer->easy) != CURLM_OK)
      problem = "could not start the transfer";
    if (!problem.empty()) {
      transfer->outcome.error = std::move(problem);
      finished.push_back(std::move(transfer));
    } else {
      transfer.release();  // owned through CURLOPT_PRIVATE until it completes
    }
  }
}

void TransferLoop::Shared::collect_finished_transfers() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    std::unique_ptr<Transfer> transfer(raw);
    CURLcode result = message->data.result;
    curl_multi_remove_handle(multi, transfer->easy);
    read_outcome(*transfer, result);
    finished.push_back(std::move(transfer));
  }
}

void TransferLoop::Shared::report_finished_transfers() {
  std::vector<std::unique_ptr<Transfer>> reporting;
  reporting.swap(finished);
  for (auto& transfer : reporting) {
    auto done = std::move(transfer->done);
    TransferOutcome outcome = std::move(transfer->outcome);
    transfer.reset();  // the connection is closed before the caller hears of the outcome
    try {
      done(std::move(outcome));
    } catch (...) {
      // A failing callback must not end the network thread.
    }
  }
}

int TransferLoop::Shared::wait_milliseconds() const {
  if (!finished.empty()) return 0;
  if (!deadline) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

void TransferLoop::Shared::run() {
  // A write to a connection that the peer has closed must fail with an error, not raise SIGPIPE.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_setname_np(pthread_self(), "network");
  epoll_event events[64];
  int running = 0;
  for (;;) {
    take_in_started_transfers();
    int ready = epoll_wait(epoll, events, 64, wait_milliseconds());
    for (int i = 0; i < ready; ++i) {
      if (events[i].data.fd == wake) {
        eventfd_t ignored;
        eventfd_read(wake, &ignored);
        continue;
      }
      int flags = (events[i].events & EPOLLIN ? CURL_CSELECT_IN : 0) |
                  (events[i].events & EPOLLOUT ? CURL_CSELECT_OUT : 0) |
                  (events[i].events & (EPOLLERR | EPOLLHUP) ? CURL_CSELECT_ERR : 0);
      curl_multi_socket_action(multi, events[i].data.fd, flags, &running);
    }
    if (deadline && *deadline <= std::chrono::steady_clock::now()) {
      deadline.reset();
      curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    collect_finished_transfers();
    report_finished_transfers();  // callbacks may start transfers: they are taken in next round
  }
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransferLoop& TransferLoop::next() {
  // Never destroyed: the network threads run until the process ends.
  static const std::vector<TransferLoop*>* loops = [] {
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    auto* made = new std::vector<TransferLoop*>();
    for (unsigned i = 0; i < count; ++i) made->push_back(new TransferLoop());
    return made;
  }();
  static std::atomic<unsigned> turn{0};
  return *(*loops)[turn.fetch_add(1, std::memory_order_relaxed) % loops->size()];
}

TransferLoop::TransferLoop() : shared_(std::make_shared<Shared>()) {
  global_init();
  Shared& shared = *shared_;
  shared.multi = curl_multi_init();
  shared.epoll = epoll_create1(EPOLL_CLOEXEC);
  shared.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!shared.multi || shared.epoll < 0 || shared.wake < 0) std::abort();
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = shared.wake;
  epoll_ctl(shared.epoll, EPOLL_CTL_ADD, shared.wake, &event);
  curl_multi_setopt(shared.multi, CURLMOPT_SOCKETFUNCTION, watch_socket);
  curl_multi_setopt(shared.multi, CURLMOPT_SOCKETDATA, &shared);
  curl_multi_setopt(shared.multi, CURLMOPT_TIMERFUNCTION, set_timer);
  curl_multi_setopt(shared.multi, CURLMOPT_TIMERDATA, &shared);
  std::thread([shared = shared_] { shared->run(); }).detach();
}

void TransferLoop::start(PreparedRequest request, TransferOptions options, std::function<void(TransferOutcome)> done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->options = std::move(options);
  transfer->done = std::move(done);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->incoming.push_back(std::move(transfer));
  }
  eventfd_write(shared_->wake, 1);
}

}  // namespace nimbrel_network
