/*
 * Exercises the store plug-in from both sides: host code through open_store, open, on_exit and
 * save_timer, and the page through handle with commands built by make_call. Everything runs
 * against a fake application whose data directory lies in a fresh temporary folder. The fixture
 * gives the plug-in a manually driven save timer whose clock is the fixture's now_, so a test
 * moves time by adding to now_ and then calls run_due to fire whatever saves are due. Page answers
 * come back as JSON text, and the fake records emitted events and spawned tasks, which tests
 * compare with expected lists.
 */
#include "framework/plugins/store/store_plugin.hpp"

#include "base/testing/temp_dir.hpp"
#include "base/text/debug_quoted.hpp"
#include "framework/plugins/store/atomic_file.hpp"
#include "framework/testing/fake_app.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StorePluginTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so tmp_, fake_, app_ and now_ exist before plugin_ is
  // made and init runs. The timer's clock lambda reads now_ through this, so adding to now_ is the
  // only way time passes for the timer. Registering plugin_ under "store" is what lets open_store
  // find it; OpeningFailsWithoutDataFolderOrPlugin clears that map to see opening fail.
  StorePluginTest() : plugin_(std::make_unique<SaveTimer>(SaveTimer::Drive::manual, [this] { return now_; })) {
    fake_->data_dir = tmp_.path() / "com.quorvane.app";
    fake_->plugins.emplace("store", &plugin_);
    EXPECT_TRUE(plugin_.init(app_).ok());
  }

  // Sends a page command and gives its answer: the reply's JSON, or "error: " and the error's JSON.
  std::string call(std::string command, std::string_view args) {
    // The command string carries the "plugin:store|" prefix the page would use, while handle
    // receives the bare command. The answer object is shared with the invocation and filled when
    // the plug-in replies.
    auto [invoke, answer] = testing::make_call("plugin:store|" + command, args);
    EXPECT_TRUE(plugin_.handle(command, std::move(invoke))) << command;
    // The answer's fields are read under its own mutex. A command that was handled but never
    // answered fails here instead of giving back unfilled text.
    std::lock_guard lock(answer->mutex);
    EXPECT_TRUE(answer->answered) << command;
    // The prefix keeps an error apart from a reply whose JSON has the same text, such as a string
    // reply that reads like an error message.
    return answer->ok ? answer->json : "error: " + answer->json;
  }

  base::testing::TempDir tmp_;
  std::shared_ptr<testing::FakeApp> fake_ = std::make_shared<testing::FakeApp>();
  AppHandle app_{fake_};
  // Starts at the clock's epoch and moves only when a test adds to it.
  SaveTimer::Clock::time_point now_{};
  StorePlugin plugin_;
};

// A relative name is joined to the data directory, so ".settings.dat" becomes
// data_dir/.settings.dat, while an absolute path under the temporary folder comes back unchanged.
TEST_F(StorePluginTest, BareNameGoesIntoTheDataFolderAbsolutePathIsKept) {
  auto bare = open_store(app_, ".settings.dat");
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ((*bare)->path(), fake_->data_dir / ".settings.dat");
  auto absolute = open_store(app_, (tmp_.path() / "elsewhere.json").string());
  ASSERT_TRUE(absolute.ok());
  EXPECT_EQ((*absolute)->path(), tmp_.path() / "elsewhere.json");
}

// The second opening spells the path "./.settings.dat" and must still land on the same store,
// whose unsaved change survives although the file now holds something else. first->get() and
// second->get() are the raw Store pointers, so their equality shows one object, not two equal
// copies.
TEST_F(StorePluginTest, SecondOpeningGivesTheOpenStoreWhateverTheFileHolds) {
  auto first = open_store(app_, ".settings.dat");
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE((*first)->set("haptic_feedback", rapidjson::Value(false)).ok());
  fs::create_directories(fake_->data_dir);
  std::ofstream(fake_->data_dir / ".settings.dat") << R"({"other": 1})";
  auto second = open_store(app_, "./.settings.dat");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->get(), second->get());
  EXPECT_EQ((*second)->get_json("haptic_feedback"), "false");
  EXPECT_FALSE((*second)->has("other"));
}

