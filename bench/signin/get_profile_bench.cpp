// 100 profile requests started at once against a fake provider that answers after 200 ms, next to one
// request alone. Each request probes first and opens its own two TLS connections, as in the program (later
// connections resume the TLS session of earlier ones); all of them share the few network threads. Prints
// both times and their ratio (the aim is at most 1.3), and where the processor time went: the network
// threads (the client) and the rest of this process (mostly the fake provider, which serves every
// connection on a thread of its own). Usage: bench_signin_get_profile [--json FILE]

#include "nimbrel-networking-account/src/oauth/get_profile.hpp"
#include "nimbrel-network/test_support/loopback_provider.hpp"
#include "nimbrel-network/src/transfer_loop.hpp"

#include <fmt/format.h>

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
constexpr int kRounds = 9;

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

// Processor time used so far by the whole process, in milliseconds.
double process_cpu_ms() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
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

int main(int argc, char** argv) {
  const char* json_path = argc == 3 && std::strcmp(argv[1], "--json") == 0 ? argv[2] : nullptr;
  nimbrel_network::global_init();
  LoopbackProvider provider;
  FakeReply reply = FakeReply::json(
      200, R"({"id":"1","email":"a@b.c","verified_email":true,"name":"A B","given_name":"A","family_name":"B",)"
           R"("picture":"https://p/x.png"})");
  reply.delay = std::chrono::milliseconds(200);
  provider.set_reply(reply);

  run(provider, 1);  // warm-up: starts the network threads and leaves TLS sessions to resume
  std::vector<double> single, concurrent;
  double network_before = network_threads_cpu_ms();
  double process_before = process_cpu_ms();
  for (int round = 0; round < kRounds; ++round) {
    single.push_back(run(provider, 1));
    concurrent.push_back(run(provider, kConcurrent));
  }
  const int calls = kRounds * (kConcurrent + 1);
  double client_cpu_per_call = (network_threads_cpu_ms() - network_before) / calls;
  double rest_cpu_per_call = (process_cpu_ms() - process_before) / calls - client_cpu_per_call;
  double one = median(single);
  double many = median(concurrent);
  fmt::print("get_profile against a provider answering after 200 ms (median of {} rounds)\n", kRounds);
  fmt::print("  one call:              {:8.1f} ms\n", one);
  fmt::print("  {} concurrent calls:   {:8.1f} ms\n", kConcurrent, many);
  fmt::print("  ratio:                 {:8.2f} (aim: <= 1.30)\n", many / one);
  fmt::print("  processor time per call (probe + request): network threads {:.2f} ms, fake provider and the "
             "rest {:.2f} ms\n",
             client_cpu_per_call, rest_cpu_per_call);
  if (json_path) {
    std::FILE* out = std::fopen(json_path, "w");
    if (!out) {
      fmt::print(stderr, "cannot write {}\n", json_path);
      return 1;
    }
    fmt::print(out,
               "{{\"rounds\": {}, \"concurrent\": {}, \"one_call_ms\": {:.3f}, \"concurrent_calls_ms\": {:.3f}, "
               "\"ratio\": {:.4f}, \"client_cpu_per_call_ms\": {:.4f}, \"rest_cpu_per_call_ms\": {:.4f}}}\n",
               kRounds, kConcurrent, one, many, many / one, client_cpu_per_call, rest_cpu_per_call);
    std::fclose(out);
  }
  return 0;
}
