/*
 * Tests a single Store against real files in temporary folders. It covers how the store loads
 * good, damaged, unreadable and missing files, which values it refuses, how it reports changes,
 * the file format and save count, and when save and save_if_changed write. Log lines are captured
 * and compared by level, target and text. as_ordinary_user runs a scenario in a forked child
 * without root so file modes take effect. HeldWriter, passed as the store's file writer, pauses a
 * save in the middle of writing so a test can change the store at that moment.
 */
#include "framework/plugins/store/store.hpp"

#include "base/testing/log_capture.hpp"
#include "base/testing/temp_dir.hpp"
#include "framework/plugins/store/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

// Parse errors are not checked; callers here pass only well-formed JSON.
rapidjson::Document json(std::string_view text) {
  rapidjson::Document d;
  d.Parse(text.data(), text.size());
  return d;
}

// `depth` arrays, one inside the other, around 1: "[[1]]" for 2.
std::string nested(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// Binary mode writes the bytes as given, including ones that are not valid UTF-8.
void write_file(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The diagnostic form of a path, as the store's log lines show it.
std::string quoted(const fs::path& path) { return '"' + path.string() + '"'; }

using Line = base::testing::LogCapture::Line;
const std::string kTarget(kStoreLogTarget);

// A missing file, non-JSON text, a JSON array, an empty file and a folder in the file's place each
// open as an empty store instead of failing.
TEST(Store, UnusableFileGivesEmptyStore) {
  base::testing::TempDir tmp;
  base::testing::LogCapture log;  // the warnings of the unusable files are checked above
  std::ofstream(tmp.path() / "text.dat") << "not json";
  std::ofstream(tmp.path() / "array.dat") << "[1,2]";
  std::ofstream(tmp.path() / "empty.dat");
  fs::create_directory(tmp.path() / "folder.dat");
  for (const char* name : {"missing.dat", "text.dat", "array.dat", "empty.dat", "folder.dat"})
    EXPECT_EQ(Store::open(tmp.path() / name)->length(), 0u) << name;
}

TEST(Store, DamagedFileIsKeptBesideTheStoreBeforeItIsReplaced) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string reason;
  };
  // Each case gives the bytes of a damaged file and the reason its warning reports. "deep" nests
  // 100,000 arrays, far past the 128 levels the reader accepts.
  const Case cases[] = {
      {"text", "not json", "Invalid value. at byte 1"},
      {"array", "[1,2]", "not a JSON object"},
      {"empty", "", "The document is empty. at byte 0"},
      {"deep", "{\"a\":" + nested(100'000) + "}", "nested deeper than 128 levels"},
      {"not UTF-8", "{\"a\":\"caf\xe9\"}", "Invalid encoding in string. at byte 9"},
  };
  for (const auto& c : cases) {
    base::testing::TempDir tmp;
    const fs::path path = tmp.path() / ".settings.dat";
    const fs::path kept = tmp.path() / ".settings.dat.unreadable";
    write_file(path, c.bytes);
    // An older kept copy is already there, to show that a new damaged file overwrites it.
    write_file(kept, "an older damaged file");
    base::testing::LogCapture log;
    auto store = Store::open(path);
    EXPECT_EQ(store->length(), 0u) << c.name;
    EXPECT_EQ(read_whole_file(kept), c.bytes) << c.name;
    // Opening only copies the damaged file aside. The original stays until the first save replaces
    // it, and the kept copy still holds the damaged bytes after that.
    EXPECT_EQ(read_whole_file(path), c.bytes) << c.name << ": replaced only by a save";
    EXPECT_EQ(log.records(), (std::vector<Line>{{base::log::Level::Warn, kTarget,
                                                 "Could not read store file " + quoted(path) + " (" + c.reason +
                                                     "); kept it as " + quoted(kept) + ", the store starts empty."}}))
        << c.name;
    ASSERT_TRUE(store->set("haptic_feedback", rapidjson::Value(true)).ok());
    EXPECT_TRUE(store->save().ok()) << c.name;
    EXPECT_EQ(read_whole_file(path), "{\n  \"haptic_feedback\": true\n}") << c.name;
    EXPECT_EQ(read_whole_file(kept), c.bytes) << c.name;
  }
}

// Runs `scenario` in a child process as a user who is not root (root reads every file whatever its mode), and
// says whether it returned true there.
template <class Scenario>
bool as_ordinary_user(Scenario scenario) {
  // Without root, the scenario runs in this process. As root, it runs in a child that drops to a
  // non-zero group id and then user id, group first because after setuid the process can no longer
  // change its group. Exit status 2 marks a failed switch, and 1 a false result.
  if (::geteuid() != 0) return scenario();
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(scenario() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Only a normal exit with status 0 counts as true; a crash or signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Store, FileThatCannotBeReadIsNeverReplaced) {
  base::testing::TempDir tmp;
  ::chmod(tmp.path().c_str(), 0777);
  // The folder is opened to everyone so the unprivileged child can create files in it, while mode
  // 0 on this file makes reading it fail with Permission denied.
  const fs::path locked = tmp.path() / "locked.dat";
  write_file(locked, R"({"kept": true})");
  ::chmod(locked.c_str(), 0);
  EXPECT_TRUE(as_ordinary_user([&] {
    base::testing::LogCapture log;
    auto store = Store::open(locked);
    const bool set = store->set("k", rapidjson::Value(1)).ok();
    auto saved = store->save();
    const std::string error = "Could not save store file " + quoted(locked) +
                              ": it could not be read and is left as it is (Permission denied)";
    const std::vector<Line> expected{
        {base::log::Level::Warn, kTarget,
         "Could not read store file " + quoted(locked) +
             " (Permission denied); the store starts empty and will not replace the file."},
        {base::log::Level::Error, kTarget, error}};
    // set still works on the empty store, but the save is refused, and exactly one warning and one
    // error are logged.
    const bool ok = set && store->length() == 1 && !saved.ok() && log.records() == expected;
    // The child can report only its exit status, so on failure it prints the captured lines to
    // stderr to show what differed.
    if (!ok)
      for (const auto& line : log.lines()) fprintf(stderr, "%s\n", line.c_str());
    return ok;
  }));
  ::chmod(locked.c_str(), 0600);
  // Back in the parent with the mode restored, the file still holds its first content, and no
  // .unreadable copy was made of a file that merely could not be read.
  EXPECT_EQ(read_whole_file(locked), R"({"kept": true})");
  EXPECT_FALSE(fs::exists(tmp.path() / "locked.dat.unreadable"));

  // A folder where the file should be cannot be read either.
  const fs::path folder = tmp.path() / "folder.dat";
  fs::create_directories(folder / "inside");
  base::testing::LogCapture log;
  // A folder in the file's place fails the read with Is a directory, and the save leaves the
  // folder and its contents untouched.
  auto store = Store::open(folder);
  EXPECT_FALSE(store->save().ok());
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  EXPECT_EQ(log.records(),
            (std::vector<Line>{{base::log::Level::Warn, kTarget,
                                "Could not read store file " + quoted(folder) +
                                    " (Is a directory); the store starts empty and will not replace the file."},
                               {base::log::Level::Error, kTarget,
                                "Could not save store file " + quoted(folder) +
                                    ": it could not be read and is left as it is (Is a directory)"}}));

  // Once the file has been read after all, saves may replace it again.
  fs::remove_all(folder);
  write_file(folder, R"({"back": 1})");
  // A reload that reads a real file lifts the refusal, so the next save rewrites the file in the
  // store's own format.
  ASSERT_TRUE(store->reload().ok());
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_whole_file(folder), "{\n  \"back\": 1\n}");
}

TEST(Store, FailedSaveIsLoggedOnceUntilASaveSucceeds) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / ".settings.dat";
  auto store = Store::open(path);
  base::testing::LogCapture log;
  const std::string error =
      "Could not save store file " + quoted(path) + ": cannot replace " + path.string() + ": Is a directory";
  struct Step {
    bool blocked;  // a folder stands where the file goes
    bool saved;
    std::size_t errors_logged;
  };
  // Two blocked saves log one error, and a successful save resets that. The next two blocked saves
  // then log only a second error.
  const Step steps[] = {{true, false, 1}, {true, false, 1}, {false, true, 1}, {true, false, 2}, {true, false, 2}};
  for (const auto& step : steps) {
    // Each step starts with nothing at the path. A blocked step then puts a non-empty folder there
    // so the replacement fails.
    fs::remove_all(path);
    if (step.blocked) fs::create_directories(path / "inside");
    EXPECT_EQ(store->save().ok(), step.saved);
    EXPECT_EQ(log.records(), std::vector<Line>(step.errors_logged, Line{base::log::Level::Error, kTarget, error}));
  }
}

TEST(Store, RefusesValuesTheFileCouldNotHoldAndKeepsTheMap) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / "s.dat";
  auto store = Store::open(path);
  struct Case {
    std::string json;
    std::string error;  // empty: accepted
  };
  // Depth counts each array or object. The last two cases wrap the arrays in three more levels: 3
  // + 125 = 128 is refused and 3 + 124 = 127 is accepted. With the file's own object around it, a
  // value at the limit makes 128 levels in the file, which still reads back, as the reopening
  // below shows.
  const Case cases[] = {
      {nested(127), ""},
      {nested(128), "nested deeper than 127 levels, the most a store keeps"},
      {nested(10'000), "nested deeper than 127 levels, the most a store keeps"},
      {R"({"a":[{"b":)" + nested(125) + "}]}", "nested deeper than 127 levels, the most a store keeps"},
      {R"({"a":[{"b":)" + nested(124) + "}]}", ""},
  };
  for (const auto& c : cases) {
    rapidjson::Document value;
    // Iterative parsing avoids recursion, so the 10,000-level input parses without deep stack use.
    value.Parse<rapidjson::kParseIterativeFlag>(c.json.data(), c.json.size());
    ASSERT_FALSE(value.HasParseError());
    auto set = store->set("k", value);
    EXPECT_EQ(set.ok(), c.error.empty()) << c.json.size();
    if (set.ok()) {
      // Accepted values read back as compact JSON identical to the input text, which has no
      // spaces.
      EXPECT_EQ(store->get_json("k"), c.json) << c.json.size();
    } else {
      EXPECT_EQ(set.error(), c.error);
    }
  }
  ASSERT_TRUE(store->save().ok());
  // The last accepted value, the one wrapped in three levels, survives a save and a fresh open.
  EXPECT_EQ(Store::open(path)->get_json("k"), R"({"a":[{"b":)" + nested(124) + "}]}");

  // Infinities and NaN, which JSON text cannot hold, are refused with the too-large message.
  for (double huge : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()}) {
    rapidjson::Document numbers(rapidjson::kArrayType);
    numbers.PushBack(1, numbers.GetAllocator()).PushBack(huge, numbers.GetAllocator());
    auto set = store->set("k", numbers);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), "a number is too large to store");
  }

  rapidjson::Document text;
  text.SetString("caf\xe9", text.GetAllocator());
  auto set = store->set("k", text);
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error(), "not valid UTF-8");
  // A key that is not UTF-8 is refused too. No refused set changed the map: only k remains.
  EXPECT_FALSE(store->set("caf\xe9", rapidjson::Value(1)).ok());
  EXPECT_EQ(store->length(), 1u);
}

