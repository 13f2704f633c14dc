// 100 profile requests started at once against a fake provider that answers after 200 ms, next to one
// request alone, in rounds. The provider runs in a process of its own (bench_fake_provider, beside this
// program). Each request probes first and opens its own two TLS connections, as in the program (later
// connections resume the TLS session of earlier ones); all of them share the few network threads. Prints every
// round's times and their ratio (the aim is at most 1.3), and where the processor time went: this process's
// network threads, the rest of this process, and the provider's process. Usage: bench_signin_get_profile
// [--json FILE]

#include "nimbrel-network/src/transfer_loop.hpp"
#include "nimbrel-networking-account/src/oauth/get_profile.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConcurrent = 100;
constexpr int kRounds = 9;
constexpr int kProviderDelayMs = 200;
int failed_calls = 0;  // over all rounds

// The provider's process: started with pipes on its standard input (closed to end it) and output.
struct ProviderProcess {
  pid_t pid = -1;
  int input = -1;
  std::string probe_url, userinfo_url, ca_file;

  bool start(const std::string& program) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::string delay = std::to_string(kProviderDelayMs);
    char* argv[] = {const_cast<char*>(program.c_str()), delay.data(), nullptr};
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    input = to_child[1];
    if (rc != 0) {
      close(from_child[0]);
      return false;
    }
    std::string line;
    char c;
    while (read(from_child[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(from_child[0]);
    std::istringstream fields(line);
    fields >> probe_url >> userinfo_url >> ca_file;
    return !ca_file.empty();
  }

  // Processor time used so far by the provider's process, in milliseconds.
  double cpu_ms() const {
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
    auto paren = stat.rfind(')');
    if (paren == std::string::npos) return 0;
    std::istringstream fields(stat.substr(paren + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    if (values.size() <= 12) return 0;
    return (std::stod(values[11]) + std::stod(values[12])) * 1000.0 / sysconf(_SC_CLK_TCK);
  }

  ~ProviderProcess() {
    if (input >= 0) close(input);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

// Starts `count` profile requests at once; returns the time until the last has answered, in milliseconds.
double run(const nimbrel_network::NetworkSettings& settings, const std::string& userinfo_url, int count) {
  nimbrel_network::Network network(settings);
  std::atomic<int> remaining{count};
  std::atomic<int> failures{0};
  std::promise<void> all_done;
  auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    nimbrel_networking_account::oauth::get_profile(
        network, userinfo_url, "ya29.benchmark-token-" + std::to_string(i),
        [&](base::Result<nimbrel_model::UserInfo, nimbrel_model::ErrorResponse> result) {
          if (!result) failures.fetch_add(1);
          if (remaining.fetch_sub(1) == 1) all_done.set_value();
        });
  }
  all_done.get_future().wait();
  double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (failures.load() > 0) fmt::print(stderr, "  ({} of {} calls failed)\n", failures.load(), count);
  failed_calls += failures.load();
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
    std::string task_dir = std::string("/proc/self/task/") + task->d_name;
    std::string name;
    std::ifstream(task_dir + "/comm") >> name;
    if (name != "network") continue;
    std::string stat;
    std::getline(std::ifstream(task_dir + "/stat"), stat);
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

std::string json_list(const std::vector<double>& values) { return fmt::format("[{:.4f}]", fmt::join(values, ", ")); }

}  // namespace

int main(int argc, char** argv) {
  const char* json_path = argc == 3 && std::strcmp(argv[1], "--json") == 0 ? argv[2] : nullptr;
  signal(SIGPIPE, SIG_IGN);
  nimbrel_network::global_init();
  ProviderProcess provider;
  const auto program = std::filesystem::canonical("/proc/self/exe").parent_path() / "bench_fake_provider";
  if (!provider.start(program.string())) {
    fmt::print(stderr, "cannot start {}\n", program.string());
    return 1;
  }
  nimbrel_network::NetworkSettings settings;
  settings.probe_url = provider.probe_url;
  settings.extra_ca_file = provider.ca_file;

  run(settings, provider.userinfo_url, 1);  // warm-up: starts the network threads and leaves TLS sessions to resume
  std::vector<double> single, concurrent, ratios;
  double network_before = network_threads_cpu_ms();
  double process_before = process_cpu_ms();
  double provider_before = provider.cpu_ms();
  for (int round = 0; round < kRounds; ++round) {
    single.push_back(run(settings, provider.userinfo_url, 1));
    concurrent.push_back(run(settings, provider.userinfo_url, kConcurrent));
    ratios.push_back(concurrent.back() / single.back());
  }
  const int calls = kRounds * (kConcurrent + 1);
  double client_cpu_per_call = (network_threads_cpu_ms() - network_before) / calls;
  double rest_cpu_per_call = (process_cpu_ms() - process_before) / calls - client_cpu_per_call;
  double provider_cpu_per_call = (provider.cpu_ms() - provider_before) / calls;
  fmt::print("get_profile against a provider in its own process answering after {} ms ({} rounds)\n", kProviderDelayMs,
             kRounds);
  fmt::print("  one call (ms):              {:.1f}\n", fmt::join(single, " "));
  fmt::print("  {} concurrent calls (ms):  {:.1f}\n", kConcurrent, fmt::join(concurrent, " "));
  fmt::print("  ratio:                      {:.2f} (median {:.2f}, aim: <= 1.30)\n", fmt::join(ratios, " "),
             median(ratios));
  fmt::print(
      "  processor time per call (probe + request): network threads {:.2f} ms, rest of this process "
      "{:.2f} ms, provider {:.2f} ms\n",
      client_cpu_per_call, rest_cpu_per_call, provider_cpu_per_call);
  if (json_path) {
    std::FILE* out = std::fopen(json_path, "w");
    if (!out) {
      fmt::print(stderr, "cannot write {}\n", json_path);
      return 1;
    }
    fmt::print(out,
               "{{\"rounds\": {}, \"concurrent\": {}, \"provider_delay_ms\": {}, \"one_call_ms\": {}, "
               "\"concurrent_calls_ms\": {}, \"ratio\": {}, \"client_cpu_per_call_ms\": {:.4f}, "
               "\"rest_cpu_per_call_ms\": {:.4f}, \"provider_cpu_per_call_ms\": {:.4f}, \"failed_calls\": {}}}\n",
               kRounds, kConcurrent, kProviderDelayMs, json_list(single), json_list(concurrent), json_list(ratios),
               client_cpu_per_call, rest_cpu_per_call, provider_cpu_per_call, failed_calls);
    std::fclose(out);
  }
  return 0;
}