// An empty data directory makes a relative name fail with "UnknownPath". With no plug-in
// registered under "store", the host entry point has nothing to open through.
TEST_F(StorePluginTest, OpeningFailsWithoutDataFolderOrPlugin) {
  fake_->data_dir.clear();
  auto store = open_store(app_, ".data.dat");
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error(), "UnknownPath");
  fake_->plugins.clear();
  EXPECT_FALSE(open_store(app_, ".data.dat").ok());
}

// The data store was never changed but has no file, so exit writes it as "{}". The settings store
// was changed, so its file is written pretty-printed with two-space indentation.
TEST_F(StorePluginTest, ExitSavesEveryOpenStore) {
  auto data = open_store(app_, ".data.dat");
  auto settings = open_store(app_, ".settings.dat");
  ASSERT_TRUE(data.ok() && settings.ok());
  ASSERT_TRUE((*settings)->set("haptic_feedback", rapidjson::Value(true)).ok());
  plugin_.on_exit();
  EXPECT_EQ(read_whole_file(fake_->data_dir / ".data.dat"), "{}");
  EXPECT_EQ(read_whole_file(fake_->data_dir / ".settings.dat"), "{\n  \"haptic_feedback\": true\n}");
}

// Two instances of the program share the data folder: one that changed nothing must not put its stale copy
// over what the other one saved.
TEST_F(StorePluginTest, ExitAndTimerWriteOnlyUnsavedChangesOrMissingFiles) {
  // Setup: the settings file exists and is opened but never changed, the data store has no file,
  // and the account store is loaded by the page. The page's answer, the resource id as text, is
  // spliced into the arguments of later commands.
  fs::create_directories(fake_->data_dir);
  const fs::path settings = fake_->data_dir / ".settings.dat";
  const fs::path account = fake_->data_dir / ".account.dat";
  std::ofstream(settings) << R"({"haptic_feedback":false})";
  std::ofstream(account) << R"({"access_token":"a"})";
  ASSERT_TRUE(open_store(app_, ".settings.dat").ok());
  ASSERT_TRUE(open_store(app_, ".data.dat").ok());
  const std::string rid = call("load", R"({"path": ".account.dat"})");

  // The other instance saves its change to the settings.
  std::ofstream(settings) << R"({"haptic_feedback":true,"theirs":1})";
  // A change of the page, saved by the page and then by the timer: one write.
  EXPECT_EQ(call("set", R"({"rid": )" + rid + R"(, "key": "access_token", "value": "b"})"), "null");
  // The page's explicit save writes the change once; the timer entry scheduled by the set is still
  // pending.
  EXPECT_EQ(call("save", R"({"rid": )" + rid + "}"), "null");
  now_ += 100ms;
  // One timer entry runs at the 100 ms mark, yet save_count stays 1: the change was already
  // written, so the timer adds no write.
  EXPECT_EQ(plugin_.save_timer().run_due(), 1u);
  EXPECT_EQ((*open_store(app_, ".account.dat"))->save_count(), 1u);

  // At exit the untouched settings store leaves the other instance's file alone, and the data
  // store, which had no file, gets "{}". The account file keeps its one save of the page's change,
  // with no further write.
  plugin_.on_exit();
  EXPECT_EQ(read_whole_file(settings), R"({"haptic_feedback":true,"theirs":1})");
  EXPECT_EQ(read_whole_file(fake_->data_dir / ".data.dat"), "{}");
  EXPECT_EQ(read_whole_file(account), "{\n  \"access_token\": \"b\"\n}");
  EXPECT_EQ((*open_store(app_, ".account.dat"))->save_count(), 1u);
}

