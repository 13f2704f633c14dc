#include "src/bench_probe.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::test_build {
namespace {

long long clock_ns(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

std::string probe_script() {
  if (const char* file = std::getenv("QUORVANE_BENCH_PROBE")) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return {};
}

struct Arrivals {
  std::vector<long long> calls;  // unix ns, since the last flush
  bool first_call_seen = false;
};

// The probe's own marks are consumed: "probe:flush <label>" writes out the arrival times of the calls since the
// last flush, others pass through to standard error. Every other message is timed on arrival and goes on to the
// bridge; the first one is written out at once, with the processor time the process has used.
bool observe(Arrivals& arrivals, std::string_view text) {
  if (text.starts_with("probe:flush")) {
    std::string line = "probe:calls" + std::string(text.substr(11));
    for (long long at : arrivals.calls) {
      line += ' ';  // appended apart: GCC 12 warns wrongly (-Wrestrict) on " " + std::string when optimising
      line += std::to_string(at);
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    arrivals.calls.clear();
    return true;
  }
  if (text.starts_with("probe:")) {
    std::fprintf(stderr, "%.*s\n", (int)text.size(), text.data());
    return true;
  }
  const long long now = clock_ns(CLOCK_REALTIME);
  if (!arrivals.first_call_seen) {
    arrivals.first_call_seen = true;
    std::fprintf(stderr, "probe:first-call %lld %lld\n", now, clock_ns(CLOCK_PROCESS_CPUTIME_ID));
  }
  arrivals.calls.push_back(now);
  return false;
}

}  // namespace

void add_bench_probe(fw::Builder& builder) {
  std::string script = probe_script();
  if (script.empty()) return;
  builder.document_start_script(std::move(script))
      .observe_messages(
          [arrivals = std::make_shared<Arrivals>()](std::string_view text) { return observe(*arrivals, text); });
}

}  // namespace quorvane::test_build
