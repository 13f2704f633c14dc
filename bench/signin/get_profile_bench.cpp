// 100 profile requests started at once against a fake provider that answers after 200 ms, next to one
// request alone. Each request probes first and opens its own two TLS connections, as in the program; all of
// them share the one network thread. Prints both times and their ratio (the aim is at most 1.3).

#include "nimbrel-networking-account/src/oauth/get_profile.hpp"
#include "nimbrel-network/test_support/loopback_provider.hpp"
#include "nimbrel-network/src/transfer_loop.hpp"

#include <fmt/format.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <future>
#include <sstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nimbrel_network::testing::FakeReply;
using nimbrel_network::testing::LoopbackProvider;

constexpr int kConcurrent = 100;
constexpr int kRounds = 5;

// Starts `count` profile requests at once; returns the time until the last has answered, in milliseconds.
double run(const LoopbackProvider& provider, int count) {
  nimbrel_network::Network network(provider.network_settings());
  std::atomic<int> remaining{count};
  std::atomic<int> failures{0};
  std::promise<void> all_done;
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    nimbrel_networking_account::oauth::get_profile(
        network, provider.userinfo_url(), "ya29.benchmark-token-" + std::to_string(i),
        [&](fw::Result<nimbrel_model::UserInfo, nimbrel_model::ErrorResponse> result) {
          if (!result) failures.fetch_add(1);
          if (remaining.fetch_sub(1) == 1) all_done.set_value();
        });
  }
  all_done.get_future().wait();
  double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (failures.load() > 0) fmt::print("  ({} of {} calls failed)\n", failures.load(), count);
  return elapsed;
}

// Processor time used so far by the network threads, in milliseconds (from /proc).
double network_threads_cpu_ms() {
  double total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  while (dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::string base = std::string("/proc/self/task/") + task->d_name;
    std::string name;
    std::ifstream(base + "/comm") >> name;
    if (name != "network") continue;
    std::string stat;
    std::getline(std::ifstream(base + "/stat"), stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    if (values.size() > 12) total += (std::stod(values[11]) + std::stod(values[12])) * 1000.0 / sysconf(_SC_CLK_TCK);
  }
  closedir(tasks);
  return total;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  nimbrel_network::global_init();
  LoopbackProvider provider;
  FakeReply reply = FakeReply::json(
      200, R"({"id":"1","email":"a@b.c","verified_email":true,"name":"A B","given_name":"A","family_name":"B",)"
           R"("picture":"https://p/x.png"})");
  reply.delay = std::chrono::milliseconds(200);
  provider.set_reply(reply);

  run(provider, 1);  // warm-up: starts the network thread
  std::vector<double> single, concurrent;
  double cpu_before = network_threads_cpu_ms();
  for (int round = 0; round < kRounds; ++round) {
    single.push_back(run(provider, 1));
    concurrent.push_back(run(provider, kConcurrent));
  }
  double cpu_per_call = (network_threads_cpu_ms() - cpu_before) / (kRounds * (kConcurrent + 1));
  double one = median(single);
  double many = median(concurrent);
  fmt::print("get_profile against a provider answering after 200 ms (median of {} rounds)\n", kRounds);
  fmt::print("  one call:              {:8.1f} ms\n", one);
  fmt::print("  {} concurrent calls:   {:8.1f} ms\n", kConcurrent, many);
  fmt::print("  ratio:                 {:8.2f} (aim: <= 1.30)\n", many / one);
  fmt::print("  network threads' processor time per call (probe + request, two TLS handshakes): {:.2f} ms\n",
             cpu_per_call);
  return 0;
}