TEST_F(StorePluginTest, PageStoreNameLeavesRoomForTheTemporaryFileName) {
  // The temporary file of a save is named "." + name + "." + process id (at most 7 digits) + "." + 6 letters.
  const long name_max = ::pathconf(tmp_.path().c_str(), _PC_NAME_MAX);
  // A limit above 16 keeps longest at least 1, so longest - 1 cannot wrap round the unsigned size.
  ASSERT_GT(name_max, 16);
  // For a limit of 255 bytes, longest is 239, so the loop tries 238 and 239, which are accepted,
  // and 240, 255 and 300, which are refused.
  const std::size_t longest = static_cast<std::size_t>(name_max) - 16;
  const std::string rule = "the store name is too long: with its temporary suffix a file name may hold at most " +
                           std::to_string(name_max) + " bytes (a store name at most " + std::to_string(longest) + ")";
  for (std::size_t length : {longest - 1, longest, longest + 1, std::size_t(255), std::size_t(300)}) {
    const std::string name(length, 'n');
    const std::string rid = call("load", R"({"path": ")" + name + "\"}");
    // Accepted lengths must also save for real. A file of that exact name is written, so the
    // longer temporary name fit as well.
    if (length <= longest) {
      ASSERT_EQ(rid.find("error"), std::string::npos) << length << ": " << rid;
      EXPECT_EQ(call("set", R"({"rid": )" + rid + R"(, "key": "k", "value": 1})"), "null");
      EXPECT_EQ(call("save", R"({"rid": )" + rid + "}"), "null") << length;
      EXPECT_EQ(read_whole_file(fake_->data_dir / name), "{\n  \"k\": 1\n}") << length;
      continue;
    }
    // Refused lengths fail at load already. The name appears in escaped quotes inside the JSON
    // error string, followed by the rule with the computed limits.
    EXPECT_EQ(rid, "error: \"store path not allowed: \\\"" + name + "\\\": " + rule + "\"") << length;
  }
}

TEST_F(StorePluginTest, BurstOfPageChangesGivesOneSave) {
  std::string rid = call("load", R"({"path": ".account.dat"})");
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(call("set", R"({"rid": )" + rid + R"(, "key": "access_token", "value": "t)" + std::to_string(i) + "\"}"),
              "null");
    now_ += 500us;
  }
  auto store = open_store(app_, ".account.dat");
  ASSERT_TRUE(store.ok());
  EXPECT_EQ(plugin_.save_timer().run_due(), 0u);
  now_ += 100ms;
  EXPECT_EQ(plugin_.save_timer().run_due(), 1u);
  EXPECT_EQ((*store)->save_count(), 1u);
  EXPECT_EQ(read_whole_file(fake_->data_dir / ".account.dat"), "{\n  \"access_token\": \"t99\"\n}");
}

TEST_F(StorePluginTest, PageCommands) {
  fs::create_directories(fake_->data_dir);
  std::ofstream(fake_->data_dir / ".account.dat") << R"({"access_token": "abc"})";
  // The file already exists, so load reads it; the first resource id handed out is 1.
  const std::string rid = call("load", R"({"path": ".account.dat", "autoSave": true})");
  ASSERT_EQ(rid, "1");
  // Puts the rid first and adds a comma only when more members follow, so commands without
  // arguments get {"rid": 1}.
  auto with_rid = [&](std::string_view rest) {
    return "{\"rid\": " + rid + (rest.empty() ? "" : ", ") + std::string(rest) + "}";
  };

  struct Step {
    std::string command;
    std::string args;  // after the rid
    std::string answer;
  };
  // get answers [value, exists], and delete answers whether a key was removed, so a second delete
  // of the same key gives false. The save after the delete writes only n. clear then empties the
  // map, reload brings n back from that file, and reset empties it again.
  const Step steps[] = {
      {"get", R"("key": "access_token")", R"(["abc",true])"},
      {"get", R"("key": "nothing")", "[null,false]"},
      {"set", R"("key": "n", "value": {"a": [1, 2.5]})", "null"},
      {"has", R"("key": "n")", "true"},
      {"keys", "", R"(["access_token","n"])"},
      {"values", "", R"(["abc",{"a":[1,2.5]}])"},
      {"entries", "", R"([["access_token","abc"],["n",{"a":[1,2.5]}]])"},
      {"length", "", "2"},
      {"delete", R"("key": "access_token")", "true"},
      {"delete", R"("key": "access_token")", "false"},
      {"has", R"("key": "access_token")", "false"},
      {"save", "", "null"},
      {"clear", "", "null"},
      {"length", "", "0"},
      {"reload", "", "null"},
      {"get", R"("key": "n")", R"([{"a":[1,2.5]},true])"},
      {"reset", "", "null"},
      {"entries", "", "[]"},
  };
  for (const auto& step : steps) EXPECT_EQ(call(step.command, with_rid(step.args)), step.answer) << step.command;
  // The file still holds what the explicit save wrote: clear and reset came after it, and the
  // manually driven timer was never run.
  EXPECT_EQ(read_whole_file(fake_->data_dir / ".account.dat"),
            "{\n  \"n\": {\n    \"a\": [\n      1,\n      2.5\n    ]\n  }\n}");

  // A second load gives another resource of the same store.
  EXPECT_EQ(call("load", R"({"path": ".account.dat"})"), "2");
  // get_store of a path already opened also hands out a fresh id, 3, for the same store. A path
  // never opened gives null and creates no file.
  EXPECT_EQ(call("get_store", R"({"path": ".account.dat"})"), "3");
  EXPECT_EQ(call("get_store", R"({"path": ".never-opened.dat"})"), "null");
  EXPECT_FALSE(fs::exists(fake_->data_dir / ".never-opened.dat"));
}