TEST(Store, LoadsEveryMemberOfTheFile) {
  base::testing::TempDir tmp;
  std::ofstream(tmp.path() / "s.dat") << R"({"haptic_feedback": false, "n": {"a": [1]}})";
  auto store = Store::open(tmp.path() / "s.dat");
  EXPECT_EQ(store->get_json("haptic_feedback"), "false");
  EXPECT_EQ(store->get_json("n"), R"({"a":[1]})");
  auto value = store->get("haptic_feedback");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE(value->IsFalse());
  EXPECT_FALSE(store->get("absent").has_value());
}

TEST(Store, ReportsEveryChangeWithItsResource) {
  base::testing::TempDir tmp;
  std::vector<std::string> seen;
  // The listener records each change as key=value, with - when the key was removed and @id when a
  // resource id was given.
  auto store = Store::open(tmp.path() / "s.dat", [&](Store&, const Store::Change& c) {
    seen.push_back(std::string(c.key) + "=" + (c.value ? std::string(*c.value) : "-") +
                   (c.resource_id ? "@" + std::to_string(*c.resource_id) : ""));
  });
  ASSERT_TRUE(store->set("a", json(R"({"x":1})")).ok());
  ASSERT_TRUE(store->set("b", json("2"), 7).ok());
  EXPECT_TRUE(store->remove("a"));
  EXPECT_FALSE(store->remove("a"));  // nothing removed, nothing reported
  ASSERT_TRUE(store->set("c", json("null")).ok());
  store->clear(3);
  // Removing a missing key reports nothing, and setting null reports the text null, unlike a
  // removal. clear(3) reports each remaining key as removed by resource 3, here b then c.
  EXPECT_EQ(seen, (std::vector<std::string>{"a={\"x\":1}", "b=2@7", "a=-", "c=null", "b=-@3", "c=-@3"}));
  EXPECT_EQ(store->length(), 0u);
}

