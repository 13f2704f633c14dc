#pragma once
// The network threads of the process. Each drives its HTTP transfers through its own libcurl multi handle
// on socket events (epoll), so a request in flight holds no thread of its caller: a caller starts a
// transfer and is called back when it ends. A TLS handshake costs about a millisecond of processor time,
// so a burst of calls (each opens two new connections) is spread over a few such threads, one per core
// up to four. Callbacks run on a network thread and must return quickly (no waiting, no blocking I/O);
// they may start further transfers.

#include "nimbrel-network/src/prepared_request.hpp"
#include "nimbrel-network/src/trust_store.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace nimbrel_network {

struct TransferOptions {
  std::chrono::milliseconds connect_timeout{10'000};  // up to the end of the TLS handshake
  std::chrono::milliseconds total_timeout{30'000};    // the whole transfer, body included
  std::shared_ptr<const TrustStore> trust;            // the authorities to verify peers against; null: libcurl's own
  bool status_only = false;  // end the transfer once the status and headers are in (the body is not read)
};

struct TransferOutcome {
  long status = 0;           // HTTP status; 0 when no reply arrived
  std::string content_type;  // the reply's Content-Type, empty if none
  std::string body;          // raw bytes of the body
  std::string error;         // the client's error text; empty when the transfer completed
};

// Initialises libcurl for the process. Call once from main before any other thread starts; the network
// thread calls it too (once), for programs and tests that do not.
void global_init();

class TransferLoop {
 public:
  static constexpr unsigned kMaxThreads = 4;

  // The network thread for the next transfer, in turn. The threads start on first use and never stop.
  static TransferLoop& next();

  struct Shared;  // one network thread's state (transfer_loop.cpp)

  // Starts sending `request`; `done` is called once, on this network thread, with the outcome. A request
  // with a defect is not sent: its outcome carries the defect as error text and status 0.
  void start(PreparedRequest request, TransferOptions options, std::function<void(TransferOutcome)> done);

 private:
  TransferLoop();
  std::shared_ptr<Shared> shared_;
};

}  // namespace nimbrel_network
