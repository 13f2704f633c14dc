// Kills a process that changes and saves a store in a tight loop, at random moments, many times; after
// every kill the store file must still hold one JSON object, and a save cut short leaves at most its own
// temporary file, named with the killed process's id, which the next opening of the store removes. Prints
// how many kills it survived.
//
// Usage: store_crash_test [kills]

#include "base/testing/temp_dir.hpp"
#include "framework/plugins/store/atomic_file.hpp"
#include "framework/plugins/store/store.hpp"
#include "framework/plugins/store/store_format.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using fw::plugins::Store;

// Never returns: sets keys and saves, over and over, with values of changing size so that saves take
// different times and the file's length changes between them.
[[noreturn]] void write_forever(const std::filesystem::path& path) {
  auto store = Store::open(path);
  std::mt19937 random(static_cast<unsigned>(::getpid()));
  rapidjson::Document value;
  for (unsigned i = 1;; ++i) {
    std::string text(1000 + random() % 64000, static_cast<char>('a' + i % 26));
    value.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), value.GetAllocator());
    (void)store->set("access_token", value);
    value.SetUint(i);
    (void)store->set("n", value);
    (void)store->save();
  }
}

// The names of the files beside the store file `path`.
std::vector<std::string> files_beside(const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    if (entry.path() != path) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 200;
  base::testing::TempDir tmp;
  const auto path = tmp.path() / ".account.dat";
  // Each writer starts from a file whose "n" is 0, so a later "n" shows that it had replaced the file.
  auto reset = [&] {
    auto store = Store::open(path);
    (void)store->set("n", rapidjson::Value(0));
    return store->save().ok();
  };

  std::mt19937 random(std::random_device{}());
  int intact = 0;
  int after_a_save = 0;   // kills that came after the child had replaced the file at least once
  int left_by_kills = 0;  // temporary files found after a kill
  int misnamed = 0;       // of them, named for another process than the one killed
  for (int k = 0; k < kills; ++k) {
    if (!reset()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    pid_t child = ::fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child == 0) write_forever(path);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    auto bytes = fw::plugins::read_whole_file(path);
    auto entries = fw::plugins::parse_store(bytes ? *bytes : std::string());
    if (!entries || !entries->count("n")) {
      std::fprintf(stderr, "kill %d: the store file no longer holds the store (%zu bytes)\n", k + 1,
                   bytes ? bytes->size() : 0);
      continue;
    }
    ++intact;
    if (entries->at("n") != "0") ++after_a_save;

    // What the killed save left: its temporary file, named for the process that wrote it.
    const std::string own_prefix = "." + path.filename().string() + "." + std::to_string(child) + ".";
    for (const auto& name : files_beside(path)) {
      ++left_by_kills;
      if (!name.starts_with(own_prefix) && ++misnamed <= 5) {
        std::fprintf(stderr, "kill %d: %s is not a temporary file of process %d\n", k + 1, name.c_str(), child);
      }
    }
  }

  // The next opening of the store removes what the killed saves left.
  (void)Store::open(path);
  const auto leftovers = files_beside(path).size();

  std::printf(
      "store crash test: %d kills, store file intact after %d (%d of them after the writer had replaced "
      "the file), %d temporary files left by interrupted saves, %zu left after the store was opened again\n",
      kills, intact, after_a_save, left_by_kills, leftovers);
  return intact == kills && misnamed == 0 && leftovers == 0 ? 0 : 1;
}