TEST_F(StorePluginTest, PageCommandErrors) {
  // This load makes resource 1, which most cases name; 99 was never handed out.
  call("load", R"({"path": ".account.dat"})");
  struct Case {
    std::string command;
    std::string args;
    std::string answer;
  };
  // Argument errors name the missing or mistyped key and the command. Values nested too deep, text
  // that is not UTF-8 and numbers too large for the file get the store's own message after the
  // argument prefix. 128 nested arrays pass the 127 levels a store value may have.
  const Case cases[] = {
      {"get", R"({"rid": 99, "key": "k"})", R"(error: "resource id 99 is invalid")"},
      {"get", R"({"key": "k"})",
       R"(error: "invalid args `rid` for command `get`: command get missing required key rid")"},
      {"get", R"({"rid": 1})",
       R"(error: "invalid args `key` for command `get`: command get missing required key key")"},
      {"set", R"({"rid": 1, "key": "k"})",
       R"(error: "invalid args `value` for command `set`: command set missing required key value")"},
      {"get", R"({"rid": "1", "key": "k"})",
       R"(error: "invalid args `rid` for command `get`: invalid type: string \"1\", expected u32")"},
      {"has", R"({"rid": 1, "key": 5})",
       R"(error: "invalid args `key` for command `has`: invalid type: integer `5`, expected a string")"},
      {"load", "{}", R"(error: "invalid args `path` for command `load`: command load missing required key path")"},
      {"set", R"({"rid": 1, "key": "k", "value": )" + std::string(128, '[') + std::string(128, ']') + "}",
       R"(error: "invalid args `value` for command `set`: nested deeper than 127 levels, the most a store keeps")"},
      // A lone low surrogate escape reads as bytes that are not UTF-8; a file holding them could not be read back.
      {"set", R"({"rid": 1, "key": "k", "value": ["\udc00"]})",
       R"(error: "invalid args `value` for command `set`: not valid UTF-8")"},
      {"set", R"({"rid": 1, "key": "\udc00", "value": 1})",
       R"(error: "invalid args `key` for command `set`: not valid UTF-8")"},
      {"set", R"({"rid": 1, "key": "k", "value": [3e308]})",
       R"(error: "invalid args `value` for command `set`: a number is too large to store")"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.command, c.args), c.answer) << c.command << " " << c.args;

  // A command the plug-in does not know is not handled: handle returns false instead of answering
  // with an error.
  auto [invoke, answer] = testing::make_call("plugin:store|open_path");
  EXPECT_FALSE(plugin_.handle("open_path", std::move(invoke)));
}