TEST(Store, SaveWritesTheFileFormatAndCounts) {
  base::testing::TempDir tmp;
  // The store's folder does not exist yet; the first save creates it and writes the empty store as
  // "{}".
  auto store = Store::open(tmp.path() / "dir" / "s.dat");
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_whole_file(store->path()), "{}");
  ASSERT_TRUE(store->set("k", json(R"(["v"])")).ok());
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_whole_file(store->path()), "{\n  \"k\": [\n    \"v\"\n  ]\n}");
  // Both saves count, the one of the empty store included.
  EXPECT_EQ(store->save_count(), 2u);
}

TEST(Store, ChangesMadeWhileSavesRunAreKeptAndSavedNextTime) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / "s.dat";
  auto store = Store::open(path);
  // Fifty saves on another thread race 2,000 sets on this one, over 300 keys, plus a removal at
  // every seventh step.
  std::thread saver([&] {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store->save().ok());
  });
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(store->set("k" + std::to_string(i % 300), rapidjson::Value(i)).ok());
    if (i % 7 == 0) store->remove("k" + std::to_string((i + 150) % 300));
  }
  saver.join();
  // Whatever the last racing save caught, the snapshot taken after the race matches what a fresh
  // open reads after one more save.
  const StoreEntries last = store->entries();
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(Store::open(path)->entries(), last);
}

