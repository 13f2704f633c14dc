#include "nimbrel-network/src/transfer_loop.hpp"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <deque>
#include <mutex>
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

CURLcode add_extra_certificates(CURL*, void* ssl_context, void* user) {
  static_cast<const ExtraCertificates*>(user)->add_to(static_cast<SSL_CTX*>(ssl_context));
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
  // Every transfer opens its own connection and closes it at the end: nothing outlives a call.
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.options.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer.options.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  if (transfer.options.extra_certificates) {
    // The extra authorities are added to a store of this transfer's own, never to the shared cached one.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, add_extra_certificates);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<ExtraCertificates*>(transfer.options.extra_certificates.get()));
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

struct TransferLoop::Shared {
  std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> incoming;
  CURLM* multi = nullptr;
};

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransferLoop& TransferLoop::instance() {
  // Never destroyed: the network thread runs until the process ends.
  static TransferLoop* loop = new TransferLoop();
  return *loop;
}

TransferLoop::TransferLoop() : shared_(std::make_shared<Shared>()) {
  global_init();
  shared_->multi = curl_multi_init();
  if (!shared_->multi) std::abort();
  std::thread([shared = shared_] {
    // A write to a connection that the peer has closed must fail with an error, not raise SIGPIPE.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::vector<std::unique_ptr<Transfer>> finished;
    for (;;) {
      std::deque<std::unique_ptr<Transfer>> arrived;
      {
        std::lock_guard lock(shared->mutex);
        arrived.swap(shared->incoming);
      }
      for (auto& transfer : arrived) {
        std::string problem = transfer->request.defect;
        if (problem.empty()) problem = prepare(*transfer);
        if (problem.empty() && curl_multi_add_handle(shared->multi, transfer->easy) != CURLM_OK)
          problem = "could not start the transfer";
        if (!problem.empty()) {
          transfer->outcome.error = std::move(problem);
          finished.push_back(std::move(transfer));
        } else {
          transfer.release();  // owned through CURLOPT_PRIVATE until it completes
        }
      }
      int running = 0;
      curl_multi_perform(shared->multi, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(shared->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        std::unique_ptr<Transfer> transfer(raw);
        CURLcode result = message->data.result;
        curl_multi_remove_handle(shared->multi, transfer->easy);
        read_outcome(*transfer, result);
        finished.push_back(std::move(transfer));
      }
      if (!finished.empty()) {
        for (auto& transfer : finished) {
          auto done = std::move(transfer->done);
          TransferOutcome outcome = std::move(transfer->outcome);
          transfer.reset();  // the connection is closed before the caller hears of the outcome
          try {
            done(std::move(outcome));
          } catch (...) {
            // A failing callback must not end the network thread.
          }
        }
        finished.clear();
        continue;  // callbacks may have started transfers: take them in before waiting
      }
      curl_multi_poll(shared->multi, nullptr, 0, 1000, nullptr);
    }
  }).detach();
}

void TransferLoop::start(PreparedRequest request, TransferOptions options,
                         std::function<void(TransferOutcome)> done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->options = std::move(options);
  transfer->done = std::move(done);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->incoming.push_back(std::move(transfer));
  }
  curl_multi_wakeup(shared_->multi);
}

}  // namespace nimbrel_network
