// The port choice over a scripted binder: which addresses and ports are tried, and which port is taken.

#include "framework/loopback_listener/loopback_port.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <map>
#include <utility>

namespace fw::loopback_listener {
namespace {

using Address = std::pair<int, std::uint16_t>;  // family, port

// Binds every address but those given a failure; records the attempts in order.
struct ScriptedBinder {
  // The errno to return for a (family, port) pair; any address not listed here succeeds.
  std::map<Address, int> failures;
  // Every call in order, failed ones included, so a case can check which addresses were tried and
  // which were skipped.
  std::vector<Address> attempts;

  LoopbackBinder binder() {
    return [this](int family, std::uint16_t port) -> BindAttempt {
      attempts.emplace_back(family, port);
      if (auto failure = failures.find({family, port}); failure != failures.end()) return base::err(failure->second);
      // A fresh unbound socket, so bound.sockets gets a descriptor >= 0 without any real port
      // being taken.
      return Socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    };
  }
};

constexpr int v4 = AF_INET;
constexpr int v6 = AF_INET6;
// Two ports are enough to show a pass-over: 8001 is tried only once 8000 has failed.
const std::vector<std::uint16_t> kPorts{8000, 8001};

TEST(LoopbackPort, TakesTheFirstPortFreeOnBothAddresses) {
  struct Case {
    std::string name;
    std::map<Address, int> failures;
    std::uint16_t port;
    std::size_t sockets;
    std::vector<Address> attempts;
  };
  const Case cases[] = {
      {"all free", {}, 8000, 2, {{v4, 8000}, {v6, 8000}}},
      {"taken only on [::1]", {{{v6, 8000}, EADDRINUSE}}, 8001, 2, {{v4, 8000}, {v6, 8000}, {v4, 8001}, {v6, 8001}}},
      {"taken only on 127.0.0.1", {{{v4, 8000}, EADDRINUSE}}, 8001, 2, {{v4, 8000}, {v4, 8001}, {v6, 8001}}},
      {"[::1] refused otherwise", {{{v6, 8000}, EACCES}}, 8001, 2, {{v4, 8000}, {v6, 8000}, {v4, 8001}, {v6, 8001}}},
      {"no IPv6 in the system", {{{v6, 8000}, EAFNOSUPPORT}}, 8000, 1, {{v4, 8000}, {v6, 8000}}},
      {"no ::1 assigned", {{{v6, 8000}, EADDRNOTAVAIL}}, 8000, 1, {{v4, 8000}, {v6, 8000}}},
      {"no IPv6, 127.0.0.1 taken",
       {{{v4, 8000}, EADDRINUSE}, {{v6, 8001}, EAFNOSUPPORT}},
       8001,
       1,
       {{v4, 8000}, {v4, 8001}, {v6, 8001}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh binder for each case keeps one case's attempts out of the next.
    ScriptedBinder binder{c.failures, {}};
    auto bound = bind_first_free(kPorts, binder.binder());
    ASSERT_TRUE(bound.ok()) << bound.error();
    EXPECT_EQ(bound->port, c.port);
    ASSERT_EQ(bound->sockets.size(), c.sockets);
    for (const Socket& socket : bound->sockets) EXPECT_GE(socket.fd(), 0);
    EXPECT_EQ(binder.attempts, c.attempts);
  }
}

TEST(LoopbackPort, FailsWithTheLastFailuresText) {
  struct Case {
    std::string name;
    std::map<Address, int> failures;
    std::string error;
  };
  const Case cases[] = {
      {"one taken on each address",
       {{{v6, 8000}, EADDRINUSE}, {{v4, 8001}, EADDRINUSE}},
       "Address already in use (os error 98)"},
      {"the last refused otherwise",
       {{{v4, 8000}, EADDRINUSE}, {{v6, 8001}, EACCES}},
       "Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedBinder binder{c.failures, {}};
    auto bound = bind_first_free(kPorts, binder.binder());
    ASSERT_FALSE(bound.ok());
    EXPECT_EQ(bound.error(), c.error);
  }
  // With no ports the binder is never called, and the initial text comes back unchanged.
  EXPECT_EQ(bind_first_free({}, ScriptedBinder{}.binder()).error(), "no port to listen on");
}

}  // namespace
}  // namespace fw::loopback_listener