// A file writer that holds each save at the moment it writes until the test lets it go. The hand-off uses
// relaxed atomics, which order nothing, so that the test adds no order between the saving thread and the
// test's own changes that the store itself does not make.
class HeldWriter {
 public:
  // Each save through this writer marks itself as writing, spins until release, and then writes
  // through replace_file.
  Store::FileWriter writer() {
    return [this](const fs::path& path, std::string_view text) {
      writing_.store(true, std::memory_order_relaxed);
      while (!released_.load(std::memory_order_relaxed)) std::this_thread::yield();
      return replace_file(path, text);
    };
  }
  void wait_until_writing() const {
    while (!writing_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void release() { released_.store(true, std::memory_order_relaxed); }

 private:
  std::atomic<bool> writing_{false};
  std::atomic<bool> released_{false};
};

TEST(Store, ChangesMadeWhileASaveWritesAreLeftForTheNextSave) {
  struct Case {
    std::string name;
    std::function<void(Store&)> change;
    std::string after;  // the file once the change is saved too
  };
  // Each case is one change made while the first save is held in its writer, with the file it
  // should lead to once saved.
  const Case cases[] = {
      {"set", [](Store& s) { ASSERT_TRUE(s.set("k3", rapidjson::Value(3)).ok()); },
       "{\n  \"k0\": 0,\n  \"k1\": 1,\n  \"k2\": 2,\n  \"k3\": 3\n}"},
      {"remove", [](Store& s) { EXPECT_TRUE(s.remove("k1")); }, "{\n  \"k0\": 0,\n  \"k2\": 2\n}"},
      {"clear", [](Store& s) { s.clear(); }, "{}"},
  };
  const std::string before = "{\n  \"k0\": 0,\n  \"k1\": 1,\n  \"k2\": 2\n}";
  for (const auto& c : cases) {
    base::testing::TempDir tmp;
    const fs::path path = tmp.path() / "s.dat";
    HeldWriter held;
    auto store = Store::open(path, {}, held.writer());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store->set("k" + std::to_string(i), rapidjson::Value(i)).ok());
    // save_if_changed runs on its own thread and stops inside the writer while writing k0, k1 and
    // k2.
    std::thread saver([&] { EXPECT_TRUE(store->save_if_changed().ok()); });
    held.wait_until_writing();
    c.change(*store);
    held.release();
    saver.join();
    // The held save wrote the state from before the change, yet the change still counts as
    // unsaved. The next save_if_changed writes it, and the count reaches 2.
    EXPECT_EQ(read_whole_file(path), before) << c.name;
    ASSERT_TRUE(store->save_if_changed().ok());
    EXPECT_EQ(read_whole_file(path), c.after) << c.name;
    EXPECT_EQ(store->save_count(), 2u) << c.name;
  }
}

TEST(Store, SavingChangesWritesOnlyAChangedStoreOrAMissingFile) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / "s.dat";
  // The store loads {"mine":1} and stays unchanged while the file is replaced behind it.
  write_file(path, R"({"mine":1})");
  auto store = Store::open(path);
  // Another program replaces the file; this store, unchanged, must not put its old copy back.
  write_file(path, R"({"theirs":2})");
  ASSERT_TRUE(store->save_if_changed().ok());
  EXPECT_EQ(read_whole_file(path), R"({"theirs":2})");
  EXPECT_EQ(store->save_count(), 0u);

  ASSERT_TRUE(store->set("mine", rapidjson::Value(3)).ok());
  ASSERT_TRUE(store->save_if_changed().ok());
  EXPECT_EQ(read_whole_file(path), "{\n  \"mine\": 3\n}");
  // Another write replaces the file after that save. With nothing changed since, save_if_changed
  // leaves it.
  write_file(path, R"({"theirs":4})");
  ASSERT_TRUE(store->save_if_changed().ok());  // saved already
  EXPECT_EQ(read_whole_file(path), R"({"theirs":4})");