// Every name is tried with both load and get_store, which apply the same rule. Accepted names
// include dots, spaces, a tilde and non-ASCII letters; refused ones give their rule in
// parentheses.
TEST_F(StorePluginTest, PageNamesOnlyASingleFileInTheDataFolder) {
  const std::string single = "a store is named by a single file name in the app data folder";
  struct Case {
    std::string name;  // as JSON
    std::string rule;  // why it is refused; empty: accepted
  };
  const Case cases[] = {
      {R"(".settings.dat")", ""},
      {R"("data.json")", ""},
      {R"("a b")", ""},
      {R"("~")", ""},
      {R"("Logs")", ""},
      {R"("...")", ""},
      {R"("caf\u00e9.dat")", ""},
      {R"("logs/Quorvane.log")", "no \"/\""},
      {R"("sub/x.dat")", "no \"/\""},
      {R"("sub/")", "no \"/\""},
      {R"("./")", "no \"/\""},
      {R"("/etc/passwd")", "no \"/\""},
      {R"("/")", "no \"/\""},
      {R"("../../.bashrc")", "no \"/\""},
      {R"("C:\\x")", "no \"\\\""},
      {R"("\\\\server\\share")", "no \"\\\""},
      {R"("a\u0000b")", "no control characters"},
      {R"("a\nb")", "no control characters"},
      {R"("a\u007fb")", "no control characters"},
      {R"("a\u0085b")", "no control characters"},
      {R"(".")", "not \".\" or \"..\""},
      {R"("..")", "not \".\" or \"..\""},
      {R"("")", "not empty"},
      {R"("logs")", "not \"logs\", the log folder"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"load", "get_store"}) {
      const std::string answer = call(command, R"({"path": )" + c.name + "}");
      if (c.rule.empty()) {
        EXPECT_EQ(answer.find("error"), std::string::npos) << command << " " << c.name << ": " << answer;
        continue;
      }
      // The expected error is built the way the plug-in shows it. The name is decoded from its
      // JSON form and quoted by debug_quoted, then the whole message is encoded as a JSON string
      // by rapidjson's Writer, so escapes such as those of control characters match exactly.
      rapidjson::Document name;
      name.Parse(c.name.data(), c.name.size());
      const std::string shown = base::text::debug_quoted(std::string_view(name.GetString(), name.GetStringLength()));
      rapidjson::StringBuffer expected;
      rapidjson::Writer<rapidjson::StringBuffer> writer(expected);
      const std::string text = "store path not allowed: " + shown + ": " + single + " (" + c.rule + ")";
      writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
      EXPECT_EQ(answer, "error: " + std::string(expected.GetString())) << command << " " << c.name;
    }
  }
  // Nothing was made outside the data folder, and no store but the accepted ones was opened.
  EXPECT_EQ(fs::exists(tmp_.path() / "sub"), false);
}

TEST_F(StorePluginTest, ChangesAreAnnouncedToThePage) {
  const std::string rid = call("load", R"({"path": ".account.dat"})");
  call("set", R"({"rid": 1, "key": "access_token", "value": "tok"})");
  call("delete", R"({"rid": 1, "key": "access_token"})");
  auto store = open_store(app_, ".account.dat");
  ASSERT_TRUE((*store)->set("host", rapidjson::Value(1)).ok());
  const std::string path = (fake_->data_dir / ".account.dat").string();
  using Event = std::pair<std::string, std::string>;
  // The page's change and deletion carry resource id 1, and a deletion is announced with value
  // null and exists false. The host's set through open_store carries resourceId null. Events come
  // in the order of the changes.
  EXPECT_EQ(
      fake_->events(),
      (std::vector<Event>{
          {"store://change",
           R"({"path":")" + path + R"(","resourceId":1,"key":"access_token","value":"tok","exists":true})"},
          {"store://change",
           R"({"path":")" + path + R"(","resourceId":1,"key":"access_token","value":null,"exists":false})"},
          {"store://change", R"({"path":")" + path + R"(","resourceId":null,"key":"host","value":1,"exists":true})"},
      }));
}

TEST_F(StorePluginTest, FileWorkOfThePageRunsAsTasks) {
  call("load", R"({"path": ".account.dat"})");
  // Taking the count after load measures only the commands below. set and get answer without
  // spawning anything, while save and reload, which touch the file, spawn one task each.
  const int before = fake_->spawned();
  call("set", R"({"rid": 1, "key": "k", "value": 1})");
  call("get", R"({"rid": 1, "key": "k"})");
  EXPECT_EQ(fake_->spawned(), before);
  call("save", R"({"rid": 1})");
  call("reload", R"({"rid": 1})");
  EXPECT_EQ(fake_->spawned(), before + 2);
}

// The application owns its plug-ins: one that kept a strong handle, from init or from the first opening,
// would keep it alive for ever.
TEST(StorePlugin, KeepsNoHoldOnTheApplication) {
  // Both ways of first reaching the application are tried, each with its own fake, folder and
  // plug-in. Once the test drops its only strong pointer, the weak watch must expire, so neither
  // init nor open kept a strong handle.
  for (const bool through_init : {true, false}) {
    base::testing::TempDir tmp;
    auto fake = std::make_shared<testing::FakeApp>();
    fake->data_dir = tmp.path();
    const std::weak_ptr<testing::FakeApp> watch = fake;
    StorePlugin plugin;
    if (through_init)
      ASSERT_TRUE(plugin.init(AppHandle(fake)).ok());
    else
      ASSERT_TRUE(plugin.open(AppHandle(fake), ".settings.dat").ok());
    fake.reset();
    EXPECT_TRUE(watch.expired()) << (through_init ? "init" : "open");
  }
}

}  // namespace
}  // namespace fw::plugins
