/*
 * Tests the opener plug-in against a FakeApp that records each address it is asked to open and can
 * be told to fail. The fixture's call helper builds an invocation with a scope and requires handle
 * to accept it. It then expects the answer to be present when handle returns and reads it under
 * the answer's mutex, giving the JSON or "error: " followed by the JSON.
 */
#include "framework/plugins/opener/opener_plugin.hpp"

#include "base/testing/temp_dir.hpp"
#include "framework/testing/fake_app.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

// The default scope for call: these four patterns allow only mailto:, tel:, http: and https:
// addresses.
const std::vector<std::string> kDefaultScope = {"mailto:*", "tel:*", "http://*", "https://*"};

class OpenerPluginTest : public ::testing::Test {
 protected:
  // init gets a strong handle made from fake_, which the fixture keeps owning for the test's life.
  OpenerPluginTest() { EXPECT_TRUE(plugin_.init(AppHandle(fake_)).ok()); }

  std::string call(std::string command, std::string_view args, std::vector<std::string> scope = kDefaultScope) {
    auto [invoke, answer] = testing::make_call("plugin:opener|" + command, args);
    invoke.scope_urls = std::move(scope);
    EXPECT_TRUE(plugin_.handle(command, std::move(invoke)));
    std::lock_guard lock(answer->mutex);
    EXPECT_TRUE(answer->answered);
    // Rejected texts arrive as JSON strings, so they stay quoted, e.g. error: "Not allowed to open
    // url x".
    return answer->ok ? answer->json : "error: " + answer->json;
  }

  std::shared_ptr<testing::FakeApp> fake_ = std::make_shared<testing::FakeApp>();
  OpenerPlugin plugin_{true};
};

TEST_F(OpenerPluginTest, OpensOnlyAddressesOfTheScope) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // The refused cases include a leading space, the empty string, a bare path and schemes outside
  // the four patterns.
  const Case cases[] = {
      {"https://careers.example.com/apply?id=7&ref=quorvane", true},
      {"http://localhost:8000/", true},
      {"mailto:jobs@example.com", true},
      {"tel:+6221555123", true},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"quorvane://localhost/index.html", false},
      {" https://example.com", false},
      {"", false},
  };
  std::vector<std::string> expected_opened;
  for (const auto& c : cases) {
    std::string args = R"({"url": ")" + c.url + "\"}";
    if (c.allowed) {
      EXPECT_EQ(call("open_url", args), "null") << c.url;
      expected_opened.push_back(c.url);
    } else {
      EXPECT_EQ(call("open_url", args), "error: \"Not allowed to open url " + c.url + "\"") << c.url;
    }
  }
  // Only the allowed addresses reach the application, in the order they were called.
  EXPECT_EQ(fake_->opened(), expected_opened);
}

TEST_F(OpenerPluginTest, RefusesWhenNoScopeIsGivenOrAProgramIsNamed) {
  EXPECT_EQ(call("open_url", R"({"url": "https://example.com"})", {}),
            "error: \"Not allowed to open url https://example.com\"");
  EXPECT_EQ(call("open_url", R"({"url": "https://example.com", "with": "firefox"})"),
            "error: \"Opening an address with a named program is not supported\"");
  // A null "with" counts as absent, so this is the one address recorded below.
  EXPECT_EQ(call("open_url", R"({"url": "https://example.com", "with": null})"), "null");
  EXPECT_EQ(call("open_url", "{}"),
            "error: \"invalid args `url` for command `open_url`: command open_url missing required key url\"");
  EXPECT_EQ(fake_->opened(), std::vector<std::string>{"https://example.com"});
}

TEST_F(OpenerPluginTest, HandlerFailureReachesThePage) {
  fake_->open_error = "no application handles this address";
  EXPECT_EQ(call("open_url", R"({"url": "https://example.com"})"), "error: \"no application handles this address\"");
}

TEST_F(OpenerPluginTest, RevealOpensTheFolderOfAnExistingItem) {
  base::testing::TempDir tmp;
  fs::create_directories(tmp.path() / "my jobs");
  std::ofstream(tmp.path() / "my jobs" / "cv.pdf") << "%PDF";
  std::ofstream(tmp.path() / "my jobs" / "letter.txt") << "hi";
  // The space in "my jobs" is expected escaped by file_url, while the temporary folder's own path
  // is expected unescaped.
  const std::string folder_url = "file://" + tmp.path().string() + "/my%20jobs";

  EXPECT_EQ(call("reveal_item_in_dir", R"({"path": ")" + (tmp.path() / "my jobs" / "cv.pdf").string() + "\"}"), "null");
  EXPECT_EQ(call("reveal_item_in_dir", R"({"paths": [")" + (tmp.path() / "my jobs" / "cv.pdf").string() + R"(", ")" +
                                           (tmp.path() / "my jobs" / "letter.txt").string() + "\"]}"),
            "null");
  // The two-item call shares one folder and opens it once, so the two calls give two opens.
  EXPECT_EQ(fake_->opened(), (std::vector<std::string>{folder_url, folder_url}));  // one folder, opened once per call

  const std::string missing = (tmp.path() / "gone.txt").string();
  EXPECT_EQ(call("reveal_item_in_dir", R"({"path": ")" + missing + "\"}"),
            "error: \"cannot reveal " + missing + ": No such file or directory\"");
  EXPECT_EQ(call("reveal_item_in_dir", "{}"),
            "error: \"invalid args `path` for command `reveal_item_in_dir`: command reveal_item_in_dir missing "
            "required key path\"");
  // Neither failing call opened anything: the missing path is rejected before any folder is
  // opened.
  EXPECT_EQ(fake_->opened().size(), 2u);
}

TEST(OpenerPlugin, PageScriptOnlyWhenSwitchedOn) {
  const PageGlobals globals{.bridge = "__bridge__", .os_facts = "__os__"};
  const std::string script = OpenerPlugin(true).page_script(globals);
  EXPECT_NE(script.find("plugin:opener|open_url"), std::string::npos);
  EXPECT_TRUE(script.ends_with("(\"__bridge__\");\n")) << script;
  EXPECT_EQ(OpenerPlugin(false).page_script(globals), "");
  auto [call, answer] = testing::make_call("plugin:opener|open_path", R"({"path": "/etc/passwd"})");
  // A command not in the table is declined with false rather than rejected.
  EXPECT_FALSE(OpenerPlugin(true).handle("open_path", std::move(call)));
}

// The application owns its plug-ins: one that kept a strong handle from init would keep it alive for ever.
TEST(OpenerPlugin, KeepsNoHoldOnTheApplication) {
  auto fake = std::make_shared<testing::FakeApp>();
  const std::weak_ptr<testing::FakeApp> watch = fake;
  OpenerPlugin plugin(true);
  ASSERT_TRUE(plugin.init(AppHandle(fake)).ok());
  // Dropping the test's only owner must destroy the fake, which shows that init kept no strong
  // reference.
  fake.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace fw::plugins
