// A store's save at about 1 KB, 1 MB and 10 MB of file, and how long a `get` on the same store takes while a
// save runs, next to an idle `get`: one `get` is due every 100 us, as from a page calling at a steady pace,
// and each is timed from when it was due (see time_gets). The store holds job-like records (a few short texts and a
// number each); the file goes to a temporary folder on the same file system as the system's temporary files, through
// the same atomic replace (flushed to disk) as in the program. Usage: bench_store [--json FILE]

#include "framework/plugins/store/json_text.hpp"
#include "framework/plugins/store/store.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using fw::plugins::Store;

struct Size {
  const char* name;
  std::size_t bytes;
  int saves;  // saves timed one after another, and again while the `get`s run
};
constexpr Size kSizes[] = {{"1KB", 1'000, 50}, {"1MB", 1'000'000, 20}, {"10MB", 10'000'000, 7}};
constexpr int kIdleGets = 5000;
constexpr auto kGetPeriod = std::chrono::microseconds(100);

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto at = static_cast<std::size_t>(p / 100.0 * double(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

std::string record(int i) {
  return fmt::format(
      R"({{"title":"Senior platform engineer {}","company":"Example Systems {}","place":"Jakarta, Indonesia",)"
      R"("text":"Builds and runs the services behind the catalogue; on call one week in six; remote days.",)"
      R"("views":{},"saved":{}}})",
      i, i % 97, i * 7, i % 2 == 0 ? "true" : "false");
}

// Fills the store until its file text reaches `bytes`; returns the key in the middle.
std::string fill(Store& store, std::size_t bytes) {
  std::size_t total = 2;
  int count = 0;
  while (total < bytes) {
    std::string key = fmt::format("job-{:06}", count);
    std::string value = record(count);
    if (!store.set(key, fw::plugins::parse_json(value))) std::abort();
    total += key.size() + value.size() + 8;  // quotes, colon, indent, comma and line feed, roughly
    ++count;
  }
  return fmt::format("job-{:06}", count / 2);
}

// A `get` of `key` every kGetPeriod, each on its schedule, as calls arriving from the page at a steady pace.
// A `get` is answered when it has run, and not before the one due before it was answered: one that waits for
// the store holds up those behind it, and they count from when they were due. Time this thread lost before a
// `get` started (another process had the core) is left out: answered = max(due, previous answered) + the time
// the `get` itself took. Runs until `stop` (or for `count` calls). Returns (due time, ms from due to answered).
std::vector<std::pair<Clock::time_point, double>> time_gets(const Store& store, const std::string& key,
                                                            const std::atomic<bool>& stop, int count) {
  std::vector<std::pair<Clock::time_point, double>> out;
  auto due = Clock::now();
  auto answered = due;
  for (int i = 0; count > 0 ? i < count : !stop.load(); ++i) {
    due += kGetPeriod;
    while (Clock::now() < due) {}
    auto start = Clock::now();
    auto value = store.get_json(key);
    auto took = Clock::now() - start;
    if (!value) std::abort();
    answered = std::max(due, answered) + took;
    out.emplace_back(due, std::chrono::duration<double, std::milli>(answered - due).count());
  }
  return out;
}

struct Figures {
  std::string name;
  std::uintmax_t file_bytes = 0;
  std::vector<double> save_ms;
  double get_idle_p50 = 0, get_idle_p99 = 0;
  double get_saving_p50 = 0, get_saving_p99 = 0, get_saving_max = 0;
  std::size_t gets_saving = 0;
};

Figures measure(const Size& size, const std::filesystem::path& dir) {
  Figures f;
  f.name = size.name;
  auto path = dir / fmt::format("store-{}.json", size.name);
  auto store = Store::open(path);
  std::string key = fill(*store, size.bytes);
  if (auto saved = store->save(); !saved) {
    fmt::print(stderr, "cannot save {}: {}\n", path.string(), saved.error());
    std::exit(1);
  }
  f.file_bytes = std::filesystem::file_size(path);
  for (int i = 0; i < size.saves; ++i) {
    auto start = Clock::now();
    (void)store->save();
    f.save_ms.push_back(ms_since(start));
  }
  std::atomic<bool> stop{false};
  std::vector<double> idle;
  for (const auto& [due, ms] : time_gets(*store, key, stop, kIdleGets)) idle.push_back(ms);
  f.get_idle_p50 = percentile(idle, 50);
  f.get_idle_p99 = percentile(idle, 99);

  std::vector<std::pair<Clock::time_point, Clock::time_point>> saves;
  std::vector<std::pair<Clock::time_point, double>> gets;
  std::thread reader([&] { gets = time_gets(*store, key, stop, 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (int i = 0; i < size.saves; ++i) {
    auto start = Clock::now();
    (void)store->save();
    saves.emplace_back(start, Clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  reader.join();
  std::vector<double> during;
  for (const auto& [due, ms] : gets) {
    for (const auto& [start, end] : saves)
      if (due >= start && due < end) during.push_back(ms);
  }
  f.gets_saving = during.size();
  f.get_saving_p50 = percentile(during, 50);
  f.get_saving_p99 = percentile(during, 99);
  f.get_saving_max = during.empty() ? 0 : *std::max_element(during.begin(), during.end());
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const char* json_path = argc == 3 && std::strcmp(argv[1], "--json") == 0 ? argv[2] : nullptr;
  char pattern[] = "/tmp/quorvane-store-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    fmt::print(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  const std::filesystem::path dir = pattern;
  std::vector<Figures> all;
  for (const Size& size : kSizes) all.push_back(measure(size, dir));
  std::filesystem::remove_all(dir);

  fmt::print("store save and get (ms)\n");
  for (const auto& f : all) {
    auto saves = f.save_ms;
    std::sort(saves.begin(), saves.end());
    fmt::print(
        "  {:>5} ({} B): save min {:.2f} median {:.2f} max {:.2f}; get idle p50 {:.4f} p99 {:.4f}; "
        "get while saving p50 {:.4f} p99 {:.4f} max {:.2f} ({} gets)\n",
        f.name, f.file_bytes, saves.front(), saves[saves.size() / 2], saves.back(), f.get_idle_p50, f.get_idle_p99,
        f.get_saving_p50, f.get_saving_p99, f.get_saving_max, f.gets_saving);
  }
  if (json_path) {
    std::FILE* out = std::fopen(json_path, "w");
    if (!out) {
      fmt::print(stderr, "cannot write {}\n", json_path);
      return 1;
    }
    std::vector<std::string> items;
    for (const auto& f : all) {
      items.push_back(
          fmt::format("{{\"size\": \"{}\", \"file_bytes\": {}, \"save_ms\": [{:.4f}], \"get_idle_p50_ms\": {:.5f}, "
                      "\"get_idle_p99_ms\": {:.5f}, \"get_saving_p50_ms\": {:.5f}, \"get_saving_p99_ms\": {:.5f}, "
                      "\"get_saving_max_ms\": {:.4f}, \"gets_saving\": {}}}",
                      f.name, f.file_bytes, fmt::join(f.save_ms, ", "), f.get_idle_p50, f.get_idle_p99,
                      f.get_saving_p50, f.get_saving_p99, f.get_saving_max, f.gets_saving));
    }
    fmt::print(out, "[{}]\n", fmt::join(items, ",\n "));
    std::fclose(out);
  }
  return 0;
}