  // With the file gone, even an unchanged store writes, putting back its own content.
  fs::remove(path);
  ASSERT_TRUE(store->save_if_changed().ok());  // no file yet: written even unchanged
  EXPECT_EQ(read_whole_file(path), "{\n  \"mine\": 3\n}");

  // A reload takes what the file holds: nothing new to save. An explicit save writes in any case.
  write_file(path, R"({"theirs":5})");
  ASSERT_TRUE(store->reload().ok());
  ASSERT_TRUE(store->save_if_changed().ok());
  EXPECT_EQ(read_whole_file(path), R"({"theirs":5})");
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_whole_file(path), "{\n  \"theirs\": 5\n}");
  // Three writes count: the one after the set, the one for the missing file and the explicit save.
  // The skipped calls add none.
  EXPECT_EQ(store->save_count(), 3u);
}

// A process id that no running process has: a child's that has ended and been waited for.
pid_t ended_process() {
  // The child exits at once and is waited for, so its id no longer belongs to a running process
  // unless the system hands it out again.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(Store, OpeningRemovesTheTemporaryFilesOfSavesWhoseProcessHasEnded) {
  base::testing::TempDir tmp;
  const std::string gone = std::to_string(ended_process());
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  // Only a file named dot, store name, dot, an ended process id, dot and exactly six letters or
  // digits is removed. This process's own id, a running one such as 1, wrong letter counts or
  // signs, extra parts and other stores' files are kept.
  const Case cases[] = {
      {".s.dat." + gone + ".a1B2c3", true},
      {".s.dat." + gone + ".ZZZZZZ", true},
      {".s.dat." + self + ".a1B2c3", false},  // this process may be saving it now
      {".s.dat.1.a1B2c3", false},             // a process that runs
      {".s.dat.a1B2c3", false},               // no process named
      {".s.dat." + gone + ".a1B2c", false},
      {".s.dat." + gone + ".a1B2c3d", false},
      {".s.dat." + gone + ".a1B-c3", false},
      {".s.dat." + gone + ".a1B2c3.x", false},
      {".s.dat.x" + gone + ".a1B2c3", false},
      {".s.dat.." + gone + ".a1B2c3", false},
      {".t.dat." + gone + ".a1B2c3", false},  // another store's
      {"s.dat." + gone + ".a1B2c3", false},
      {".s.dat.unreadable", false},
  };
  for (const auto& c : cases) write_file(tmp.path() / c.name, "partial");
  // A folder whose name has the removable shape, six letters after the id, is left in place.
  fs::create_directory(tmp.path() / (".s.dat." + gone + ".folder"));
  write_file(tmp.path() / "s.dat", R"({"k":1})");

  auto store = Store::open(tmp.path() / "s.dat");
  EXPECT_EQ(store->get_json("k"), "1");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(tmp.path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(tmp.path() / (".s.dat." + gone + ".folder")));

  // Through a link the temporary files form beside the link's target.
  fs::create_directory(tmp.path() / "real");
  // The link is relative, so it points into real. Opening through it cleans real, where the target
  // lives, not the link's folder.
  fs::create_symlink("real/t.dat", tmp.path() / "link.dat");
  write_file(tmp.path() / "real" / (".t.dat." + gone + ".a1B2c3"), "partial");
  Store::open(tmp.path() / "link.dat");
  EXPECT_FALSE(fs::exists(tmp.path() / "real" / (".t.dat." + gone + ".a1B2c3")));
}

TEST(Store, ReloadReadsTheFileAgainButKeepsTheMapOnABadFile) {
  base::testing::TempDir tmp;
  const fs::path path = tmp.path() / "s.dat";
  auto store = Store::open(path);
  ASSERT_TRUE(store->set("mine", json("1")).ok());
  std::ofstream(path) << R"({"theirs": 2})";
  // A reload replaces the unsaved map with the file's content as a whole, so mine is gone.
  ASSERT_TRUE(store->reload().ok());
  EXPECT_EQ(store->entries(), (StoreEntries{{"theirs", "2"}}));
  std::ofstream(path) << "[]";
  // A file that is not an object, and then no file at all, make reload fail and leave the map as
  // it was. A missing file fails here, although opening one gives an empty store.
  EXPECT_FALSE(store->reload().ok());
  fs::remove(path);
  EXPECT_FALSE(store->reload().ok());
  EXPECT_EQ(store->entries(), (StoreEntries{{"theirs", "2"}}));
}

}  // namespace
}  // namespace fw::plugins
